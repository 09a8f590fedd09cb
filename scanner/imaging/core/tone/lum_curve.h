// Automatic brightness correction: black and white points, exponent and mix
// from an image's histograms; the tone curve they make; the curve applied to
// gray pixels, and to colour pixels through their brightness. Results are 0
// or a pixrec::ResultCode.
#pragma once

#include <cstdint>

#include "shared/image_process_info.h"

namespace pix {

// Four 256-bin histograms one after the other: red, green, blue, luminance.
constexpr int kHistogramBins = 256;

std::int32_t LumCurveParam(const std::int32_t* histograms, std::uint8_t channels, std::uint8_t* black,
                           std::uint8_t* white, float* exponent, float* mix);
// The same for the dark half (values 0..127, results [0]) and the light half
// (127..255, results [1]); each output points to two values.
std::int32_t LumCurveParamEx(const std::int32_t* histograms, std::uint8_t channels, std::uint8_t* black,
                             std::uint8_t* white, float* exponent, float* mix);

// Tone curve of 2^bits floats (bits 8..16) from black point, white point and
// exponent; 13 for other bits or an exponent of exactly 0 (table untouched).
std::int32_t LumCurveBuild(float* table, std::uint32_t bits, std::uint8_t black, std::uint8_t white, float exponent);
// The two-piece curve of the extended correction from two exponents.
std::int32_t LumCurveBuildEx(float* table, std::uint32_t bits, const float* exponents);

// Gray pixels through a curve of at least 256 entries (entries are taken
// within 0..255). Orientation 1 walks bottom-up.
std::int32_t PixelLumTuneGray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                              std::uint32_t width, std::uint32_t lines, std::uint8_t orientation, const float* table);

// Colour pixels through a curve of their mean brightness, blending a hue-
// keeping and a saturation-keeping correction by `mix` (clamped to 0..1).
// Layout 0: 3 bytes top-down; 1: 3 bytes, reverse order, bottom-up; 2: 4
// bytes, channels in bytes 1..3, byte 0 set to 255.
std::int32_t PixelLumTuneColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                               std::uint32_t width, std::uint32_t lines, std::uint8_t layout, const float* table,
                               float mix);
// The extended form: weighted luminance, a mix factor per half, then the
// fixed contrast curve.
std::int32_t PixelLumTuneColorEx(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                 std::uint32_t width, std::uint32_t lines, std::uint8_t layout, const float* table,
                                 const float* mix);

}  // namespace pix
