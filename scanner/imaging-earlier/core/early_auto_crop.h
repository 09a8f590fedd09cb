// The earlier build's automatic crop: the box of one document on a dark lid
// from edge counts, and its tilt from the edges that cut the box's corners.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/crop/auto_crop.h"

namespace pixcore {

// Nothing found and failed allocations both answer all zeros with angle 0.
pix::CropResult EarlyAutoCropColor(const pixrec::ImageView& picture, const ImageRect* area);
pix::CropResult EarlyAutoCropColorEx(const pixrec::ImageView& picture, const ImageRect* area, const ImageRect* outer);

namespace crop {

// The edge map over the region (w x h, row-major, border cleared) with the
// per-row and per-column edge counts.
struct EdgeMap {
  std::int32_t w = 0, h = 0;
  pix::HeapArray<std::uint8_t> edge;
  std::uint8_t At(std::int32_t x, std::int32_t y) const {
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : edge[static_cast<std::size_t>(y) * w + x];
  }
};

// The box sides in region coordinates.
struct Box {
  std::int32_t top, bottom, left, right;
};

// One corner's measure (0 top-left, 1 top-right, 2 bottom-left, 3
// bottom-right): the sine of its edge's angle and the line x = c - m y.
struct CornerMeasure {
  bool used = false;
  bool found = false;
  double value = 0.0;
  double m = 0.0;
  double c = 0.0;
};

// The cut lengths of a corner along its vertical side (a) and along its
// horizontal side (b), counted from the box corner.
struct Cuts {
  std::int32_t a, b;
};
void FindCuts(const EdgeMap& map, const Box& box, Cuts cuts[4]);

// Measures one corner (its working arrays from the heap); false when they
// cannot be had.
bool MeasureCorner(const EdgeMap& map, const Box& box, int corner, const Cuts& cuts, CornerMeasure* out);

// The box sides where the usable corner lines meet (top from top-left and
// top-right, left from top-left and bottom-left, and so on; a side with an
// unusable corner keeps the box's); false when two lines to be met are
// parallel.
bool LineSides(const CornerMeasure k[4], const bool usable[4], const Box& box, double* top, double* left,
               double* bottom, double* right);

}  // namespace crop
}  // namespace pixcore
