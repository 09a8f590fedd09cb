// The front end the three automatic crops share: the area, the luminance and
// edge maps, the busy runs that give the box, the contacts along its sides,
// the corners and their outline traces.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/crop/auto_crop.h"
#include "scanner/imaging/core/base/heap_array.h"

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
Frame TakeFrame(const CropImage& picture, const ImageRect* area, const ImageRect* limit, bool useLimit);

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
bool BuildMaps(const CropImage& picture, const Frame& frame, Form form, Maps* maps);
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
// The bright-border rule of the plain form: true when a border line is bright
// (the box side it moved is set in `runs`).
bool BrightBorder(const Maps& maps, Runs* runs);

// Contacts along the box sides, by name: the first set stretch met on each
// side walking from each end; `found` false keeps the default.
struct Contacts {
  std::int32_t leftTop, rightTop, leftBottom, rightBottom, topLeft, bottomLeft, topRight, bottomRight;
  bool every;  // each side of the box has at least one contact
};
Contacts FindContacts(const Maps& maps, const Runs& runs, Form form);

// One corner of the box: its extents and spans (0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right).
struct Corner {
  std::int32_t a, b;
  std::int32_t rowFirst, rowLast, colFirst, colLast;
  bool tilted() const { return a >= 3 || b >= 3; }
};
void MakeCorners(const Runs& runs, const Contacts& c, Corner corners[4]);

// How a trace treats an index without an outline cell: keep what the array
// held, read 0 (the array cleared first), or inherit the previous position.
enum class Untraced : std::uint8_t { kKeep, kZero, kCarry };
// Traces the corner's outline into `positions` for indices strictly inside
// the span (steep: by row, flat: by column).
void Trace(const Maps& maps, int corner, bool steep, const Corner& span, std::int32_t* positions, Untraced mode);

// The traced index range of a fit and its inlier flags: i1 from the low end,
// and the high end (before adding d) counted from the top of the range.
struct EndPoints {
  std::int32_t i1, i2;
};
EndPoints FindEndPoints(const std::uint8_t* flags, std::int32_t first, std::int32_t last, std::int32_t inliers,
                        std::int32_t d);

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

// The plain box (runs widened by `grow`, area offsets added).
ImageRect PlainBox(const Runs& runs, const Frame& frame, std::int32_t grow);

// Converts a double to an int32 by truncation, saturating (NaN gives `fallback`).
std::int32_t TruncSat(double v, std::int32_t fallback);

}  // namespace pix::crop
