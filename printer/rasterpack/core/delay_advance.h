// Delay-buffer advance: after a head's swath is packed, its rows move up by
// one band and the band vacated at the bottom is refilled or cleared.
#pragma once

#include <cstdint>

#include "shared/swath_state.h"

namespace rasterpack {

enum class AdvanceHead {
  kBlack,      // black head of the black-only configuration (plane 3)
  kColor,      // colour head (planes 0 to 2) of configurations 1 and 5
  kPhoto,      // photo head (planes 3 to 5)
  kColorOfTwo, // colour head of the colour-and-black configuration
  kBlackArea,  // black area of the colour-and-black configuration (plane 3)
};

void AdvanceDelayBuffers(SwathState* s, AdvanceHead head, std::uint8_t step);

// Kernel: rows [band, rows) of a block move up to [0, rows - band); then the
// last band is filled from `next` (band rows, which are cleared) or cleared.
void ShiftUpOneBand(std::uint8_t* block, int rows, int band, std::uint8_t* next, std::size_t rowBytes);

}  // namespace rasterpack
