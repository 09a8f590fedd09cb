// Photo, text and film region detection over a 24-bit preview: the whole
// call with its merging, offsets and order.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/region/region_list.h"
#include "shared/auto_detect_info.h"
#include "shared/image_process_info.h"

namespace pix {

// The whole detection: the number of regions in *head, 0 for none (also
// without memory, the head then null), -1 for bad arguments (a head that
// was not null on entry is left as it was).
std::int32_t AutoDetectInfoColor(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t lines, RegionElement** head, std::uint8_t dib, std::uint8_t flags,
                                 const ImageRect* rect, std::uint8_t edgeBase, std::int32_t dpi);

}  // namespace pix
