// Tone curves of the brightness correction: the three-segment curve with its
// power, and the two-piece curve of the extended correction.
#include <cfloat>
#include <cmath>

#include "scanner/imaging/core/tone/lum_curve.h"
#include "shared/image_process_info.h"

namespace pix {
namespace {

// Curve entries as floats; a nonsense exponent may push them past the float
// range, where they become infinite rather than undefined.
float Entry(double v) {
  if (v > FLT_MAX) return INFINITY;
  if (v < -FLT_MAX) return -INFINITY;
  return static_cast<float>(v);
}

}  // namespace

std::int32_t LumCurveBuild(float* table, std::uint32_t bits, std::uint8_t black, std::uint8_t white, float exponent) {
  if (table == nullptr) return pixrec::IPR_NULL_POINTER;
  if (bits < 8 || bits > 16 || exponent == 0.0f) return pixrec::IPR_BAD_PARAM;
  const std::int32_t top = (1 << bits) - 1;
  const double s = 1.0f / 255.0f;
  const auto lo = static_cast<std::int32_t>(black * static_cast<double>(top) * s);
  const auto hi = static_cast<std::int32_t>(white * static_cast<double>(top) * s);
  const std::int32_t mid = (hi + top) / 2;
  const std::int32_t half = lo / 2;
  const float t = lo == 0 ? 1.0f : static_cast<float>(half) / static_cast<float>(lo);
  const float u = hi == lo ? 1.0f : static_cast<float>(mid - half) / static_cast<float>(hi - lo);
  const float v = hi == top ? 1.0f : static_cast<float>(top - mid) / static_cast<float>(top - hi);
  // Black moves halfway down to 0, white halfway up to the top.
  for (std::int32_t i = 0; i < lo; ++i) table[i] = i == 0 ? 0.5f : static_cast<float>(i) * t;
  for (std::int32_t i = lo; i <= hi; ++i) table[i] = static_cast<float>(half) + static_cast<float>(i - lo) * u;
  for (std::int32_t i = hi + 1; i <= top; ++i) table[i] = static_cast<float>(mid) + static_cast<float>(i - hi) * v;
  const double inverse = 1.0 / exponent;
  for (std::int32_t i = 0; i <= top; ++i) table[i] = Entry(top * std::pow(table[i] / top, inverse));
  return 0;
}

std::int32_t LumCurveBuildEx(float* table, std::uint32_t bits, const float* exponents) {
  if (table == nullptr || exponents == nullptr) return pixrec::IPR_NULL_POINTER;
  if (bits < 8 || bits > 16) return pixrec::IPR_BAD_PARAM;
  const std::int32_t top = (1 << bits) - 1;
  const auto h = static_cast<std::int32_t>(top * 0.5);
  const double dark = 1.0 / exponents[0];
  const double light = 1.0 / exponents[1];
  // The dark piece ends where the light piece passes through h.
  const double s = 255 * std::pow(h * (1.0 / 255), light);
  for (std::int32_t j = 0; j <= h; ++j) table[j] = Entry(s * std::pow(static_cast<double>(j) / h, dark));
  for (std::int32_t i = h + 1; i <= top; ++i) table[i] = Entry(255 * std::pow(static_cast<double>(i) / top, light));
  table[top] = static_cast<float>(top);
  return 0;
}

}  // namespace pix
