// End of page: prints what the delay buffers still hold.
#pragma once

#include "shared/dvdatarec.h"

namespace rasterpack {

// False when a swath of the page could not be sent: the page did not reach
// the printer whole.
bool FlushPage(DVDATAREC* record);

}  // namespace rasterpack
