// Raster intake: each halftoned line into the delay buffers, and the swath
// builder called when a swath is complete.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace rasterpack {

// 1 when the line was taken, 0 when the last swath printed for it failed.
int ProcessRaster(DVDATAREC* record, std::int32_t row, std::int32_t first, std::int32_t end);

}  // namespace rasterpack
