// What the tone and colour files share: the last step of the extended
// brightness parameters, the fixed contrast curve, and the saturation
// table's lookup of one pixel.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/tone/colour_enhance.h"

namespace pix {

// The last step of LumCurveParamEx: halves whose exponents lie 0.75 or more
// apart meet in their mean on the side of the smaller one.
void BalanceHalves(float* exponent, float* mix);

// The fixed S-shaped contrast curve of PixelLumTuneColorEx: 1024 entries,
// 0 to 1023.
const std::int16_t* ContrastTable();
constexpr int kContrastEntries = 1024;

// The step from a grid point of sat121.bin to the point one further on all
// three axes.
constexpr std::uint32_t kSatDiagonalStep = kSatGrid * kSatGrid + kSatGrid + 1;  // 1,123

// One pixel through the table: each byte between its grid point and the
// point one step further on all three axes, by its own fraction of 8.
void SaturationLookup(const std::uint8_t* table, std::uint8_t* pixel);

}  // namespace pix
