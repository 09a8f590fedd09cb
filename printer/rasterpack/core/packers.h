// Nozzle-order packers: the rows under one print head into the column data
// the head fires, for the black, colour and photo cartridges.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"
#include "shared/swath_state.h"

namespace rasterpack {

// Each packer leaves the packed swath in pPackedSwath (a new block that the
// compressor frees), sets wColumns and bColumnBytes, counts the pass and
// updates the spit interval. 1, or 0 when a block could not be allocated.
int PackBlackSwath(DVDATAREC* record);
int PackColorSwath(DVDATAREC* record);
int PackPhotoSwath(DVDATAREC* record);

enum class PackerKind { kBlack, kColor, kPhoto };

// The spit interval choice at the end of a packer call; `counts` are the
// swath's dots of the packer's planes 0, 1, 2 (colour) or 4, 5, 3 (photo).
void UpdateSpitInterval(SwathState* s, PackerKind kind, const std::uint32_t counts[3]);

// Dots per byte, the pass phase's delay-row parity and bit sub-position at a
// resolution code and swath number.
struct PassSelect {
  int dotsPerByte;    // d
  int rowStep;        // 1 at codes 0 and 2, else 2
  int firstRow;       // the phase's row parity
  int subPosition;    // h
};
PassSelect SelectPass(int res, std::int32_t swath);

}  // namespace rasterpack
