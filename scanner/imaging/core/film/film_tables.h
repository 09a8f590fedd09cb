// Geometry of the film holders: template rectangles (left, top, right,
// bottom) in 1/50 inch, 1/60 inch for the 8 x 10 holder.
#pragma once

#include <cstdint>

namespace pix::film {

using Box = std::int16_t[4];

// 5 x 7 holder, slides.
struct Slides5x7 {
  Box dividers[3];
  Box probes[5];  // K0 centre, K1 left, K2 right, K3 above, K4 below
  Box edgeSearch;
  std::int16_t sideFrom, sideTo, sideTop, sideBottom;  // strip beside the mount edge
  std::int16_t centreOffset;                           // mount edge to slide centre
  std::int16_t starts[6][2];
  Box landscape, portrait;
};
extern const Slides5x7 kSlides5x7;

// 5 x 7 holder, strips (boxes as lying across; along exchanges x and y).
struct Strips5x7 {
  Box acrossBars[3];
  Box strips[2][4];  // left end, right end, top side, bottom side
  std::int16_t frameLength, stripWidth;
  double pitch;
  std::int16_t spanLow, spanHigh;
};
extern const Strips5x7 kStrips5x7;

// Strip and 4 x 5 holders: opaque parts per kind (0 negative strip, 1
// positive strip, 2 negative 4 x 5, 3 positive 4 x 5).
struct OpaqueParts {
  const Box* parts;
  int count;
  std::int16_t darkest;  // a mean above it is not the holder
  bool rounded;
};
extern const OpaqueParts kOpaqueParts[4];
extern const Box kBirchWindowAcross, kBirchWindowDown;  // kind 0 film window searches
extern const Box kCedarWindowAcross, kCedarWindowDown;  // kind 2, first strip

// A positive window: where its edges are searched, the ranges of the wide
// (A) and tall (B) layouts, and each layout's frame.
struct PositiveWindow {
  Box sides, top, bottom;
  std::int16_t left[2][2], right[2][2], upper[2][2], lower[2][2];  // [A/B][low, high]
  Box frame[2];
};
extern const PositiveWindow kBirchWindows[3];
extern const PositiveWindow kCedarWindows[2];

// 8 x 10 holder, strips along the holder.
struct StripsAlder {
  Box bars[4];
  Box strips[3][4];  // left side, right side, top end, bottom end
  std::int16_t band, frameLength;
  double pitch;
};
extern const StripsAlder kStripsAlder;

}  // namespace pix::film
