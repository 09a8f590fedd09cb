// The tilted box estimate: extent, corner arms traced into lines, the
// vertices where they meet, and the rectangle those vertices span.
#include "scanner/imaging/core/base/angle_math.h"
#include "scanner/imaging/core/region/region_internal.h"
#include "scanner/imaging/core/region/tilted_box.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pix {
namespace {

// Finds the box of a map's member pixels and, where their edges allow, the tilt and unturned size
// of the rectangle they form. Row and column counts give the extent; from each extent corner the
// slanting edge is traced into a line, neighbouring lines meet in vertices, and a rectangle is
// fitted through these. CornerLines must succeed first, since it fills the lines, usable flags and
// mean angle in Estimate that FitRectangle reads. When either gives up, the result is the extent
// box with tilt 0; a map too small or too sparse for an extent gives a zero box.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180.0 / kPi;
constexpr int kMinArm = 15;

struct Point {
  double x, y;
};
// x sin(theta) - y cos(theta) = rho.
struct Line {
  // theta is in radians with y growing downwards, so a line rising to the right has a negative
  // theta. Vertical lines fit this form too: theta pi/2 gives x = rho.
  double theta, rho;
};

// The values index the arrays of Estimate and the start and direction tables in CornerLines, so
// the orders must match.
enum Corner { kTL, kTR, kBL, kBR, kCorners };

// hypot through sqrt: the 32-bit build would otherwise import it from the
// system's C runtime.
double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// Rows (or columns) starting and ending the first runs of five lines with
// more than 3 members each, from either end.
bool FiveRunBounds(const std::vector<std::int32_t>& counts, std::int32_t* first, std::int32_t* last) {
  const auto n = static_cast<std::int32_t>(counts.size());
  auto full = [&](std::int32_t i) { return counts[static_cast<std::size_t>(i)] > 3; };
  *first = *last = -1;
  // Counts 0,5,5,5,5,5,0 reach a run of 5 at i = 5, so first is 1; the loop from the other end
  // gets there at i = 1, so last is 5. Without such a run both stay -1 and the result is false.
  for (std::int32_t i = 0, run = 0; i < n; ++i)
    if ((run = full(i) ? run + 1 : 0) == 5) {
      *first = i - 4;
      break;
    }
  for (std::int32_t i = n - 1, run = 0; i >= 0; --i)
    if ((run = full(i) ? run + 1 : 0) == 5) {
      *last = i + 4;
      break;
    }
  return *first >= 0 && *last >= *first;
}

// The centre counts too, so TraceArm's test for more than 4 asks for at least five of nine, which
// passes over isolated specks.
int Count3x3(const pixrec::ImageView& m, std::int32_t x, std::int32_t y) {
  int n = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) n += MemberAt(m, x + dx, y + dy) != 0;
  return n;
}

// One arm: from the extent corner `start` along `along` for `length`
// positions, the picture searched from the outside along `inward`.
struct Arm {
  // (ax, ay) and (ix, iy) are unit steps at right angles; position i at depth d is start + i *
  // along + d * inward. column marks an arm running up or down a side, where depth is horizontal.
  std::int32_t sx, sy, ax, ay, ix, iy, length, depth;
  bool column;
};

// Distance from the extent corner along a side to where three adjacent
// members (at least two) show that the picture touches that side.
std::int32_t TouchDistance(const pixrec::ImageView& m, std::int32_t sx, std::int32_t sy, std::int32_t ax,
                           std::int32_t ay, std::int32_t span) {
  // Members at distances 20 and 21 alone are first seen at i = 19 and give 20, the middle of the
  // three. A side without such a place gives the whole span.
  for (std::int32_t i = 0; i + 2 < span; ++i) {
    int sum = 0;
    for (int k = 0; k < 3; ++k) sum += MemberAt(m, sx + ax * (i + k), sy + ay * (i + k)) != 0;
    if (sum >= 2) return i + 1;
  }
  return span;
}

// The line of one arm, or false: a profile of first solid members from the
// outside, local angles binned by tens of degrees, the points near the
// fullest bin, a line through two of them one third in from either end.
bool TraceArm(const pixrec::ImageView& m, const Arm& arm, Corner corner, Line* line, double* angle) {
  // -1 marks a position where no solid member was met; it takes no part in the angles below.
  std::vector<std::int32_t> depth(static_cast<std::size_t>(arm.length), -1);
  for (std::int32_t i = 0; i < arm.length; ++i)
    for (std::int32_t d = 0; d < arm.depth; ++d) {
      const std::int32_t x = arm.sx + arm.ax * i + arm.ix * d, y = arm.sy + arm.ay * i + arm.iy * d;
      if (MemberAt(m, x, y) && Count3x3(m, x, y) > 4) {
        depth[static_cast<std::size_t>(i)] = d;
        break;
      }
    }
  // Depths are whole pixels, so angles over a short base would be coarse: 1 over 1 is 45 degrees,
  // 1 over 10 is 5.7.
  const std::int32_t s = std::max(1, arm.length / 3);
  std::vector<std::pair<std::int32_t, double>> points;  // position, corner angle
  int bins[10] = {};
  for (std::int32_t i = 0; i + s < arm.length; ++i) {
    const std::int32_t a = depth[static_cast<std::size_t>(i)], b = depth[static_cast<std::size_t>(i + s)];
    if (a < 0 || b < 0) continue;
    const double diff = std::abs(b - a);
    // Angle of the edge from the horizontal, then turned into the corner's
    // own measure: from the horizontal for the top-left and bottom-right
    // lines, from the vertical for the other two.
    double fromHorizontal = arm.column ? std::atan2(s, diff) * kDeg : std::atan2(diff, s) * kDeg;
    if (diff < 1) fromHorizontal = arm.column ? 90.0 : 0.0;
    const double a2 = (corner == kTL || corner == kBR) ? fromHorizontal : 90.0 - fromHorizontal;
    points.emplace_back(i, a2);
    ++bins[std::min(9, static_cast<int>(a2 * 0.1))];
  }
  const int best = static_cast<int>(std::max_element(bins, bins + 10) - bins);
  std::vector<std::int32_t> kept;
  // Keeps the fullest bin and ten degrees on either side, so that an edge near a bin boundary is
  // not split: best = 1 keeps 0 to 30 degrees.
  for (const auto& p : points)
    if (std::abs(p.second * 0.1 - (best + 0.5)) <= 1.5) kept.push_back(p.first);
  // An arm of 30 gives s = 10 and at most 20 measured positions, so at least 10 must agree.
  if (static_cast<std::int32_t>(kept.size()) < s || kept.empty()) return false;
  const std::size_t k = kept.size();
  // kept is in ascending position, so ten entries give the fourth and the seventh, well away from
  // the ends of the edge.
  const std::int32_t i0 = kept[k / 3], i1 = kept[k - 1 - k / 3];
  const std::int32_t d0 = depth[static_cast<std::size_t>(i0)], d1 = depth[static_cast<std::size_t>(i1)];
  if (d0 == d1 || i0 == i1) return false;
  const Point p0{double(arm.sx + arm.ax * i0 + arm.ix * d0), double(arm.sy + arm.ay * i0 + arm.iy * d0)};
  const Point p1{double(arm.sx + arm.ax * i1 + arm.ix * d1), double(arm.sy + arm.ay * i1 + arm.iy * d1)};
  const double dx = p1.x - p0.x, dy = p1.y - p0.y;
  if (dx == 0 || dy == 0) return false;
  const bool rising = dy / dx < 0;  // towards the top as x grows
  // The top-left and bottom-right edges of a turned rectangle rise to the right and the other two
  // fall, so a line going the other way cannot belong to this corner.
  if (rising != (corner == kTL || corner == kBR)) return false;
  const double theta = Atan(dy / dx);
  *line = Line{theta, p0.x * std::sin(theta) - p0.y * std::cos(theta)};
  // All edges of one rectangle give the same number here: a top-left line at -5.7 degrees and a
  // top-right line at 84.3 both give 5.7.
  const double fromHorizontal = std::abs(theta) * kDeg;
  *angle = (corner == kTL || corner == kBR) ? fromHorizontal : 90.0 - fromHorizontal;
  return true;
}

bool Intersect(const Line& a, const Line& b, Point* p) {
  const double sa = std::sin(a.theta), ca = std::cos(a.theta), sb = std::sin(b.theta), cb = std::cos(b.theta);
  // det equals sin(b.theta - a.theta), so it nears 0 for parallel lines and for a line met with
  // itself.
  const double det = -sa * cb + ca * sb;
  if (std::abs(det) < 1e-9) return false;
  p->x = (-a.rho * cb + ca * b.rho) / det;
  p->y = (sa * b.rho - sb * a.rho) / det;
  return std::isfinite(p->x) && std::isfinite(p->y);
}

struct Extent {
  std::int32_t left, top, right, bottom;
};

// Refers to the map without owning it, so the map must outlive the estimate. A corner's line may
// be used only where its usable flag is true.
struct Estimate {
  const pixrec::ImageView& m;
  Extent e;
  Line lines[kCorners];
  double angles[kCorners];
  bool usable[kCorners];  // traced, and not replaced as an outlier
  double mean;
};

// Steps 3 to 5: the corner lines and their mean angle; false for tilt 0.
bool CornerLines(Estimate& est) {
  const pixrec::ImageView& m = est.m;
  const Extent& e = est.e;
  const std::int32_t w = e.right - e.left + 1, h = e.bottom - e.top + 1;
  // Corner: start, direction along the column, along the row (both inward).
  const std::int32_t cx[kCorners] = {e.left, e.right, e.left, e.right},
                     cy[kCorners] = {e.top, e.top, e.bottom, e.bottom};
  const std::int32_t vx[kCorners] = {1, -1, 1, -1}, vy[kCorners] = {1, 1, -1, -1};
  int found = 0;
  for (int c = 0; c < kCorners; ++c) {
    // On a turned picture the touching points are vertices, so the edge cut off at this corner
    // lies within these two distances.
    const std::int32_t colLen = TouchDistance(m, cx[c], cy[c], 0, vy[c], h);
    const std::int32_t rowLen = TouchDistance(m, cx[c], cy[c], vx[c], 0, w);
    const Arm col{cx[c], cy[c], 0, vy[c], vx[c], 0, colLen, w, true};
    const Arm row{cx[c], cy[c], vx[c], 0, 0, vy[c], rowLen, h, false};
    const auto corner = static_cast<Corner>(c);
    bool ok = false;
    // The longer arm goes first, having more positions to measure. A failed column arm is followed
    // by the row arm, but not the other way round.
    if (colLen >= kMinArm || rowLen >= kMinArm) {
      if (colLen >= rowLen) ok = TraceArm(m, col, corner, &est.lines[c], &est.angles[c]);
      if (!ok && rowLen >= kMinArm) ok = TraceArm(m, row, corner, &est.lines[c], &est.angles[c]);
    }
    est.usable[c] = ok;
    found += ok;
  }
  if (found < 3) return false;
  int extreme = 0;
  double sum = 0, lo = 1e9, hi = -1e9;
  int loC = -1, hiC = -1;
  for (int c = 0; c < kCorners; ++c) {
    if (!est.usable[c]) continue;
    const double a = est.angles[c];
    extreme += a < 1.5 || a > 87.5;
    sum += a;
    if (a < lo) lo = a, loC = c;
    if (a > hi) hi = a, hiC = c;
  }
  if (extreme > 2) return false;
  double mean = sum / found;
  // The farthest angle is replaced by the one at the opposite end and its line dropped: 4, 5, 6
  // and 13 have mean 7, and the new mean is 7 - 9 / 4 = 4.75, that of 4, 5, 6 and 4. The loop
  // below then allows no second outlier.
  if (std::max(hi - mean, mean - lo) > 2.5) {
    const bool dropHigh = hi - mean >= mean - lo;
    const int c = dropHigh ? hiC : loC;
    est.angles[c] = dropHigh ? lo : hi;
    est.usable[c] = false;
    mean += (dropHigh ? -(hi - lo) : (hi - lo)) / found;
  }
  for (int c = 0; c < kCorners; ++c)
    if (std::abs((est.usable[c] ? est.angles[c] : mean) - mean) > 2.5) return false;
  est.mean = mean;
  return true;
}

Line Side(double x, double y, bool vertical) { return vertical ? Line{kPi / 2, x} : Line{0.0, -y}; }

struct Vertices {
  Point p[4];  // left, right, top, bottom
  bool valid[4];
};
enum { kVL, kVR, kVT, kVB };

Vertices FindVertices(const Estimate& est) {
  const Extent& e = est.e;
  // An untraced corner borrows the extent's side. With both corners of a vertex untraced, the side
  // meets itself, Intersect fails and the vertex is invalid.
  auto lineOr = [&](int c, const Line& side) { return est.usable[c] ? est.lines[c] : side; };
  const Line left = Side(e.left, 0, true), right = Side(e.right, 0, true);
  const Line top = Side(0, e.top, false), bottom = Side(0, e.bottom, false);
  Vertices v{};
  v.valid[kVL] = Intersect(lineOr(kTL, left), lineOr(kBL, left), &v.p[kVL]);
  v.valid[kVR] = Intersect(lineOr(kTR, right), lineOr(kBR, right), &v.p[kVR]);
  v.valid[kVT] = Intersect(lineOr(kTL, top), lineOr(kTR, top), &v.p[kVT]);
  v.valid[kVB] = Intersect(lineOr(kBL, bottom), lineOr(kBR, bottom), &v.p[kVB]);
  const pixrec::ImageView& m = est.m;
  // A vertex may lie up to 8 pixels outside the extent but not outside the map; only the
  // coordinate across its own side is tested.
  v.valid[kVL] = v.valid[kVL] && v.p[kVL].x >= e.left - 8 && v.p[kVL].x >= 0;
  v.valid[kVR] = v.valid[kVR] && v.p[kVR].x <= e.right + 8 && v.p[kVR].x <= m.width - 1;
  v.valid[kVT] = v.valid[kVT] && v.p[kVT].y >= e.top - 8 && v.p[kVT].y >= 0;
  v.valid[kVB] = v.valid[kVB] && v.p[kVB].y <= e.bottom + 8 && v.p[kVB].y <= m.height - 1;
  return v;
}

bool Inside(const pixrec::ImageView& m, const Point& p) {
  return p.x >= 0 && p.y >= 0 && p.x <= m.width - 1 && p.y <= m.height - 1;
}
double Dist(const Point& a, const Point& b) { return Length(a.x - b.x, a.y - b.y); }

// Steps 6 to 10 after the corner lines; false for the extent box and tilt 0.
bool FitRectangle(const Estimate& est, ImageRect* box, double* tiltOut) {
  const pixrec::ImageView& m = est.m;
  const Extent& e = est.e;
  Vertices v = FindVertices(est);
  if (!(v.valid[kVL] || v.valid[kVR]) || !(v.valid[kVT] || v.valid[kVB])) return false;
  double ol = e.left, ot = e.top, orr = e.right, ob = e.bottom;
  for (int i = 0; i < 4; ++i)
    if (v.valid[i]) {
      ol = std::min(ol, v.p[i].x), orr = std::max(orr, v.p[i].x);
      ot = std::min(ot, v.p[i].y), ob = std::max(ob, v.p[i].y);
    }
  bool full = false;
  if (v.valid[kVL] && v.valid[kVR] && v.valid[kVT] && v.valid[kVB]) {
    if (ol < 0 || ot < 0 || orr > m.width - 1 || ob > m.height - 1) return false;
    const double dx = v.p[kVR].x - v.p[kVL].x, dy = v.p[kVB].y - v.p[kVT].y;
    const std::int32_t ew = e.right - e.left, eh = e.bottom - e.top;
    // For an extent width of 100, dx may run from 91 to 200: trunc(91 * 1.1) is 100, while 90
    // gives 99 and is refused.
    if (dx > 2.0 * ew || std::trunc(dx * 1.1) < ew || dy > 2.0 * eh || std::trunc(dy * 1.1) < eh) return false;
    full = Inside(m, v.p[kVL]) && Inside(m, v.p[kVR]) && Inside(m, v.p[kVT]) && Inside(m, v.p[kVB]);
  }
  // With a vertex missing, mean angles within about 1.4 degrees of 45 are refused.
  if (!full && std::abs(std::cos(2 * est.mean / kDeg)) < 0.05) return false;

  const bool horizontalPair = v.valid[kVL] && v.valid[kVR];
  const bool verticalPair = v.valid[kVT] && v.valid[kVB];
  if (!horizontalPair && !verticalPair) return false;
  const double lh = horizontalPair ? Dist(v.p[kVL], v.p[kVR]) : -1, lv = verticalPair ? Dist(v.p[kVT], v.p[kVB]) : -1;
  const bool longIsLR = lh >= lv;
  const int e0 = longIsLR ? kVL : kVT, e1 = longIsLR ? kVR : kVB;
  const int o0 = longIsLR ? kVT : kVL, o1 = longIsLR ? kVB : kVR;
  Point c{(v.p[e0].x + v.p[e1].x) / 2, (v.p[e0].y + v.p[e1].y) / 2};
  const double r = Dist(v.p[e0], v.p[e1]) / 2;
  int use = -1;
  if (v.valid[o0] && v.valid[o1])
    use = Dist(v.p[o1], c) > Dist(v.p[o0], c) ? o1 : o0;
  else
    use = v.valid[o0] ? o0 : v.valid[o1] ? o1 : -1;
  if (use < 0) return false;
  const double d = Dist(v.p[use], c);
  if (d <= 0 || r <= 0) return false;
  // A rectangle's corners lie on one circle about its centre. Scaling the third vertex by k and
  // the diagonal's ends by 1 / k brings all three to radius sqrt(r * d), which makes the angle at
  // the third vertex a right one: r = 100 and d = 81 meet at 90.
  const double k = std::sqrt(r / d);
  auto move = [&](const Point& p, double f) { return Point{c.x + f * (p.x - c.x), c.y + f * (p.y - c.y)}; };
  const Point vm = move(v.p[use], k), a = move(v.p[e0], 1 / k), b = move(v.p[e1], 1 / k);
  if (!Inside(m, Point{2 * c.x - vm.x, 2 * c.y - vm.y})) return false;
  // W's side runs along the top-left and bottom-right lines: from VL or VT
  // to the first end of the long diagonal, from VR or VB to its second.
  const Point wEnd = (use == kVL || use == kVT) ? a : b;
  const Point hEnd = (use == kVL || use == kVT) ? b : a;
  double width = Dist(vm, wEnd), height = Dist(vm, hEnd);
  const double ddx = wEnd.x - vm.x, ddy = wEnd.y - vm.y;
  // y grows downwards, so a rising edge has a negative slope; the sign is turned to make its tilt
  // positive.
  double tilt = ddx == 0 ? kPi / 2 : -Atan(ddy / ddx);
  if (std::abs(tilt * kDeg - est.mean) >= 5.0) return false;

  const double cos2 = std::cos(2 * tilt);
  if (std::abs(cos2) >= 0.1) {
    const double ow = orr - ol + 1, oh = ob - ot + 1;
    // Inverts ow = w cos + h sin and oh = w sin + h cos. At 30 degrees, 111.6 and 93.3 give w2 =
    // (96.65 - 46.65) / 0.5 = 100. The divisor is 0 at 45 degrees, hence the test on cos2.
    const double w2 = (ow * std::cos(tilt) - oh * std::sin(tilt)) / cos2;
    const double h2 = (oh * std::cos(tilt) - ow * std::sin(tilt)) / cos2;
    const double diag = Length(ow, oh);
    if (w2 > 10 && h2 > 10 && w2 < diag && h2 < diag && w2 > 1.1 * width && h2 > 1.1 * height) {
      width = w2, height = h2;
      c = Point{(ol + orr) / 2, (ot + ob) / 2};
    }
  }
  // Written as a negation so that a NaN side is refused as well.
  if (!(width > 10 && height > 10)) return false;
  tilt *= kDeg;
  // 60 becomes 330, that is 30 the other way, with the sides exchanged: the same rectangle
  // described by the smaller turn.
  if (tilt > 45) {
    tilt += 270;
    std::swap(width, height);
  }
  // The bounds are inclusive: centre 100 and width 41 give 80 to 120. Nothing clips them, so a
  // long picture may reach outside the map.
  box->left = static_cast<std::int32_t>(std::trunc(c.x - width / 2 + 0.5));
  box->right = static_cast<std::int32_t>(std::trunc(c.x + width / 2));
  box->top = static_cast<std::int32_t>(std::trunc(c.y - height / 2 + 0.5));
  box->bottom = static_cast<std::int32_t>(std::trunc(c.y + height / 2));
  *tiltOut = tilt;
  return true;
}

}  // namespace

double EstimateTiltedBox(const pixrec::ImageView& map, ImageRect* box) { return EstimateTiltedBox(map, box, nullptr); }

double EstimateTiltedBox(const pixrec::ImageView& map, ImageRect* box, const ImageRect* within) {
  *box = ImageRect{0, 0, 0, 0};
  const auto w = static_cast<std::int32_t>(map.width), h = static_cast<std::int32_t>(map.height);
  if (w < 10 || h < 10) return 0.0;
  const ImageRect all{0, 0, w - 1, h - 1};
  const ImageRect& r = within != nullptr ? *within : all;
  std::vector<std::int32_t> rows(static_cast<std::size_t>(h)), cols(static_cast<std::size_t>(w));
  // Only members inside within, cut to the map, shape the extent; the later limits on vertices use
  // the map's full size.
  for (std::int32_t y = std::max(r.top, 0); y <= std::min(r.bottom, h - 1); ++y)
    for (std::int32_t x = std::max(r.left, 0); x <= std::min(r.right, w - 1); ++x)
      if (MemberAt(map, x, y)) ++rows[static_cast<std::size_t>(y)], ++cols[static_cast<std::size_t>(x)];
  Extent e{};
  if (!FiveRunBounds(rows, &e.top, &e.bottom) || !FiveRunBounds(cols, &e.left, &e.right)) return 0.0;
  *box = ImageRect{e.left, e.top, e.right, e.bottom};
  Estimate est{map, e, {}, {}, {}, 0.0};
  double tilt = 0.0;
  ImageRect fitted{};
  if (CornerLines(est) && FitRectangle(est, &fitted, &tilt)) {
    *box = fitted;
    return tilt;
  }
  return 0.0;
}

void EstimateTiltedBoxInWindow(const std::uint8_t* map, std::int32_t cw, std::int32_t ch, float* tilt,
                               const ImageRect* window, ImageRect* box) {
  ImageRect win = window != nullptr ? *window : ImageRect{0, 0, cw - 1, ch - 1};
  *box = ImageRect{0, 0, 0, 0};
  *tilt = 0.0f;
  // The outputs are zeroed before this test, so a refused call leaves a zero box and tilt. A cw of
  // 0 without a window is caught too, as right is then -1.
  if (map == nullptr || win.left < 0 || win.top < 0 || win.right >= cw || win.bottom >= ch || win.left > win.right ||
      win.top > win.bottom)
    return;
  const pixrec::ImageView view{map + static_cast<std::size_t>(win.top) * static_cast<std::size_t>(cw) + win.left, cw,
                               win.right - win.left + 1, win.bottom - win.top + 1};
  const double t = EstimateTiltedBox(view, box);
  // A zero box means nothing was found; offsetting it would make it look like a result.
  if (box->left == 0 && box->top == 0 && box->right == 0 && box->bottom == 0) return;
  box->left += win.left, box->right += win.left, box->top += win.top, box->bottom += win.top;
  *tilt = static_cast<float>(t);
}

}  // namespace pix
