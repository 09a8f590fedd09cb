// Conversions and counts of the layout: clamped narrowing (shared), and
// counts saturated rather than wrapped.
#pragma once

#include <cstdint>

#include "shared/clamped_math.h"

namespace pagelayout {

using qmath::ClampI32;
using qmath::TruncI32;

// Page, record and sheet counts: 32-bit, saturated at the largest i32 so that
// a caller sizing an array from one fails its allocation rather than wraps.
constexpr std::uint32_t kMaxCount = 0x7FFFFFFF;
inline std::uint32_t SaturateCount(std::uint64_t v) {
  return v > kMaxCount ? kMaxCount : static_cast<std::uint32_t>(v);
}

}  // namespace pagelayout
