// The bounds of a rectangle in a rotated world.
#include "printer/pageexport/core/rotated_bounds.h"

#include <algorithm>
#include <cmath>

#include "shared/clamped_math.h"

namespace pageexport {
namespace {

constexpr double kRadiansPerDegree = 0.017453292519444445;

}  // namespace

RectF RotatedBounds(const LayoutRect& rect, std::int32_t angle) {
  double s = 0;
  double c = 1;
  // Quarter turns exactly: the sine and cosine of them in floating point are
  // a hair off zero and would move a truncated corner by a pixel.
  if (angle == 90 || angle == -270) {
    s = -1;
    c = 0;
  } else if (angle == 270 || angle == -90) {
    s = 1;
    c = 0;
  } else {
    const double theta = -static_cast<double>(angle) * kRadiansPerDegree;
    s = std::sin(theta);
    c = std::cos(theta);
  }
  const double l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  const std::int64_t x0 = qmath::TruncI32(l * c - t * s);
  const std::int64_t y0 = qmath::TruncI32(t * c + l * s);
  const std::int64_t x1 = qmath::TruncI32(r * c - b * s);
  const std::int64_t y1 = qmath::TruncI32(b * c + r * s);
  RectF out;
  out.x = static_cast<float>(std::min(x0, x1));
  out.y = static_cast<float>(std::min(y0, y1));
  out.width = static_cast<float>(std::max(x0, x1) - std::min(x0, x1));
  out.height = static_cast<float>(std::max(y0, y1) - std::min(y0, y1));
  return out;
}

RectF AsRectF(const LayoutRect& rect) {
  RectF out;
  out.x = static_cast<float>(rect.left);
  out.y = static_cast<float>(rect.top);
  out.width = static_cast<float>(std::int64_t{rect.right} - rect.left);
  out.height = static_cast<float>(std::int64_t{rect.bottom} - rect.top);
  return out;
}

}  // namespace pageexport
