// AutoCropColor and AutoCropColorEx: side fits by a histogram of chord
// slopes, and the four corner angles combined into one tilt.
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
using crop::Runs;

// A corner's fitted side: the sine or cosine of its direction and the line
// x = c - s * y through its two end points.
struct SideFit {
  bool fitted = false;
  double value = 0.0;
  double s = 0.0;
  double c = 0.0;
};

// Per-call arrays of the fits, indexed by row or column.
struct FitWork {
  HeapArray<double> chord;
  HeapArray<std::uint8_t> flags;
};

// Traces the outline into `rows` (steep) or `cols` (flat), finds the commonest slope among chords
// a third of the span long and lays a line through two inlying points. Steep corners 0 and 3 and
// flat corners 1 and 2 use the sine, the others the cosine; neighbouring sides of a rectangle are
// perpendicular, so its four corners give about the same angle. The trace overwrites the edge
// counts, so FindRuns must have run before.
bool FitSide(Maps& maps, int corner, bool steep, const Corner& k, Form form, FitWork& work, SideFit* out) {
  const std::int32_t s = steep ? k.rowFirst : k.colFirst;
  const std::int32_t e = steep ? k.rowLast : k.colLast;
  // A span from 10 to 40 gives d = 10 and chords starting at 11 to 29; the last one ends at 39,
  // the last index Trace scans.
  const std::int32_t d = (e - s) / 3;
  std::int32_t* p = steep ? maps.rows.get() : maps.cols.get();
  crop::Trace(maps, corner, steep, k, p, form == Form::kEx ? crop::Untraced::kZero : crop::Untraced::kKeep);
  const std::int32_t first = s + 1, last = e - d - 1;
  if (d < 1 || last < first) return false;
  const bool negate = steep && (corner == 0 || corner == 3);
  const bool direct = !steep && (corner == 1 || corner == 2);
  int hist[10] = {};
  double* v = work.chord.get();
  for (std::int32_t i = first; i <= last; ++i) {
    const double q = static_cast<double>(p[i + d]) - p[i];
    const double qq = negate ? -q : direct ? q : d;
    v[i] = 10.0 * qq / std::sqrt(q * q + static_cast<double>(d) * d);
    // A cosine of exactly 1 gives 10, which the minimum puts in the last bin; chords of zero or
    // negative value get no vote.
    if (v[i] > 0) ++hist[std::min(static_cast<int>(v[i]), 9)];
  }
  const int mode = static_cast<int>(std::max_element(hist, hist + 10) - hist);
  if (hist[mode] == 0) return false;
  double sum = 0.0;
  std::int32_t n = 0;
  // The window reaches half a bin beyond the winning bin on both sides, so slopes split by a bin
  // border still average together. The winning bin is not empty and lies inside it, which keeps n
  // above zero for the division.
  for (std::int32_t i = first; i <= last; ++i)
    if (v[i] > mode - 0.5 && v[i] < mode + 1.5) sum += v[i], ++n;
  const double mean = sum / n;
  std::int32_t m = 0;
  for (std::int32_t i = first; i <= last; ++i) {
    work.flags[i] = v[i] - mean > -0.3 && v[i] - mean < 0.3 ? 1 : 0;
    m += work.flags[i];
  }
  // With n = 19 at least 7 chords must lie within 0.3 of the mean; 6 are too few.
  if (3 * m <= n) return false;
  const crop::EndPoints ep = crop::FindEndPoints(work.flags.get(), first, last, m, d);
  const double di = static_cast<double>(ep.i2) - ep.i1;
  const double dp = static_cast<double>(p[ep.i2]) - p[ep.i1];
  const double r = std::sqrt(di * di + dp * dp);
  if (r == 0.0) return false;
  if (negate)
    out->value = -dp / r;
  else if (direct)
    out->value = form == Form::kEx ? std::sqrt(std::max(0.0, 1.0 - (di / r) * (di / r))) : dp / r;
  else
    out->value = di / r;
  const double x1 = steep ? p[ep.i1] : ep.i1, y1 = steep ? ep.i1 : p[ep.i1];
  const double x2 = steep ? p[ep.i2] : ep.i2, y2 = steep ? ep.i2 : p[ep.i2];
  if (y1 == y2) return false;
  // Points (20, 10) and (10, 30) give s = 0.5 and c = 25; at y = 30 the line returns x = 10.
  out->s = (x2 - x1) / (y1 - y2);
  out->c = x1 + out->s * y1;
  out->fitted = true;
  return true;
}

// A square box (as tall as wide) loses a line at top and bottom.
void SquareRule(const Runs& r, ImageRect* box) {
  if (r.bottom - r.top == r.right - r.left) ++box->top, --box->bottom;
}

// The vertex of two corner lines (a row from the lines' y, or the column at
// that y), its default when a corner is not usable or the lines are parallel.
struct VertexLines {
  const SideFit* fit;
  const bool* usable;
  // Equating the two lines gives y = (cj - ck) / (sj - sk): x = 25 - 0.5y and x = 15 + 0.5y meet
  // at y = 10, x = 20. Equal slopes are caught first, as they would divide by zero.
  std::int32_t Row(int j, int k, double add, std::int32_t fallback) const {
    if (!usable[j] || !usable[k] || fit[j].s == fit[k].s) return fallback;
    return crop::TruncSat((fit[j].c - fit[k].c) / (fit[j].s - fit[k].s) + add, fallback);
  }
  std::int32_t Column(int j, int k, double add, std::int32_t fallback) const {
    if (!usable[j] || !usable[k] || fit[j].s == fit[k].s) return fallback;
    const double y = (fit[j].c - fit[k].c) / (fit[j].s - fit[k].s);
    return crop::TruncSat(fit[j].c - fit[j].s * y + add, fallback);
  }
};

// Turns the corner fits into a result. It falls back to the plain box with angle 0 on a tilted
// corner without a fit, fewer than two fits, a failed vote, or a vertex more than 5 pixels outside
// the permitted rectangle.
CropResult Combine(const Maps& maps, const Frame& f, Runs runs, const SideFit fit[4], const bool tilted[4], Form form) {
  CropResult plain;
  plain.box = crop::PlainBox(runs, f, 1);
  int fitted = 0;
  for (int i = 0; i < 4; ++i) {
    if (tilted[i] && !fit[i].fitted) return plain;
    fitted += tilted[i] && fit[i].fitted;
  }
  if (fitted < 2) return plain;
  SideFit use[4];
  double degrees[4];
  bool has[4];
  const double toDegrees = form == Form::kEx ? 57.295780490442965 : 57.29577951308232;
  for (int i = 0; i < 4; ++i) {
    use[i] = tilted[i] ? fit[i] : SideFit{};
    has[i] = use[i].fitted;
    degrees[i] = has[i] ? Asin(std::clamp(use[i].value, -1.0, 1.0)) * toDegrees : 0.0;
  }
  const crop::AngleVote vote = crop::VoteAngles(degrees, has);
  if (vote.kind == crop::AngleVote::kPlain) return plain;
  if (vote.kind == crop::AngleVote::kSmall) {
    CropResult r = plain;
    r.angle = static_cast<float>(vote.angle);
    SquareRule(runs, &r.box);
    return r;
  }
  const double* a = vote.a;
  const int outlier = vote.outlier;
  bool usable[4];
  // A corner without a fit holds 0 here, and the outlier's line is left out, so vertices touching
  // either keep their defaults.
  for (int i = 0; i < 4; ++i) usable[i] = a[i] != 0.0 && i != outlier;
  const VertexLines lines{use, usable};
  // TruncSat can return the int32 limits, so the vertices are held in 64 bits for the margin sums
  // below.
  std::int64_t top = lines.Row(0, 1, 1.0, runs.top - 1);
  std::int64_t left = lines.Column(0, 2, 1.0, runs.left - 1);
  std::int64_t bottom = lines.Row(2, 3, -1.0, runs.bottom + 1);
  std::int64_t right = lines.Column(1, 3, -1.0, runs.right + 1);
  const std::int64_t w = maps.w, h = maps.h;
  CropResult r;
  r.angle = static_cast<float>(vote.angle);
  if (form == Form::kEx) {
    // Adding the margins measures the vertices from the limit rectangle instead of the area.
    if (top + f.topMargin < -5 || left + f.leftMargin < -5 || bottom - f.bottomMargin - h > 5 ||
        right - f.rightMargin - w > 5)
      return plain;
    bottom = std::min<std::int64_t>(bottom, h + f.bottomMargin);
    right = std::min<std::int64_t>(right, w + f.rightMargin);
    r.box = ImageRect{static_cast<std::int32_t>(left + f.left), static_cast<std::int32_t>(top + f.top),
                      static_cast<std::int32_t>(right + f.left), static_cast<std::int32_t>(bottom + f.top)};
    return r;
  }
  if (top < -5 || left < -5 || bottom > h + 5 || right > w + 5) return plain;
  top = std::max<std::int64_t>(top, 0), left = std::max<std::int64_t>(left, 0);
  bottom = std::min(bottom, h), right = std::min(right, w);
  // The runs only grow, and only by more than 3: with runs.top = 20 a vertex at 15 moves it, one
  // at 17 does not. A default vertex lies at most 1 outside the runs and so changes nothing.
  if (a[0] != 0.0) {
    if (a[1] != 0.0 && runs.top - top > 3) runs.top = static_cast<std::int32_t>(top);
    if (a[2] != 0.0 && runs.left - left > 3) runs.left = static_cast<std::int32_t>(left);
  }
  if (a[3] != 0.0) {
    if (a[2] != 0.0 && bottom - runs.bottom > 3) runs.bottom = static_cast<std::int32_t>(bottom);
    if (a[1] != 0.0 && right - runs.right > 3) runs.right = static_cast<std::int32_t>(right);
  }
  r.box = crop::PlainBox(runs, f, 1);
  SquareRule(runs, &r.box);
  return r;
}

CropResult CropPlainOrEx(const pixrec::ImageView& picture, const ImageRect* area, const ImageRect* limit, Form form) {
  const CropResult none;
  const Frame f = crop::TakeFrame(picture, area, limit, form == Form::kEx);
  // BrightBorder reads the fifth line from each edge, so the plain form needs at least 5 pixels
  // each way.
  const std::int32_t minSide = form == Form::kEx ? 10 : 5;
  if (!f.ok || f.w < minSide || f.h < minSide) return none;
  Maps maps;
  if (!crop::BuildMaps(picture, f, form, &maps)) return none;
  Runs runs = crop::FindRuns(maps, form);
  // Sides whose search failed hold FindRuns' defaults; the plain form accepts these if one side
  // was found, Ex needs all four.
  if (form == Form::kEx ? !runs.all() : !runs.any()) return none;
  if (form == Form::kPlain && crop::BrightBorder(maps, &runs)) {
    CropResult r;
    r.box = crop::PlainBox(runs, f, 1);
    return r;
  }
  const crop::Contacts contacts = crop::FindContacts(maps, runs, form);
  if (form == Form::kEx && !contacts.every) return none;
  Corner k[4];
  crop::MakeCorners(runs, contacts, k);
  FitWork work;
  const auto span = static_cast<std::uint64_t>(f.w) + static_cast<std::uint64_t>(f.h);
  if (!work.chord.Allocate(span) || !work.flags.Allocate(span)) return none;
  SideFit fit[4];
  bool tilted[4];
  for (int i = 0; i < 4; ++i) {
    tilted[i] = k[i].tilted();
    if (!tilted[i]) continue;
    // The flat trace is both the other choice and the fallback when the steep fit fails. Each fit
    // finishes before the next Trace reuses the shared arrays.
    if (k[i].b <= k[i].a) FitSide(maps, i, true, k[i], form, work, &fit[i]);
    if (!fit[i].fitted && k[i].b >= 3) FitSide(maps, i, false, k[i], form, work, &fit[i]);
  }
  return Combine(maps, f, runs, fit, tilted, form);
}

}  // namespace

namespace crop {

// Angles 20, 21, 22 and 10 average 18.25; 10 lies farthest off and becomes 22, and the new mean
// 21.25 gives kVertices with 338.75.
AngleVote VoteAngles(const double in[4], const bool fitted[4]) {
  AngleVote v;
  double sum = 0, mn = 90, mx = -90, zeroSum = 0, rightSum = 0;
  int n = 0, zero = 0, right = 0;
  for (int i = 0; i < 4; ++i) {
    v.a[i] = fitted[i] ? in[i] : 0.0;
    if (!fitted[i]) continue;
    sum += in[i], ++n, mn = std::min(mn, in[i]), mx = std::max(mx, in[i]);
    if (in[i] < 3.5) ++zero, zeroSum += in[i];
    if (in[i] > 86.5) ++right, rightSum += in[i];
  }
  if (n == 0) return v;
  if (right >= 3 || zero >= 3) {
    v.kind = AngleVote::kSmall;
    // Angles 1, 2 and 3 give 358; 88, 89 and 90 give 1. Three exact zeros give 360, not 0.
    v.angle = right >= 3 ? 90.0 - rightSum / right : 360.0 - zeroSum / zero;
    return v;
  }
  const double mean = sum / n;
  if (mean - mn > mx - mean) {
    if (mean - mn > 2.5)
      for (int i = 0; i < 4; ++i)
        if (fitted[i] && v.a[i] == mn) v.a[i] = mx, v.outlier = i;
  } else if (mx - mean > 2.5) {
    for (int i = 0; i < 4; ++i)
      if (fitted[i] && v.a[i] == mx) v.a[i] = mn, v.outlier = i;
  }
  // Corners without a fit count as 0 here: three at 20 and one missing give a mean of 15 and no
  // tilt.
  const double m4 = (v.a[0] + v.a[1] + v.a[2] + v.a[3]) * 0.25;
  for (double a : v.a)
    if (std::fabs(a - m4) > 2.5) return v;
  v.kind = AngleVote::kVertices;
  v.angle = m4 >= 45 ? 90.0 - m4 : 360.0 - m4;
  return v;
}

}  // namespace crop

CropResult AutoCropColor(const pixrec::ImageView& picture, const ImageRect* area) {
  return CropPlainOrEx(picture, area, nullptr, Form::kPlain);
}

CropResult AutoCropColorEx(const pixrec::ImageView& picture, const ImageRect* area, const ImageRect* limit) {
  return CropPlainOrEx(picture, area, limit, Form::kEx);
}

}  // namespace pix
