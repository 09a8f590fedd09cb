// End-of-page flush (arrives with the swath engine).
#include "printer/rasterpack/core/page_flush.h"

namespace rasterpack {

void FlushPage(DVDATAREC*) {}

}  // namespace rasterpack
