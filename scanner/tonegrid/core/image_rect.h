// The scan dialog's images in the tone tables (24-bit views, top-down R, G,
// B or bottom-up B, G, R) and the clipping of an ImageRect to them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/image_process_info.h"
#include "shared/image_view.h"

namespace tonegrid {

// Null = the whole image; left and top below 0 become 0, right and bottom
// at most width - 1 and height - 1. The result may be empty (left > right
// or top > bottom). The image's sizes are the 32-bit ones of the exports.
inline ImageRect ClipRect(const ImageRect* rect, const pixrec::ImageView& image) {
  const auto width = static_cast<std::int32_t>(image.width), height = static_cast<std::int32_t>(image.height);
  ImageRect r = rect ? *rect : ImageRect{0, 0, width - 1, height - 1};
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  if (r.right > width - 1) r.right = width - 1;
  if (r.bottom > height - 1) r.bottom = height - 1;
  return r;
}

inline bool RectEmpty(const ImageRect& r) { return r.left > r.right || r.top > r.bottom; }

}  // namespace tonegrid
