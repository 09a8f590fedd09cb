// Film holder previews drawn from template coordinates (see film_testkit.h).
#include "film_testkit.h"

#include <algorithm>
#include <cmath>

namespace film_test {

// The picture's size is the template size scaled to the dpi and rounded, so 250 x 350 units at 150
// dpi and 50 units per inch make 750 x 1050 pixels. The body's Fill goes through Px, so scale has
// to be set before it runs.
Canvas::Canvas(double wu, double hu, int dpi, int unitsPerInch, Rgb fill)
    : picture(static_cast<std::uint32_t>(std::lround(wu * dpi / unitsPerInch)),
              static_cast<std::uint32_t>(std::lround(hu * dpi / unitsPerInch))),
      scale(static_cast<double>(dpi) / unitsPerInch) {
  Fill(0, 0, wu, hu, fill);
}

// Rectangles that share a template edge also share its rounded pixel, so they meet without gap or
// overlap; 94.5 units at 50 dpi and 50 units per inch become 95.
int Canvas::Px(double units) const { return static_cast<int>(std::lround(units * scale)); }

// The pixels at Px(r) and Px(b) stay untouched, and a rectangle whose opposite edges round to the
// same pixel draws nothing.
void Canvas::Fill(double l, double t, double r, double b, Rgb c) {
  for (int y = Px(t); y < Px(b); ++y)
    for (int x = Px(l); x < Px(r); ++x) picture.Set(x, y, c.r, c.g, c.b);
}

void Canvas::Content(double l, double t, double r, double b, int mean) {
  // The swing shrinks near black and white so that the cast to a byte cannot wrap: mean 60 spans
  // 52 to 68, mean 251 only 247 to 255.
  const int swing = std::min({8, mean, 255 - mean});
  for (int y = Px(t); y < Px(b); ++y)
    for (int x = Px(l); x < Px(r); ++x) {
      // The texture depends on the position alone, so each run draws the same bytes; with mean
      // 120, pixel (0, 0) gets 112 and (1, 0) gets 119.
      const int v = swing == 0 ? mean : mean + (x * 7 + y * 13) % (2 * swing + 1) - swing;
      const auto u = static_cast<std::uint8_t>(v);
      picture.Set(x, y, u, u, u);
    }
}

Canvas Slides5x7(int dpi, const int (&window)[6], const bool (&landscape)[6]) {
  Canvas c(250, 350, dpi, 50, kHolder);
  const double rows[3] = {59, 177, 295};
  for (int k = 0; k < 6; ++k) {
    // A missing slide leaves its place as dark holder, without even the light beside the mount.
    if (window[k] == 0) continue;
    const double y0 = rows[k % 3];
    const bool left = k < 3;
    const double mountLeft = left ? 17 : 135, cx = mountLeft + 50;
    // The light beside the mount, the mount, its film window.
    c.Fill(left ? 8 : 235, y0 - 20, left ? 17 : 246, y0 + 20, Rgb{220, 220, 220});
    c.Fill(mountLeft, y0 - 50, mountLeft + 100, y0 + 50, kMount);
    const double hw = landscape[k] ? 35 : 23, hh = landscape[k] ? 23 : 35;
    // Drawn after the mount, which would otherwise cover it; a landscape window is 70 x 46 units,
    // a portrait one 46 x 70.
    c.Content(cx - hw, y0 - hh, cx + hw, y0 + hh, window[k]);
  }
  return c;
}

Canvas Strips5x7(int dpi, bool along, double offset) {
  Canvas c(250, 350, dpi, 50, kLight);
  c.Fill(0, offset, 250, offset + 255, kHolder);
  // (a, b): a along the strip, b across it.
  auto place = [&](double a0, double b0, double a1, double b1, int mean) {
    // Lying along, a becomes the vertical coordinate, while the offset is added vertically in both
    // cases. A negative mean selects plain base instead of textured film.
    if (along)
      mean < 0 ? c.Fill(b0, a0 + offset, b1, a1 + offset, kBase) : c.Content(b0, a0 + offset, b1, a1 + offset, mean);
    else
      mean < 0 ? c.Fill(a0, b0 + offset, a1, b1 + offset, kBase) : c.Content(a0, b0 + offset, a1, b1 + offset, mean);
  };
  for (double top : {48.0, 155.0}) {
    place(15, top, 241, top + 53, -1);
    // The pitch of 74.5 less the frame length of 65 leaves 9.5 units of base between frames: 20 to
    // 85, then 94.5 to 159.5.
    for (int i = 0; i < 3; ++i) place(20 + 74.5 * i, top + 4, 85 + 74.5 * i, top + 49, 90);
  }
  return c;
}

Canvas BirchNegative(int dpi, int frames) {
  Canvas c(72, 420, dpi, 50, kHolder);
  c.Fill(10, 2, 61, 330, kBase);
  // Overwrites the start of the base, and ends before the first frame at 24.
  c.Fill(10, 2, 61, 18, kClear);
  // Four frames end at 312.5, inside the base that stops at 330; a fifth would run past it.
  for (int i = 0; i < frames; ++i) c.Content(12, 24 + 74.5 * i, 59, 89 + 74.5 * i, 60);
  return c;
}

Canvas BirchPositive(int dpi, const ImageRect (&windows)[3], const int (&mean)[3]) {
  Canvas c(72, 420, dpi, 50, kHolder);
  for (int i = 0; i < 3; ++i)
    if (mean[i] != 0) c.Content(windows[i].left, windows[i].top, windows[i].right, windows[i].bottom, mean[i]);
  return c;
}

Canvas CedarNegative(int dpi, double phase) {
  Canvas c(200, 250, dpi, 50, kHolder);
  for (double top : {9.0, 89.0, 169.0}) {
    c.Fill(25, top, 179, top + 58, kBase);
    // The second frame ends at 169.5 + phase, so a phase above 9.5 pushes it past the strip's end
    // at 179.
    for (int i = 0; i < 2; ++i) c.Content(30 + phase + 74.5 * i, top + 5, 95 + phase + 74.5 * i, top + 53, 60);
  }
  return c;
}

Canvas CedarMarkedStrips(int dpi, int gap) {
  Canvas c(200, 250, dpi, 50, kHolder);
  const Rgb dark{40, 40, 40}, bright{200, 200, 200};
  for (double top : {9.0, 89.0, 169.0}) {
    c.Fill(25, top, 179, top + 58, dark);
    // Light at the strip's first column + gap and a pitch on (both columns
    // of a fractional position), nowhere else.
    const int first = c.Px(26);
    // These are pixel columns, not template units. Gap 3 lights column 3, then both 77 and 78 for
    // 77.5.
    for (double x : {static_cast<double>(gap), gap + 74.5})
      for (int col = first + static_cast<int>(std::floor(x)); col <= first + static_cast<int>(std::ceil(x)); ++col)
        for (int y = c.Px(top); y < c.Px(top + 58); ++y) c.picture.Set(col, y, bright.r, bright.g, bright.b);
  }
  return c;
}

Canvas CedarPositive(int dpi, const ImageRect (&windows)[2]) {
  Canvas c(200, 250, dpi, 50, kHolder);
  for (const ImageRect& w : windows) c.Content(w.left, w.top, w.right, w.bottom, 150);
  return c;
}

Canvas AlderSlides(int dpi, const int (&slide)[6], int columns) {
  Canvas c(480, 600, dpi, 60, kHolder);
  const double slotX[2] = {70, 265}, mountX[2] = {32, 9}, slotY[3] = {60, 230, 400};
  const Rgb film{150, 150, 150};
  for (int k = 0; k < 6; ++k) {
    const int col = k / 3;
    if (col >= columns) continue;
    const double x = slotX[col], y = slotY[k % 3];
    c.Fill(x, y, x + 140, y + 120, kLight);
    // An empty slot stays open light, whereas a column left out by `columns` stays dark.
    if (slide[k] == 0) continue;
    const double mx = x + mountX[col], my = y + 9;
    c.Fill(mx, my, mx + 100, my + 100, kMount);
    if (slide[k] == 1) c.Fill(mx + 10, my + 20, mx + 89, my + 73, film);
    if (slide[k] == 2) c.Fill(mx + 20, my + 10, mx + 73, my + 89, film);
    if (slide[k] == 3) c.Fill(mx + 10, my + 10, mx + 89, my + 89, film);
  }
  return c;
}

Canvas AlderSheet(int dpi, double sheetW, double sheetH, double frameW, double frameH) {
  Canvas c(480, 600, dpi, 60, kLight);
  c.Fill(100, 100, 100 + sheetW, 100 + sheetH, Rgb{10, 10, 10});
  // Drawn over the sheet; a 0 x 0 frame covers no pixels and leaves the sheet plain.
  c.Fill(140, 150, 140 + frameW, 150 + frameH, Rgb{170, 170, 170});
  return c;
}

Canvas AlderStrips(int dpi, const double (&width)[3]) {
  Canvas c(480, 600, dpi, 60, kHolder);
  const double centres[3] = {105, 238.5, 372};
  for (int i = 0; i < 3; ++i) {
    const double l = centres[i] - width[i] / 2, r = centres[i] + width[i] / 2;
    c.Fill(l, 30, r, 570, kBase);
    // Frames fill the strip's whole width, so base shows only at the ends and in the 11.3 unit
    // gaps between frames.
    for (int f = 0; f < 6; ++f) c.Content(l, 35 + 89.3 * f, r, 113 + 89.3 * f, 60);
  }
  return c;
}

}  // namespace film_test
