// Pictures for the crop, tilt and screen detection tests, made by code: a
// bright document turned by a known angle on a dark ground, and gray blocks
// of cosine screens.
#pragma once

#include <cstdint>
#include <vector>

#include "region_testkit.h"

namespace crop_test {

using region_test::Picture;

// A w x h picture of dark ground (10, 10, 10) holding a dw x dh document
// (230, 225, 220) centred on (cx, cy), turned counterclockwise as displayed
// by `degrees`.
Picture DocumentOnDark(std::uint32_t w, std::uint32_t h, double cx, double cy, double dw, double dh, double degrees);

// An n x n gray block (n bytes per line) of 128 + amplitude cos(2 pi (fx x +
// fy y) / n), rounded, with uniform noise of up to +-noise from a fixed seed.
std::vector<std::uint8_t> CosineBlock(int n, double amplitude, int fx, int fy, int noise);

}  // namespace crop_test
