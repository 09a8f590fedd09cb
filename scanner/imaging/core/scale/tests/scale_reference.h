// A plain model of the scaler for the tests: whole-band passes in the order
// the algorithm states them, sample by sample, with the same tables.
#pragma once

#include <cstdint>
#include <vector>

#include "scanner/imaging/core/scale/scaler.h"

namespace scaletest {

using Line = std::vector<std::uint8_t>;  // pixel bytes only (1-bit: packed bits)

// Scales an image given line by line in image order, delivered in bands of
// the given sizes (their sum is the image height); returns the output lines.
std::vector<Line> ReferenceScale(pix::ScaleKind kind, const std::vector<Line>& image, std::uint32_t srcWidth,
                                 std::uint32_t targetWidth, std::uint32_t targetLines,
                                 const std::vector<std::uint32_t>& bands);

}  // namespace scaletest
