// Pictures for the region detection tests.
#include "region_testkit.h"

#include <algorithm>
#include <cmath>

namespace region_test {
namespace {

// Draws synthetic test images pixel by pixel: turned rectangles as 0/1 maps, and 24-bit previews
// of photographs, text, film strips and slides. The painters write through Set into an unpadded
// top-down RGB Picture, and AsDib converts a finished one to the other layout. InTurned decides
// the shape for both TurnedRectMap and PaintPhoto, so the two agree on what a turn means. Grain
// comes from Hash of the pixel position, so equal arguments give equal pictures on each run.
constexpr double kPi = 3.14159265358979323846;

// Whether (x, y) lies in the rectangle rw x rh about (cx, cy) turned
// counterclockwise as displayed (y grows downwards) by `degrees`.
bool InTurned(double x, double y, double cx, double cy, double rw, double rh, double degrees) {
  // At 90 degrees a point 5 above the centre has dx 0, dy -5 and gives u 5, v 0: it lies on the
  // width axis, so the rectangle's right end has risen to the top.
  const double a = degrees * kPi / 180.0;
  const double dx = x - cx, dy = y - cy;
  // Undo the turn: a counterclockwise turn on screen is clockwise in y-down maths.
  const double u = dx * std::cos(a) - dy * std::sin(a);
  const double v = dx * std::sin(a) + dy * std::cos(a);
  // Both edges count as inside: width 4 about 11.5 takes in 10 to 13, four pixels, but about 12 it
  // takes in 10 to 14, five.
  return std::abs(u) <= rw / 2 && std::abs(v) <= rh / 2;
}

std::uint32_t Hash(std::uint32_t x, std::uint32_t y) {
  std::uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

}  // namespace

Bytes TurnedRectMap(int w, int h, double cx, double cy, double rw, double rh, double degrees) {
  Bytes map(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      map[static_cast<std::size_t>(y) * w + x] = InTurned(x, y, cx, cy, rw, rh, degrees) ? 1 : 0;
  return map;
}

Picture::Picture(std::uint32_t w, std::uint32_t h, std::uint8_t fill)
    : width(w), lines(h), bytesPerLine(3 * w), bottomUp(false), data(static_cast<std::size_t>(3) * w * h, fill) {}

void Picture::Set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Pixels outside are dropped, which lets the painters run past the borders without clipping
  // their loops.
  if (x < 0 || y < 0 || x >= static_cast<int>(width) || y >= static_cast<int>(lines)) return;
  // Rows count from the top and red comes first, whatever bottomUp says: Set and Pixel fit the
  // constructor's layout, not the result of AsDib.
  std::uint8_t* p = &data[static_cast<std::size_t>(y) * bytesPerLine + 3 * static_cast<std::size_t>(x)];
  p[0] = r, p[1] = g, p[2] = b;
}

// Does no range check, unlike Set, so the position must lie in the picture.
const std::uint8_t* Picture::Pixel(int x, int y) const {
  return &data[static_cast<std::size_t>(y) * bytesPerLine + 3 * static_cast<std::size_t>(x)];
}

Picture Picture::AsDib() const {
  Picture d(width, lines);
  d.bottomUp = true;
  // Rounds up to a multiple of 4: width 5 needs 15 bytes and gets 16.
  d.bytesPerLine = (3 * width + 3) & ~3u;
  d.data.assign(static_cast<std::size_t>(d.bytesPerLine) * lines, 0);
  for (std::uint32_t y = 0; y < lines; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* s = Pixel(static_cast<int>(x), static_cast<int>(y));
      std::uint8_t* t = &d.data[static_cast<std::size_t>(lines - 1 - y) * d.bytesPerLine + 3 * x];
      t[0] = s[2], t[1] = s[1], t[2] = s[0];
    }
  return d;
}

void PaintPhoto(Picture& p, const ImageRect& r, Content content, double degrees) {
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double rw = r.right - r.left + 1, rh = r.bottom - r.top + 1;
  // Half the diagonal covers the rectangle at any angle; the extra 2 makes up for the casts
  // cutting off fractions.
  const double reach = std::hypot(rw, rh) / 2 + 2;
  for (int y = static_cast<int>(cy - reach); y <= static_cast<int>(cy + reach); ++y)
    for (int x = static_cast<int>(cx - reach); x <= static_cast<int>(cx + reach); ++x) {
      if (!InTurned(x, y, cx, cy, rw, rh, degrees)) continue;
      const std::uint32_t n = Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) % 24;
      // The texture is counted from the unturned corner, so only the outline turns, not the tiles
      // or the text lines.
      const int fx = static_cast<int>(x - r.left), fy = static_cast<int>(y - r.top);
      if (content == Content::kColour) {
        p.Set(x, y, static_cast<std::uint8_t>(150 + n), static_cast<std::uint8_t>(40 + (fx % 50) + n),
              static_cast<std::uint8_t>(60 + (fy % 60)));
      } else if (content == Content::kGray) {
        // Broad flat tones with a mild grain.
        const int tone = 70 + 30 * ((fx / 24 + fy / 24) % 4) + static_cast<int>(n % 3);
        // At fx 50, fy 30 the tile is (2 + 1) % 4 = 3, so the tone is 160 to 162.
        p.Set(x, y, static_cast<std::uint8_t>(tone), static_cast<std::uint8_t>(tone), static_cast<std::uint8_t>(tone));
      } else {
        // A text line is 12 rows with ink in 7, a letter 9 columns with ink in 5; hashing the cell
        // rather than the pixel blanks whole letters, about one in five, as gaps.
        const bool ink = (fy % 12) < 7 && (fx % 9) < 5 &&
                         Hash(static_cast<std::uint32_t>(fx / 9), static_cast<std::uint32_t>(fy / 12)) % 5 != 0;
        const std::uint8_t v = ink ? 10 : 245;
        p.Set(x, y, v, v, v);
      }
    }
}

// The strip lies centred across the picture and starts 6 mm in. In a picture too small for it Set
// clips the paint, but the rectangle returned in `strip` (inclusive edges) is not clipped.
Picture NegativeStrip(std::uint32_t width, std::uint32_t lines, int dpi, int frames, int blank, bool horizontal,
                      ImageRect* strip) {
  // Holder light passes around the strip (white, outside the film range).
  Picture p(width, lines, 255);
  const int across = Mm(34.9, dpi), frameW = Mm(24, dpi), frameL = Mm(35.5, dpi);
  // Kept as a fraction so that rounding does not add up: at 150 dpi it is 223.52, and frame 5
  // starts 1117 pixels on, where a whole 223 would give 1115.
  const double pitch = 37.85 * dpi / 25.4;
  const int length = static_cast<int>(frames * pitch + Mm(4, dpi));
  const int a0 = (static_cast<int>(horizontal ? lines : width) - across) / 2, l0 = Mm(6, dpi);
  // Takes positions across and along the strip, so the same loops draw both orientations.
  auto put = [&](int a, int l, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    horizontal ? p.Set(l, a, r, g, b) : p.Set(a, l, r, g, b);
  };
  for (int l = l0; l < l0 + length; ++l)
    for (int a = a0; a < a0 + across; ++a) put(a, l, 200, 120, 70);  // orange base
  const int fa = a0 + (across - frameW) / 2;
  for (int f = 0; f < frames; ++f) {
    if (f == blank) continue;
    const int fl = l0 + Mm(2, dpi) + static_cast<int>(f * pitch);
    for (int l = fl; l < fl + frameL; ++l)
      for (int a = fa; a < fa + frameW; ++a) {
        const std::uint32_t n = Hash(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(l));
        // Red reaches at most 160 + 39 = 199, green 69 and blue 49, so an exposed pixel stays
        // darker than the base (200, 120, 70) in each channel.
        const int base = 60 + 50 * (((a - fa) / 20 + (l - fl) / 25) % 3);
        put(a, l, static_cast<std::uint8_t>(base + n % 40), static_cast<std::uint8_t>(40 + n % 30),
            static_cast<std::uint8_t>(30 + n % 20));
      }
  }
  *strip = horizontal ? ImageRect{l0, a0, l0 + length - 1, a0 + across - 1}
                      : ImageRect{a0, l0, a0 + across - 1, l0 + length - 1};
  return p;
}

// The slot begins 20 mm from the right edge and the picture ends 43.5 mm from the left, in partly
// shared rows, so the preview must be at least 63.5 mm wide to keep them apart.
Picture MountedSlide(std::uint32_t width, std::uint32_t lines, int dpi, ImageRect* picture) {
  Picture p(width, lines, 2);  // the holder blocks the light
  // An empty slot of the holder lets the light through, away from the slide.
  for (int y = Mm(5, dpi); y < Mm(25, dpi); ++y)
    for (int x = static_cast<int>(width) - Mm(20, dpi); x < static_cast<int>(width) - Mm(5, dpi); ++x)
      p.Set(x, y, 255, 255, 255);
  const int pw = Mm(23.5, dpi), ph = Mm(35.4, dpi);
  const int x0 = Mm(20, dpi), y0 = Mm(20, dpi);
  for (int y = y0; y < y0 + ph; ++y)
    for (int x = x0; x < x0 + pw; ++x) {
      const std::uint32_t n = Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
      const int base = 60 + 45 * (((x - x0) / 15 + (y - y0) / 18) % 4);
      p.Set(x, y, static_cast<std::uint8_t>(base + n % 30), static_cast<std::uint8_t>(base / 2 + n % 25),
            static_cast<std::uint8_t>(90 + n % 40));
    }
  *picture = ImageRect{x0, y0, x0 + pw - 1, y0 + ph - 1};
  return p;
}

}  // namespace region_test
