// AutoCropColorPro: side lines in angle form, the vertices of the turned
// document, and a true rectangle fitted to them for the document's own size.
#include <algorithm>
#include <cmath>

#include "scanner/imaging/core/base/angle_math.h"
#include "scanner/imaging/core/crop/auto_crop_front.h"
#include "scanner/imaging/core/crop/crop_internal.h"

namespace pix {
namespace {

using crop::Corner;
using crop::Form;
using crop::Frame;
using crop::Maps;
using crop::ProFit;
using crop::Runs;
using Line = crop::ProLine;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180.0 / kPi;

// Chords spanning a third of the side vote for a slope in ten-degree bins, and two end points
// chosen with the agreeing chords define the line. `out` is written only on success, so the caller
// can try the other direction after a false.
bool FitPro(Maps& maps, int corner, bool steep, const Corner& k, HeapArray<double>& chord,
            HeapArray<std::uint8_t>& flags, ProFit* out) {
  const std::int32_t s = steep ? k.rowFirst : k.colFirst;
  const std::int32_t e = steep ? k.rowLast : k.colLast;
  const std::int32_t d = (e - s) / 3;
  std::int32_t* p = steep ? maps.rows.get() : maps.cols.get();
  crop::Trace(maps, corner, steep, k, p, crop::Untraced::kCarry);
  // Trace covers only indices strictly inside the span, so the last chord must end at e - 1. With
  // s = 0 and e = 30, d is 10 and i runs from 1 to 19.
  const std::int32_t first = s + 1, last = e - d - 1;
  if (d < 1 || last < first) return false;
  const bool outward = corner == 0 || corner == 3;
  int hist[10] = {};
  double* v = chord.get();
  for (std::int32_t i = first; i <= last; ++i) {
    const double q = static_cast<double>(p[i + d]) - p[i];
    const double qq = outward ? -q : q;
    // The slope in tens of degrees, 0 for a chord running against the corner's direction. With d =
    // 30 and qq = 30 the angle is 45 degrees, v is 4.5 and bin 4 gets the vote.
    v[i] = qq <= 0 ? 0.0 : 0.1 * kDegrees * (steep ? Atan(d / qq) : Atan(qq / d));
    ++hist[std::min(static_cast<int>(v[i]), 9)];
  }
  const int mode = static_cast<int>(std::max_element(hist, hist + 10) - hist);
  std::int32_t m = 0;
  for (std::int32_t i = first; i <= last; ++i) {
    // The window is wider than a bin, so slopes scattered across a bin border still count
    // together: mode 4 keeps 25 to 55 degrees.
    flags[i] = v[i] - mode > -1.5 && v[i] - mode < 1.5 ? 1 : 0;
    m += flags[i];
  }
  if (m < d) return false;
  const crop::EndPoints ep = crop::FindEndPoints(flags.get(), first, last, m, d);
  const double x1 = steep ? p[ep.i1] : ep.i1, y1 = steep ? ep.i1 : p[ep.i1];
  const double x2 = steep ? p[ep.i2] : ep.i2, y2 = steep ? ep.i2 : p[ep.i2];
  if (x1 == x2) return false;
  const double phi = Atan((y2 - y1) / (x2 - x1));
  if (outward ? phi > 0 : phi < 0) return false;
  out->line = Line{phi, x1 * std::sin(phi) - y1 * std::cos(phi)};
  // Neighbouring sides are perpendicular, so this maps all four corners to one shared tilt: phi =
  // -10 degrees at corner 0 and phi = 80 degrees at corner 1 both give 10.
  out->angle = outward ? -phi : kPi / 2 - phi;
  out->fitted = true;
  return true;
}

struct Point {
  double x, y;
};
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(double k, Point a) { return {k * a.x, k * a.y}; }
double Norm2(Point a) { return a.x * a.x + a.y * a.y; }

// Where two side lines cross; false for parallel lines.
bool Cross(const Line& j, const Line& k, Point* at) {
  // Determinant of the two normal-form equations; it is zero when the directions match, and the
  // finite checks also stop a NaN or an overflowing quotient.
  const double den = std::sin(k.phi - j.phi);
  if (den == 0.0 || !std::isfinite(den)) return false;
  at->x = (std::cos(j.phi) * k.rho - std::cos(k.phi) * j.rho) / den;
  at->y = (std::sin(j.phi) * k.rho - std::sin(k.phi) * j.rho) / den;
  return std::isfinite(at->x) && std::isfinite(at->y);
}

// The document's own size (a', b') in a box of w x h turned by psi radians.
void OwnSize(double w, double h, double psi, double* a, double* b) {
  // Inverts w = a cos + b sin and h = a sin + b cos, whose determinant is cos(2 psi). It vanishes
  // at 45 degrees, so callers must keep psi away from there.
  const double c2 = std::cos(2 * psi);
  *a = std::fabs((w * std::cos(psi) - h * std::sin(psi)) / c2);
  *b = std::fabs((h * std::cos(psi) - w * std::sin(psi)) / c2);
}

std::int32_t Half(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v / 2, INT32_MIN, INT32_MAX));
}

// The combination of the corner fits; `plain` is the answer without a tilt.
class ProCombine {
 public:
  ProCombine(std::int32_t w, std::int32_t h, const Frame& f, const Runs& runs) : w_(w), h_(h), f_(f), r_(runs) {
    plain_.box = crop::PlainBox(runs, f, 1);
    plain_.second = plain_.box;
  }

  // Decides between three answers: the plain box, the small-tilt box, or the rectangle through the
  // vertices. At least three corners must be fitted, so n is 3 or 4 once the angles are summed.
  CropResult Run(const ProFit fit[4]) const {
    int unfitted = 0, missing = -1;
    for (int i = 0; i < 4; ++i)
      if (!fit[i].fitted) ++unfitted, missing = i;
    if (unfitted > 1) return plain_;
    double a[4] = {0, 0, 0, 0}, sum = 0, mn = 90, mx = -90, zeroSum = 0, rightSum = 0;
    int n = 0, zero = 0, right = 0;
    for (int i = 0; i < 4; ++i) {
      if (!fit[i].fitted) continue;
      a[i] = fit[i].angle * kDegrees;
      sum += a[i], ++n, mn = std::min(mn, a[i]), mx = std::max(mx, a[i]);
      if (a[i] < 3.5) ++zero, zeroSum += a[i];
      if (a[i] > 86.5) ++right, rightSum += a[i];
    }
    if (right >= 3 || zero >= 3) return SmallTilt(right >= 3 ? rightSum / right : zeroSum / zero, right >= 3);
    double mean = sum / n;
    int outlier = -1;
    if (n > 1) {
      // The angle farthest from the mean is replaced by the opposite extreme and the mean
      // corrected to match. For 10, 11, 12 and 30 the mean 15.75 becomes 10.75, and the 30 turns
      // into a second 10.
      if (mean - mn > mx - mean && mean - mn > 2.5) {
        outlier = static_cast<int>(std::find(a, a + 4, mn) - a);
        a[outlier] = mx, mean += (mx - mn) / n;
      } else if (mx - mean >= mean - mn && mx - mean > 2.5) {
        outlier = static_cast<int>(std::find(a, a + 4, mx) - a);
        a[outlier] = mn, mean -= (mx - mn) / n;
      }
    }
    // An unfitted corner takes the mean, so it cannot fail the spread test below, and Vertices
    // then uses axis lines in place of its empty line.
    if (missing >= 0) a[missing] = mean, outlier = missing;
    for (double v : a)
      if (std::fabs(v - mean) > 2.5) return plain_;
    return Vertices(fit, outlier);
  }

 private:
  CropResult SmallTilt(double psiDeg, bool nearRight) const {
    CropResult r;
    r.box = crop::PlainBox(r_, f_, 2);
    // A tilt near 90 is the same document turned slightly the other way: 88 becomes 358. The two
    // sides then change places as well, hence the swap below.
    r.angle = static_cast<float>(nearRight ? psiDeg + 270 : psiDeg);
    double a, b;
    OwnSize(static_cast<double>(r.box.right) - r.box.left + 1, static_cast<double>(r.box.bottom) - r.box.top + 1,
            psiDeg / kDegrees, &a, &b);
    if (nearRight) std::swap(a, b);
    const std::int64_t sa = crop::TruncSat(a + 0.5, 0), sb = crop::TruncSat(b + 0.5, 0);
    // Sums of opposite sides are twice the centre, which keeps half pixels until Half divides; 64
    // bits keep the sums from overflowing.
    const std::int64_t lr = std::int64_t{r.box.left} + r.box.right, tb = std::int64_t{r.box.top} + r.box.bottom;
    r.second = ImageRect{Half(lr - sa), Half(tb - sb), Half(lr + sa), Half(tb + sb)};
    return r;
  }

  CropResult Vertices(const ProFit fit[4], int outlier) const {
    auto line = [&](int corner, const Line& axis) { return corner == outlier ? axis : fit[corner].line; };
    const Line leftAxis{kPi / 2, r_.left - 2.0}, rightAxis{kPi / 2, r_.right + 2.0};
    const Line topAxis{kPi, r_.top - 2.0}, bottomAxis{kPi, r_.bottom + 2.0};
    Point L, R, T, B;
    if (!Cross(line(0, leftAxis), line(2, leftAxis), &L) || !Cross(line(1, rightAxis), line(3, rightAxis), &R) ||
        !Cross(line(0, topAxis), line(1, topAxis), &T) || !Cross(line(2, bottomAxis), line(3, bottomAxis), &B))
      return plain_;
    std::int64_t left = std::min<std::int64_t>(crop::TruncSat(L.x + 0.5, 0), r_.left - 2);
    std::int64_t rightCol = std::max<std::int64_t>(crop::TruncSat(R.x - 0.5, 0), r_.right + 2);
    std::int64_t top = std::min<std::int64_t>(crop::TruncSat(T.y + 0.5, 0), r_.top - 2);
    std::int64_t bottom = std::max<std::int64_t>(crop::TruncSat(B.y - 0.5, 0), r_.bottom + 2);
    const std::int64_t w = w_, h = h_;
    // Vertices may overshoot the margins by up to 5 pixels and are then pulled back, together with
    // the matching point. With a top margin of 20, a top of -23 becomes -20, while -26 gives the
    // plain box.
    if (top + f_.topMargin < -5 || left + f_.leftMargin < -5 || bottom - f_.bottomMargin - h > 5 ||
        rightCol - f_.rightMargin - w > 5)
      return plain_;
    if (top + f_.topMargin < 0) top = -f_.topMargin, T.y = static_cast<double>(top);
    if (left + f_.leftMargin < 0) left = -f_.leftMargin, L.x = static_cast<double>(left);
    if (bottom - f_.bottomMargin - h > 0) bottom = h + f_.bottomMargin, B.y = static_cast<double>(bottom);
    if (rightCol - f_.rightMargin - w > 0) rightCol = w + f_.rightMargin, R.x = static_cast<double>(rightCol);
    CropResult r;
    r.box = ImageRect{static_cast<std::int32_t>(left + f_.left), static_cast<std::int32_t>(top + f_.top),
                      static_cast<std::int32_t>(rightCol + f_.left), static_cast<std::int32_t>(bottom + f_.top)};
    // A working copy in the order left, top, right, bottom. FitRectangle moves one entry to
    // measure the size, but r.box is already set and keeps the vertices' box.
    std::int64_t edges[4] = {left, top, rightCol, bottom};
    if (!FitRectangle(L, T, R, B, edges, &r)) return plain_;
    return r;
  }

  // Makes the quadrilateral a rectangle (equal diagonals crossing at their
  // middles) and takes its side lengths and direction.
  bool FitRectangle(Point L, Point T, Point R, Point B, std::int64_t e[4], CropResult* r) const {
    const bool acrossLR = Norm2(L - R) >= Norm2(T - B);
    const Point c = acrossLR ? 0.5 * (L + R) : 0.5 * (T + B);
    const double d2 = acrossLR ? Norm2(L - R) : Norm2(T - B);
    // V: the farther of the other two vertices (ties: T, or L).
    enum {
      kL,
      kT,
      kR,
      kB
    } v = acrossLR ? (Norm2(B - c) > Norm2(T - c) ? kB : kT) : (Norm2(R - c) > Norm2(L - c) ? kR : kL);
    Point* vp = v == kL ? &L : v == kT ? &T : v == kR ? &R : &B;
    const double dv2 = Norm2(*vp - c);
    if (dv2 == 0.0 || d2 == 0.0) return false;
    // k is the square root of half the long diagonal over V's distance from the centre. Scaling V
    // by k and the diagonal's ends by 1/k brings all three to the geometric mean: 100 and 81 both
    // become 90.
    const double k = std::pow(d2 / (4 * dv2), 0.25);
    if (!std::isfinite(k) || k == 0.0) return false;
    *vp = c + k * (*vp - c);
    const std::int64_t w = w_, h = h_;
    // The vertex opposite V is V mirrored through the centre, so its box edge is recomputed from
    // the moved V. The fit fails when that edge leaves the margins.
    switch (v) {
      case kT:
        e[3] = crop::TruncSat(2 * c.y - T.y - 0.5, 0);
        if (e[3] - f_.bottomMargin - h > 0) return false;
        break;
      case kB:
        e[1] = crop::TruncSat(2 * c.y - B.y + 0.5, 0);
        if (e[1] + f_.topMargin < 0) return false;
        break;
      case kL:
        e[2] = crop::TruncSat(2 * c.x - L.x - 0.5, 0);
        if (e[2] - f_.rightMargin - w > 0) return false;
        break;
      case kR:
        e[0] = crop::TruncSat(2 * c.x - R.x + 0.5, 0);
        if (e[0] + f_.leftMargin < 0) return false;
        break;
    }
    Point& e1 = acrossLR ? L : T;
    Point& e2 = acrossLR ? R : B;
    e1 = c + (1.0 / k) * (e1 - c);
    e2 = c + (1.0 / k) * (e2 - c);
    // Both sides meet at V, so the unmoved fourth vertex is not used. side1 runs along corner 0's
    // or 3's line and side2 along corner 1's or 2's, which ties s1 to a and s2 to b below.
    const Point side1 = v == kT ? T - L : v == kB ? B - R : v == kL ? L - T : R - B;
    const Point side2 = v == kT ? T - R : v == kB ? B - L : v == kL ? L - B : R - T;
    double s1 = std::sqrt(Norm2(side1)), s2 = std::sqrt(Norm2(side2));
    const double psi = side1.x == 0.0 ? kPi / 2 : -Atan(side1.y / side1.x);
    Point centre = c;
    const double w2 = static_cast<double>(e[2] - e[0] + 1), h2 = static_cast<double>(e[3] - e[1] + 1);
    // Within about one degree of 45 the division in OwnSize blows up, so the measured sides stand
    // there.
    if (std::fabs(std::cos(2 * psi)) >= 0.035) {
      double a, b;
      OwnSize(w2, h2, psi, &a, &b);
      const double diag = std::sqrt(w2 * w2 + h2 * h2);
      // The size derived from the box replaces the measured one only if it fits within the box
      // diagonal and exceeds a side by more than 20 percent: 130 replaces 100, 115 alone does not.
      if (a < diag && b < diag && (1.2 * s1 < a || 1.2 * s2 < b)) {
        s1 = a, s2 = b;
        centre = Point{(static_cast<double>(e[0]) + e[2]) / 2, (static_cast<double>(e[1]) + e[3]) / 2};
      }
    }
    double deg = psi * kDegrees;
    if (deg > 45) deg += 270, std::swap(s1, s2);
    r->angle = static_cast<float>(deg);
    // The half-pixel shifts make both ends inclusive: centre 50 and side 41 give 30 to 70, which
    // is 41 columns.
    r->second = ImageRect{
        crop::TruncSat(centre.x - s1 / 2 + 0.5, 0) + f_.left, crop::TruncSat(centre.y - s2 / 2 + 0.5, 0) + f_.top,
        crop::TruncSat(centre.x + s1 / 2 - 0.5, 0) + f_.left, crop::TruncSat(centre.y + s2 / 2 - 0.5, 0) + f_.top};
    return true;
  }

  std::int32_t w_, h_;
  // Held by reference, so the frame and runs must outlive this object; CombineProFits uses it
  // within a single expression.
  const Frame& f_;
  const Runs& r_;
  CropResult plain_;
};

}  // namespace

CropResult crop::CombineProFits(std::int32_t w, std::int32_t h, const Frame& frame, const Runs& runs,
                                const ProFit fit[4]) {
  return ProCombine(w, h, frame, runs).Run(fit);
}

CropResult AutoCropColorPro(const pixrec::ImageView& picture, const ImageRect* area, const ImageRect* limit) {
  const CropResult none;
  const Frame f = crop::TakeFrame(picture, area, limit, true);
  if (!f.ok || f.w < 10 || f.h < 10) return none;
  Maps maps;
  if (!crop::BuildMaps(picture, f, Form::kPro, &maps)) return none;
  const Runs runs = crop::FindRuns(maps, Form::kPro);
  if (!runs.all()) return none;
  const crop::Contacts contacts = crop::FindContacts(maps, runs, Form::kPro);
  if (!contacts.every) return none;
  Corner k[4];
  crop::MakeCorners(runs, contacts, k);
  HeapArray<double> chord;
  HeapArray<std::uint8_t> flags;
  // Rows and columns both index these buffers, and width plus height covers either. All fits share
  // them, since each one rewrites the range it reads.
  const auto span = static_cast<std::uint64_t>(f.w) + static_cast<std::uint64_t>(f.h);
  if (!chord.Allocate(span) || !flags.Allocate(span)) return none;
  ProFit fit[4];
  for (int i = 0; i < 4; ++i) {
    if (!k[i].tilted()) continue;
    // The direction with the larger extent goes first, steep on a tie; a failed steep fit falls
    // back to the flat one if b is at least 3. Corners left unfitted are for CombineProFits to
    // judge.
    if (k[i].b <= k[i].a) FitPro(maps, i, true, k[i], chord, flags, &fit[i]);
    if (!fit[i].fitted && k[i].b >= 3) FitPro(maps, i, false, k[i], chord, flags, &fit[i]);
  }
  return crop::CombineProFits(maps.w, maps.h, f, runs, fit);
}

}  // namespace pix
