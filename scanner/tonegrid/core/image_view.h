// 24-bit images as the scan dialog hands them over (rows of a given byte
// count, top-down R, G, B or bottom-up B, G, R) and the clipping of an
// ImageRect to them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/image_process_info.h"

namespace tonegrid {

struct Image24 {
  const std::uint8_t* pixels;
  std::int32_t bytesPerLine;
  std::int32_t width;
  std::int32_t height;
  bool bottomUp;  // first row in memory is the image's last; pixels B, G, R
  int bytesPerPixel = 3;

  // Pixels, a positive size and rows long enough for `width` pixels.
  bool Usable() const {
    return pixels != nullptr && width > 0 && height > 0 &&
           static_cast<std::int64_t>(bytesPerLine) >= static_cast<std::int64_t>(width) * bytesPerPixel;
  }
  // Row y of the image (0 = top), whatever the memory order.
  const std::uint8_t* Row(std::int32_t y) const {
    const std::int32_t memoryRow = bottomUp ? height - 1 - y : y;
    return pixels + static_cast<std::ptrdiff_t>(memoryRow) * bytesPerLine;
  }
  int RedOffset() const { return bottomUp ? 2 : 0; }
  int BlueOffset() const { return bottomUp ? 0 : 2; }
};

// Null = the whole image; left and top below 0 become 0, right and bottom
// at most width - 1 and height - 1. The result may be empty (left > right
// or top > bottom).
inline ImageRect ClipRect(const ImageRect* rect, std::int32_t width, std::int32_t height) {
  ImageRect r = rect ? *rect : ImageRect{0, 0, width - 1, height - 1};
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  if (r.right > width - 1) r.right = width - 1;
  if (r.bottom > height - 1) r.bottom = height - 1;
  return r;
}

inline bool RectEmpty(const ImageRect& r) { return r.left > r.right || r.top > r.bottom; }

}  // namespace tonegrid
