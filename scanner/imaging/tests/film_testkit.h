// Previews of the film holders drawn by code from the holders' template
// coordinates: dark holders, mounts, strips with frames and gaps, sheets,
// at any dpi. Coordinates are template units (1/50 inch, 1/60 inch for the
// 8 x 10 holder), rectangles half-open [left, right) x [top, bottom).
#pragma once

#include <cstdint>

#include "region_testkit.h"

namespace film_test {

using region_test::Picture;

struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kHolder{5, 5, 5};
constexpr Rgb kLight{240, 240, 240};  // open light through the bed
constexpr Rgb kMount{40, 40, 40};
constexpr Rgb kBase{205, 150, 110};   // clear negative base between frames
constexpr Rgb kClear{255, 255, 255};  // a clear leader

// A preview of wu x hu units at `dpi`, `unitsPerInch` 50 or 60.
struct Canvas {
  Picture picture;
  double scale;  // pixels per unit
  Canvas(double wu, double hu, int dpi, int unitsPerInch, Rgb fill);
  int Px(double units) const;
  void Fill(double l, double t, double r, double b, Rgb c);
  // Film content of mean byte about `mean`, with a little texture.
  void Content(double l, double t, double r, double b, int mean);
};

// The 5 x 7 holder with six slides; `window[k]` the film window's mean
// (0 no slide), `landscape[k]` its orientation.
Canvas Slides5x7(int dpi, const int (&window)[6], const bool (&landscape)[6]);

// The 5 x 7 holder with two strips of three frames, lying across or along,
// the holder `offset` units below the preview's top.
Canvas Strips5x7(int dpi, bool along, double offset);

// The strip holder: one negative strip (frames of mean `frame`) with a
// clear leader, or three positive windows given as rectangles (mean `mean[i]`).
Canvas BirchNegative(int dpi, int frames);
Canvas BirchPositive(int dpi, const ImageRect (&windows)[3], const int (&mean)[3]);

// The 4 x 5 holder: three negative strips of two frames, `phase` moving
// the frames along; or two positive windows.
Canvas CedarNegative(int dpi, double phase);
// Dark strips lit only at `gap` columns past each strip's first column and a
// pitch on, so that the brightest phase of the fold is `gap` (at 50 dpi).
Canvas CedarMarkedStrips(int dpi, int gap);
Canvas CedarPositive(int dpi, const ImageRect (&windows)[2]);

// The 8 x 10 holder: six slide slots (`slide[k]`: 0 empty, 1 landscape,
// 2 portrait, 3 square film), `columns` 1 or 2; a dark sheet of film with a
// lit frame at (140, 150) (0 x 0 none); three negative strips `width[i]`
// units wide.
Canvas AlderSlides(int dpi, const int (&slide)[6], int columns = 2);
Canvas AlderSheet(int dpi, double sheetW, double sheetH, double frameW, double frameH);
Canvas AlderStrips(int dpi, const double (&width)[3]);

}  // namespace film_test
