// Taking the job's settings into the handle: the normalised copy, the margins
// and page size in dots.
#pragma once

#include <cstdint>

#include "printer/colorpipe/core/colorpipe_core.h"

namespace colorpipe {

// Copies the settings record into the handle's copy and derives the page
// geometry from it (at creation and at every CHR_ResetPDEV). false, with the
// debug lines of the failing step, when the record cannot be used.
bool InitChrData(Host& host, CHRDATA* chr, const void* devmode);

}  // namespace colorpipe
