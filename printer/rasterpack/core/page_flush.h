// End of page: prints what the delay buffers still hold.
#pragma once

#include "shared/dvdatarec.h"

namespace rasterpack {

void FlushPage(DVDATAREC* record);

}  // namespace rasterpack
