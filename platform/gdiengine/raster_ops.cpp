// Pixel kernels of the GDI engine stand-in.
#include "platform/gdiengine/raster_ops.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gdiengine {

// Takes the larger of the two low edges and the smaller of the two high ones. Rectangles that
// don't meet come out inverted: columns 0..2 and 5..8 give left 5, right 2. Callers must therefore
// test Empty() before using a width.
Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

namespace {
Rect Bounds(const View& v) { return {0, 0, v.width, v.height}; }
}  // namespace

void FillRect(const View& dst, const Rect& r0, std::uint32_t c) {
  Rect r = Intersect(r0, Bounds(dst));
  // An inverted rectangle must stop here, since its negative width would become a huge size_t in
  // the memset below.
  if (r.Empty()) return;
  const std::uint8_t b = static_cast<std::uint8_t>(c >> 16), g = static_cast<std::uint8_t>(c >> 8),
                     red = static_cast<std::uint8_t>(c);
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    std::uint8_t* p = dst.Pixel(r.left, y);
    // With three equal bytes, as in black, white or grey, byte order doesn't matter and the row
    // can be set in one call.
    if (b == g && g == red) {
      std::memset(p, b, 3 * static_cast<std::size_t>(r.right - r.left));
      continue;
    }
    for (std::int32_t x = r.left; x < r.right; ++x, p += 3) {
      p[0] = b;
      p[1] = g;
      p[2] = red;
    }
  }
}

void CopyRect(const View& dst, const Rect& r0, const Rect& clip, const View& src, std::int32_t sx, std::int32_t sy) {
  // Only r shrinks; r0 stays the anchor that ties destination to source, so clipping never shifts
  // the picture. A 3 x 3 source copied from (0, 0) to r0.left 1 limits r to columns 1..3.
  Rect r = Intersect(Intersect(r0, clip), Bounds(dst));
  // Keep the source inside its bitmap as well.
  r = Intersect(r, {r0.left + (0 - sx), r0.top + (0 - sy), r0.left + (src.width - sx), r0.top + (src.height - sy)});
  if (r.Empty()) return;
  for (std::int32_t y = r.top; y < r.bottom; ++y)
    std::memmove(dst.Pixel(r.left, y), src.Pixel(sx + (r.left - r0.left), sy + (y - r0.top)),
                 3 * static_cast<std::size_t>(r.right - r.left));
}

void StretchRect(const View& dst, const Rect& d0, const Rect& clip, const View& src, const Rect& s0, bool smooth) {
  // Normalise mirrored rectangles into a flip flag per axis.
  bool flip_x = (d0.right < d0.left) != (s0.right < s0.left);
  // Comparing the two directions lets a mirror on both sides cancel out.
  bool flip_y = (d0.bottom < d0.top) != (s0.bottom < s0.top);
  Rect d = {std::min(d0.left, d0.right), std::min(d0.top, d0.bottom), std::max(d0.left, d0.right),
            std::max(d0.top, d0.bottom)};
  Rect s = {std::min(s0.left, s0.right), std::min(s0.top, s0.bottom), std::max(s0.left, s0.right),
            std::max(s0.top, s0.bottom)};
  s = Intersect(s, Bounds(src));
  if (d.Empty() || s.Empty()) return;
  Rect r = Intersect(Intersect(d, clip), Bounds(dst));
  if (r.Empty()) return;
  // The scale comes from the whole of d, not the clipped r, so a picture drawn in bands takes the
  // same source pixels as one drawn at once. 64 bits keep ry * sh and rx * sw from overflowing.
  const std::int64_t dw = d.right - d.left, dh = d.bottom - d.top;
  const std::int64_t sw = s.right - s.left, sh = s.bottom - s.top;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    std::int64_t ry = flip_y ? (d.bottom - 1 - y) : (y - d.top);
    std::int64_t y0 = s.top + ry * sh / dh, y1 = s.top + (ry + 1) * sh / dh;
    // When enlarging, neighbouring steps can land on the same source row. With 2 rows over 4, ry 0
    // gives y0 = 0 and y1 = 0, so y1 is raised to 1 to cover one row.
    if (y1 <= y0) y1 = y0 + 1;
    std::uint8_t* out = dst.Pixel(r.left, y);
    for (std::int32_t x = r.left; x < r.right; ++x, out += 3) {
      std::int64_t rx = flip_x ? (d.right - 1 - x) : (x - d.left);
      std::int64_t x0 = s.left + rx * sw / dw, x1 = s.left + (rx + 1) * sw / dw;
      if (x1 <= x0) x1 = x0 + 1;
      if (!smooth || (x1 - x0 == 1 && y1 - y0 == 1)) {
        const std::uint8_t* p = src.Pixel(static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0));
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        continue;
      }
      std::uint32_t sum[3] = {0, 0, 0}, n = 0;
      for (std::int64_t yy = y0; yy < y1; ++yy)
        for (std::int64_t xx = x0; xx < x1; ++xx, ++n) {
          const std::uint8_t* p = src.Pixel(static_cast<std::int32_t>(xx), static_cast<std::int32_t>(yy));
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
      // Adding n / 2 rounds to nearest, and n is at least 1 because both ranges were widened
      // above.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
}

void GradientRect(const View& dst, const Rect& r0, const Rect& clip, std::uint32_t from, std::uint32_t to,
                  bool vertical) {
  Rect r = Intersect(Intersect(r0, clip), Bounds(dst));
  if (r.Empty()) return;
  // One less than the length, so the last pixel gets exactly `to`; the minimum of 1 avoids
  // dividing by zero for a single pixel.
  const std::int32_t span = std::max(1, vertical ? r0.bottom - r0.top - 1 : r0.right - r0.left - 1);
  auto channel = [](std::uint32_t c, int shift) { return static_cast<std::int32_t>((c >> shift) & 0xFF); };
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    std::uint8_t* p = dst.Pixel(r.left, y);
    for (std::int32_t x = r.left; x < r.right; ++x, p += 3) {
      // Measured from the unclipped r0, so a clipped part continues the same ramp.
      std::int32_t t = vertical ? y - r0.top : x - r0.left;
      for (int c = 0; c < 3; ++c) {
        int shift = 16 - 8 * c;  // B, G, R
        std::int32_t a = channel(from, shift), b = channel(to, shift);
        p[c] = static_cast<std::uint8_t>(a + (b - a) * t / span);
      }
    }
  }
}

}  // namespace gdiengine
