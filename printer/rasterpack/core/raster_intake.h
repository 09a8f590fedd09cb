// Raster intake: each halftoned line into the delay buffers of the swath
// being filled or of the next one, calling the swath builder when a later
// line shows that a swath is complete.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"
#include "shared/swath_state.h"

namespace rasterpack {

// 1 when the line was taken, 0 when the last swath printed for it failed or
// the mode is outside the tables.
int ProcessRaster(DVDATAREC* record, std::int32_t row, std::int32_t first, std::int32_t end);

// The planes of pLine into row `row` of the current or next-band buffers.
int CopyToDelayBuffer(SwathState* s, int row);
int CopyToNextDelayBuffer(SwathState* s, int row);
// Adds the set bits of each of the first `planes` planes of pLine to the
// page's and the document's dot counts.
void CountLineDots(SwathState* s, int planes);

}  // namespace rasterpack
