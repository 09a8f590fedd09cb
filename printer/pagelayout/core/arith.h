// Integer and float conversions of the layout: wide intermediates, and every
// narrowing clamped so that no value out of range is ever converted.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace pagelayout {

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

// Page, record and sheet counts: 32-bit, saturated at the largest i32 so that
// a caller sizing an array from one fails its allocation rather than wraps.
constexpr std::uint32_t kMaxCount = 0x7FFFFFFF;
inline std::uint32_t SaturateCount(std::uint64_t v) {
  return v > kMaxCount ? kMaxCount : static_cast<std::uint32_t>(v);
}

}  // namespace pagelayout
