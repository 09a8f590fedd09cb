// Taking the job's settings into the handle: the normalised copy, the margins
// and page size in dots.
#pragma once

#include <cstdint>

#include "printer/colorpipe/core/colorpipe_core.h"

namespace colorpipe {

// Tenths of a millimetre to dots at `dpi`, truncated toward zero.
std::int32_t TenthMmToDots(std::int32_t tenth_mm, std::int32_t dpi);

// Copies the settings record into the handle's copy and derives the page
// geometry from it (at creation and at every CHR_ResetPDEV). false, with the
// debug lines of the failing step, when the record cannot be used.
bool InitChrData(Host& host, CHRDATA* chr, const void* devmode);

// True when the settings copy asks for a borderless page.
bool IsBorderless(const QUINCEDEVMODE& dm);

}  // namespace colorpipe
