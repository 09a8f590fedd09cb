// FrameGeometry: turned points, hit classes, bounding boxes and segments.
#include "scanner/panel/core/frame_geometry.h"

#include <cmath>
#include <utility>

namespace panel {
namespace {

// Supplies the arithmetic for rectangles turned about their centres: rotating points, classifying
// hits, boxing, clipping and rasterising. RotatePoint underlies the hit test, the bounding box and
// the edge ranges, which turn points by the angle or its negative to move between the bed's axes
// and the frame's. Integer and floating-point clipping share ClipDoubles and differ in the
// threshold for a flat segment. The methods keep no state and write results through their
// arguments.
double Limit(double v) { return v < -10000 ? -10000 : (v > 10000 ? 10000 : v); }

std::int32_t RoundAway(double v) { return static_cast<std::int32_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// The cast truncates towards zero, so halves go up on both sides: 2.5 gives 3 and -2.5 gives -2,
// unlike RoundAway.
std::int32_t AddHalf(double v) { return static_cast<std::int32_t>(v + 0.5); }

// Parametric clipping of p0 + t (p1 - p0), t in [0, 1], to lo..hi on both
// axes: left and top first, then right and bottom.
bool ClipParametric(double x0, double y0, double dx, double dy, const double lo[2], const double hi[2], double* t0,
                    double* t1) {
  // In the order left, top, right, bottom, a point at t is within an edge when p * t <= q.
  const double p[4] = {-dx, -dy, dx, dy};
  const double q[4] = {x0 - lo[0], y0 - lo[1], hi[0] - x0, hi[1] - y0};
  *t0 = 0;
  *t1 = 1;
  for (int k = 0; k < 4; ++k) {
    // The segment runs parallel to this edge, so it is either wholly beyond it or not limited by
    // it.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double r = q[k] / p[k];
    // A negative p means the line is entering, which raises t0; a positive one means it is
    // leaving, which lowers t1. For x from 0 to 10 clipped to 2..8, t runs from 0.2 to 0.8.
    if (p[k] < 0) {
      if (r > *t1) return false;
      if (r > *t0) *t0 = r;
    } else {
      if (r < *t0) return false;
      if (r < *t1) *t1 = r;
    }
  }
  return *t0 <= *t1;
}

// Cuts the span a..b (either order) to lo..hi; false when they miss.
bool CutSpan(double* a, double* b, double lo, double hi) {
  // Remembers the direction so that the ends keep their roles: 10 to 0 cut to 2..8 becomes 8 to 2.
  const bool rising = *a <= *b;
  double s = rising ? *a : *b, e = rising ? *b : *a;
  if (e < lo || s > hi) return false;
  if (s < lo) s = lo;
  if (e > hi) e = hi;
  *a = rising ? s : e;
  *b = rising ? e : s;
  return true;
}

// Clipping in doubles; axis-parallel below `flat`.
bool ClipDoubles(double* x0, double* y0, double* x1, double* y1, const double clip[4], double flat) {
  const double dx = *x1 - *x0, dy = *y1 - *y0;
  // A nearly upright segment is judged by its first x alone, and its x values stay as given.
  if (std::fabs(dx) < flat) {
    if (*x0 < clip[0] || *x0 > clip[2]) return false;
    return CutSpan(y0, y1, clip[1], clip[3]);
  }
  if (std::fabs(dy) < flat) {
    if (*y0 < clip[1] || *y0 > clip[3]) return false;
    return CutSpan(x0, x1, clip[0], clip[2]);
  }
  const double lo[2] = {clip[0], clip[1]}, hi[2] = {clip[2], clip[3]};
  double t0, t1;
  if (!ClipParametric(*x0, *y0, dx, dy, lo, hi, &t0, &t1)) return false;
  // Both new ends are measured from the original start, so it must be saved before x0 and y0 are
  // overwritten.
  const double sx = *x0, sy = *y0;
  *x0 = sx + t0 * dx;
  *y0 = sy + t0 * dy;
  *x1 = sx + t1 * dx;
  *y1 = sy + t1 * dy;
  return true;
}

}  // namespace

void FrameGeometry::RotatePoint(double cx, double cy, double angle, double* x, double* y) const {
  // The sine of a floating-point pi is not exactly 0, so the reflection is computed directly and
  // avoids that error.
  if (angle == kPanelPi) {
    *x = 2 * cx - *x;
    *y = 2 * cy - *y;
    return;
  }
  // Flipping y makes positive angles counter-clockwise on screen: (6, 5) turned a quarter about
  // (5, 5) lands on (5, 4).
  const double dx = *x - cx, dy = cy - *y;
  const double c = std::cos(angle), s = std::sin(angle);
  *x = cx + dx * c - dy * s;
  *y = cy - (dx * s + dy * c);
}

void FrameGeometry::RotatePointRounded(std::int32_t cx2, std::int32_t cy2, double angle, std::int32_t* x,
                                       std::int32_t* y) const {
  double px = *x, py = *y;
  // The centre arrives doubled so that a half survives in integers: edges 0 and 5 sum to 5, a
  // centre of 2.5.
  RotatePoint(cx2 / 2.0, cy2 / 2.0, angle, &px, &py);
  *x = RoundAway(px);
  *y = RoundAway(py);
}

void FrameGeometry::OrderIntRect(std::int32_t r[4]) const {
  if (r[0] > r[2]) std::swap(r[0], r[2]);
  if (r[1] > r[3]) std::swap(r[1], r[3]);
}

void FrameGeometry::OrderRect(double r[4]) const {
  if (r[0] > r[2]) std::swap(r[0], r[2]);
  if (r[1] > r[3]) std::swap(r[1], r[3]);
}

std::uint16_t FrameGeometry::HitTest(const std::int32_t rect[4], double angle, std::int32_t x, std::int32_t y,
                                     std::int32_t w) const {
  std::int32_t r[4] = {rect[0], rect[1], rect[2], rect[3]};
  OrderIntRect(r);
  // Turning the point back by the angle lets the rest compare it with an upright rectangle. The
  // edge sums serve as the doubled centre.
  RotatePointRounded(r[0] + r[2], r[1] + r[3], -angle, &x, &y);
  const std::int32_t L = r[0], T = r[1], R = r[2], B = r[3];
  // The inside or outside bit comes from the true edges and is kept beside the handle bits, so a
  // point just outside can still grab an edge.
  std::uint16_t word = (x < L || x > R || y < T || y > B) ? kHitOutside : kHitInside;
  if (x < L - w || x > R + w || y < T - w || y > B + w) return kHitOutside;
  std::int32_t left = L + w, right = R - w, upper = T + w, lower = B - w;
  // On a narrow frame the two bands would overlap, so they meet at the middle. Edges 10 and 14
  // with w 3 give 13 and 11, replaced by 12 and 13; each x then belongs to one side.
  if (!(left < right)) {
    left = (L + R) / 2;
    right = left + 1;
  }
  if (!(upper < lower)) {
    upper = (T + B) / 2;
    lower = upper + 1;
  }
  if (x > left && x < right && y > upper && y < lower) return kHitInside;
  if (x <= left) {
    word |= kHitLeft;
  } else if (x >= right) {
    word |= kHitRight;
  }
  // Tested separately from left and right, so a corner sets two bits: inside at left and top gives
  // 0x1003.
  if (y <= upper) {
    word |= kHitTop;
  } else if (y >= lower) {
    word |= kHitBottom;
  }
  return word;
}

double FrameGeometry::AngleOfPoint(double cx, double cy, double x, double y) const {
  const double dx = x - cx, dy = cy - y;
  // Almost at the centre the direction is meaningless and would swing wildly, so it counts as 0.
  if (std::sqrt(dx * dx + dy * dy) < 0.01) return 0;
  return std::atan2(dy, dx);
}

void FrameGeometry::BoundingBox(Frame* f) const {
  const double cx = (f->left + f->right) / 2, cy = (f->top + f->bottom) / 2;
  double xs[4] = {f->left, f->right, f->right, f->left};
  double ys[4] = {f->top, f->top, f->bottom, f->bottom};
  // The starting values are the limits that Limit enforces, reversed, so the corners narrow them
  // to the real extent.
  double lo[2] = {10000, 10000}, hi[2] = {-10000, -10000};
  for (int k = 0; k < 4; ++k) {
    RotatePoint(cx, cy, f->angle, &xs[k], &ys[k]);
    const double x = Limit(xs[k]), y = Limit(ys[k]);
    if (x < lo[0]) lo[0] = x;
    if (x > hi[0]) hi[0] = x;
    if (y < lo[1]) lo[1] = y;
    if (y > hi[1]) hi[1] = y;
  }
  *f = Frame{lo[0], lo[1], hi[0], hi[1], 0.0};
}

int FrameGeometry::ClipSegment(const std::int32_t clip[4], std::int32_t* x0, std::int32_t* y0, std::int32_t* x1,
                               std::int32_t* y1) const {
  double a = *x0, b = *y0, c = *x1, d = *y1;
  const double box[4] = {static_cast<double>(clip[0]), static_cast<double>(clip[1]), static_cast<double>(clip[2]),
                         static_cast<double>(clip[3])};
  // The ends are integers, so below 0.5 means exactly equal. On a miss the caller's coordinates
  // stay untouched.
  if (!ClipDoubles(&a, &b, &c, &d, box, 0.5)) return 0;
  *x0 = AddHalf(a);
  *y0 = AddHalf(b);
  *x1 = AddHalf(c);
  *y1 = AddHalf(d);
  return 1;
}

int FrameGeometry::ClipSegmentF(double* x0, double* y0, double* x1, double* y1, const double clip[4]) const {
  return ClipDoubles(x0, y0, x1, y1, clip, 0.002) ? 1 : 0;
}

int FrameGeometry::RasterizeSegment(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                    std::int32_t* points, int* count) const {
  const double dx = x1 - x0, dy = y1 - y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  // The capacity must be read before count is cleared for the early return.
  const int capacity = *count;
  *count = 0;
  if (length < 1 || points == nullptr) return 0;
  // Points lie one unit apart along the line, and the loop stops before the end: (0, 0) to (3, 4)
  // has length 5 and gives five points, the last being (2, 3). A short buffer cuts the list but
  // still returns 1.
  const int n = static_cast<int>(length + 0.5);
  const int written = n < capacity ? n : capacity;
  for (int i = 0; i < written; ++i) {
    points[2 * i] = AddHalf(x0 + i * dx / length);
    points[2 * i + 1] = AddHalf(y0 + i * dy / length);
  }
  *count = written;
  return 1;
}

int FrameGeometry::EdgeRange(Frame* f, const double bed[4], bool horizontal) const {
  const double cx = (f->left + f->right) / 2, cy = (f->top + f->bottom) / 2;
  const double span = horizontal ? bed[2] - bed[0] : bed[3] - bed[1];
  const double edges[2] = {horizontal ? f->top : f->left, horizontal ? f->bottom : f->right};
  // Starts unbounded and is narrowed by both edges, so the result is the overlap: 1..7 and 2..9
  // leave 2..7.
  double low = -1e300, high = 1e300;
  for (double edge : edges) {
    // The line extends well past the frame, so that the bed and not the frame's present length
    // decides where it ends.
    double p[4] = {-span, edge, 2 * span, edge};  // a line along the edge, as x0, y0, x1, y1
    if (!horizontal) p[0] = p[2] = edge, p[1] = -span, p[3] = 2 * span;
    RotatePoint(cx, cy, f->angle, &p[0], &p[1]);
    RotatePoint(cx, cy, f->angle, &p[2], &p[3]);
    // Leaves before the frame is written, so a miss on either edge keeps its old values.
    if (!ClipSegmentF(&p[0], &p[1], &p[2], &p[3], bed)) return 0;
    // Turned back into the frame's axes, the clipped line differs along one coordinate, which is
    // the range this edge allows.
    RotatePoint(cx, cy, -f->angle, &p[0], &p[1]);
    RotatePoint(cx, cy, -f->angle, &p[2], &p[3]);
    const double a = horizontal ? p[0] : p[1], b = horizontal ? p[2] : p[3];
    const double lo = a < b ? a : b, hi = a < b ? b : a;
    if (lo > low) low = lo;
    if (hi < high) high = hi;
  }
  (horizontal ? f->left : f->top) = low;
  (horizontal ? f->right : f->bottom) = high;
  return 1;
}

int FrameGeometry::HorizontalRange(Frame* frame, const double bed[4]) const { return EdgeRange(frame, bed, true); }

int FrameGeometry::VerticalRange(Frame* frame, const double bed[4]) const { return EdgeRange(frame, bed, false); }

}  // namespace panel
