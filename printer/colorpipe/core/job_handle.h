// Making, checking and freeing the job handle CHRDATA.
#pragma once

#include <cstdint>

#include "printer/colorpipe/core/colorpipe_core.h"

namespace colorpipe {

// A new handle in mode RENDER or LANMON with the settings taken; null (with
// its debug line) on failure, nothing left allocated.
CHRDATA* CreateChrData(Host& host, std::uint32_t mode, const void* devmode, CPort* port, PFN_SENDTOPARSEBUFFER send);

// Frees what the handle holds and the handle itself; its signatures are
// cleared first so that a stale copy of the pointer no longer validates.
void DeleteChrData(Host& host, CHRDATA* chr);

// True when the handle is not null and both signatures are in place.
bool ValidateChrData(const void* handle);

}  // namespace colorpipe
