// Raster intake (the delay buffers arrive with the swath engine).
#include "printer/rasterpack/core/raster_intake.h"

namespace rasterpack {

int ProcessRaster(DVDATAREC*, std::int32_t, std::int32_t, std::int32_t) { return 1; }

}  // namespace rasterpack
