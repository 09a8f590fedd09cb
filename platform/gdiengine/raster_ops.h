// Pixel kernels of the GDI engine stand-in: fills, copies and stretches of
// 24-bit pixels (B, G, R in memory) between plain bitmap views.
#pragma once

#include <cstdint>

namespace gdiengine {

struct View {
  std::uint8_t* scan0;  // the top row
  std::int32_t width;
  std::int32_t height;
  std::int32_t delta;  // bytes from a row to the one below it (negative when bottom-up)
  std::uint8_t* Pixel(std::int32_t x, std::int32_t y) const { return scan0 + static_cast<std::intptr_t>(y) * delta + 3 * x; }
};

struct Rect {
  std::int32_t left, top, right, bottom;  // right and bottom exclusive
  bool Empty() const { return right <= left || bottom <= top; }
};

Rect Intersect(const Rect& a, const Rect& b);

// Colour as GDI's 0x00BBGGRR (a COLORREF), stored B, G, R in the pixel.
void FillRect(const View& dst, const Rect& r, std::uint32_t colorref);

// Copies src (from `sx`, `sy`) into `r` of dst, clipped to `clip`.
void CopyRect(const View& dst, const Rect& r, const Rect& clip, const View& src, std::int32_t sx, std::int32_t sy);

// Stretches `srect` of src into `drect` of dst (either may be mirrored by
// inverted coordinates), clipped to `clip`. `smooth` averages the source
// pixels a destination pixel covers (halftone stretch mode); otherwise the
// nearest source pixel is taken.
void StretchRect(const View& dst, const Rect& drect, const Rect& clip, const View& src, const Rect& srect, bool smooth);

// Horizontal or vertical two-colour gradient over r, clipped.
void GradientRect(const View& dst, const Rect& r, const Rect& clip, std::uint32_t from, std::uint32_t to,
                  bool vertical);

}  // namespace gdiengine
