// Integer and float conversions with wide intermediates, every narrowing
// clamped so that no value out of range is ever converted.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace qmath {

inline std::int32_t ClampI32(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// Truncation toward zero, clamped to the i32 range (NaN gives 0): converting
// an out-of-range float to an integer is undefined.
inline std::int32_t TruncI32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace qmath
