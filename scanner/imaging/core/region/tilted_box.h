// The tilted box estimate: whether the member pixels of one detected
// photograph form a rectangle turned by a small angle, and if so its tilt
// and its own (unturned) size centred on its centre.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/image_process_info.h"

namespace pix {

// A map of one byte per pixel, 1 for a member: w x h bytes, rows `stride` apart.
struct MemberMap {
  const std::uint8_t* base;
  std::size_t stride;
  std::int32_t w;
  std::int32_t h;
  std::uint8_t at(std::int32_t x, std::int32_t y) const {
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : base[static_cast<std::size_t>(y) * stride + x];
  }
};

// The tilt in degrees (0 when no consistent tilted rectangle was found; a
// small turn one way just above 0, the other way just below 360) and the
// box: the rectangle's own size centred on it, or else the extent of the
// members, or all zeros when the map is too small or too thin.
double EstimateTiltedBox(const MemberMap& map, ImageRect* box);
// The same when every member lies inside `within` (counted there only).
double EstimateTiltedBox(const MemberMap& map, ImageRect* box, const ImageRect* within);

// The multi-crop form: a block of cw x ch bytes searched inside `window`
// (null: the whole map), the box offset by the window's left and top, the
// tilt written through `tilt`. A window outside the map gives a zero box.
void EstimateTiltedBoxInWindow(const std::uint8_t* map, std::int32_t cw, std::int32_t ch, float* tilt,
                               const ImageRect* window, ImageRect* box);

}  // namespace pix
