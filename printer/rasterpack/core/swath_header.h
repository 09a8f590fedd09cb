// The packets before every swath: on the first swath of a page a line feed
// and a carriage move; then density, format (pass flags, columns, carriage
// run), advance (pre-move and paper feed) and data length with the start
// position. The colour-and-black head keeps them in its swath block, which
// goes out when the next swath's header is known.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"
#include "shared/swath_state.h"

namespace rasterpack {

// 1 on success, 0 when a packet or a spit could not be sent.
int BuildSwathHeader(DVDATAREC* record, std::uint32_t dataLength);
int LineFeed(DVDATAREC* record, std::uint16_t rows);
int CarriageMove(DVDATAREC* record);
int SwathFormat(DVDATAREC* record);
int SwathAdvance(DVDATAREC* record);
int SwathDataCmd(DVDATAREC* record, std::uint32_t dataLength);

// `count` bytes into the colour-and-black head's swath block at `offset`;
// 0 when they would not fit.
int CopyToSwathBlock(DVDATAREC* record, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t offset);

// Carriage units per byte column at a resolution code.
int CarriageUnits(int res);

}  // namespace rasterpack
