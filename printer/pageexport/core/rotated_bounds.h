// The bounds of a rectangle seen from a world turned by a page's rotation:
// where a sheet rectangle lies once the world is rotated to draw the page.
#pragma once

#include <cstdint>

#include "shared/page_layout_record.h"

namespace pageexport {

// x, y, width, height in world units (pixels).
struct RectF {
  float x = 0, y = 0, width = 0, height = 0;
};

// The rectangle's corners turned back by `angle` degrees (truncated toward
// zero), as (min x, min y, max x - min x, max y - min y). Angle 0 gives
// (l, t, r - l, b - t).
RectF RotatedBounds(const LayoutRect& rect, std::int32_t angle);

// A layout rectangle as x, y, width, height.
RectF AsRectF(const LayoutRect& rect);

}  // namespace pageexport
