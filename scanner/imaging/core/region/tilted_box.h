// The tilted box estimate: whether the member pixels of one detected
// photograph form a rectangle turned by a small angle, and if so its tilt
// and its own (unturned) size centred on its centre.
#pragma once

#include <cstdint>

#include "shared/image_process_info.h"

namespace pix {

// Over a map of cw x ch bytes (1 for a member), as multi-crop asks: the
// members inside `window` (null: the whole map), the box offset by the
// window's left and top, the tilt written through `tilt`. A window outside
// the map gives a zero box.
void EstimateTiltedBoxInWindow(const std::uint8_t* map, std::int32_t cw, std::int32_t ch, float* tilt,
                               const ImageRect* window, ImageRect* box);

}  // namespace pix
