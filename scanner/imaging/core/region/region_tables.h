// Fixed tables of the region detection.
#pragma once

#include <cstdint>

namespace pix {

extern const std::uint8_t kPositiveSlideCurve[256];

}  // namespace pix
