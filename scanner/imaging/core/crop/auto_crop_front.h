// The front end the three automatic crops share (and the earlier build's
// crop): the area, the luminance and edge maps, the busy runs that give the
// box, the vote of the corner angles.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/crop/auto_crop.h"

namespace pix::crop {

enum class Form : std::uint8_t { kPlain, kEx, kPro };

// The area held inside the picture (image coordinates) and the limit's
// margins around it; ok false when nothing of the area lies in the picture
// or the limit does not contain it.
struct Frame {
  bool ok = false;
  std::int32_t left = 0, top = 0;  // area offset
  std::int32_t w = 0, h = 0;
  std::int32_t leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;
};
Frame TakeFrame(const pixrec::ImageView& picture, const ImageRect* area, const ImageRect* limit, bool useLimit);

// The maps over the area (row-major, w x h) and the per-row and per-column
// edge counts, which the traces later reuse as their position arrays.
struct Maps {
  std::int32_t w = 0, h = 0;
  HeapArray<std::uint16_t> lum;
  HeapArray<std::uint8_t> edge;
  HeapArray<std::int32_t> rows;  // counts by row, then the steep traces' positions
  HeapArray<std::int32_t> cols;  // counts by column, then the flat traces' positions
  std::uint8_t At(std::int32_t x, std::int32_t y) const {
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : edge[static_cast<std::size_t>(y) * w + x];
  }
};
// False when a map cannot be allocated.
bool BuildMaps(const pixrec::ImageView& picture, const Frame& frame, Form form, Maps* maps);
// The gamma table of the luminance map (exponent 0.72).
void GammaTable(std::uint8_t table[256]);

// The box of the busy runs (area coordinates) and which searches found one.
struct Runs {
  std::int32_t top, bottom, left, right;
  bool foundTop, foundBottom, foundLeft, foundRight;
  bool any() const { return foundTop || foundBottom || foundLeft || foundRight; }
  bool all() const { return foundTop && foundBottom && foundLeft && foundRight; }
};
Runs FindRuns(const Maps& maps, Form form);
// The plain and Ex forms' vote of the corner angles (degrees; fitted: the
// corner has an angle): no tilt (plain box), a small tilt read from three
// corners near 0 or near 90 (plain box), or a tilt from the mean of all four
// with the outlier's vertices left at their defaults.
struct AngleVote {
  enum Kind : std::uint8_t { kPlain, kSmall, kVertices } kind = kPlain;
  double angle = 0.0;
  double a[4] = {0, 0, 0, 0};  // after the outlier took the other extreme
  int outlier = -1;
};
AngleVote VoteAngles(const double angles[4], const bool fitted[4]);

// Converts a double to an int32 by truncation, saturating (NaN gives `fallback`).
std::int32_t TruncSat(double v, std::int32_t fallback);

}  // namespace pix::crop
