// The region classifier: colour when enough chromatic pixels cluster, gray
// when flat mid-tone areas between three between-class-variance thresholds
// are large enough, else line art. One routine serves the region detection
// and the document type export, which state a few steps differently.
#pragma once

#include <cstdint>

#include "shared/image_process_info.h"

namespace pix {

constexpr int kClassifierNoMemory = -1;

// The document type of a region of a colour picture (a null area is the
// whole picture; its corners are put in order, not clamped): 2 colour, 1
// gray, 0 neither; kClassifierNoMemory.
int AutoTypeClass(const std::uint8_t* src, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t lines,
                  const ImageRect* area, std::uint8_t bottomUp);

}  // namespace pix
