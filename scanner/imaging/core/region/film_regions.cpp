// Film candidates cut into frames: 35 mm negative strips into frames of
// 24 x 35.5 mm at a 37.85 mm pitch, positive candidates into one mounted
// slide of 23.5 x 35.4 mm, all found from the sums of the film mask.
#include <algorithm>

#include "scanner/imaging/core/region/region_classifier.h"
#include "scanner/imaging/core/region/region_detect.h"
#include "scanner/imaging/core/region/region_internal.h"

namespace pix {
namespace {

// Sides: 0 left, 1 top, 2 right, 3 bottom. `swap` exchanges rows and
// columns so that the strip code is written once for vertical strips.
struct MaskView {
  const WorkingData& wd;
  bool swap;
  std::uint32_t At(std::int32_t a, std::int32_t l) const { return swap ? wd.Mask(l, a) : wd.Mask(a, l); }
};

// Sum of line `i` (a column for sides 0 and 2, a row for 1 and 3) over the
// box's other extent, in the view's axes.
std::uint64_t LineSum(const MaskView& v, int side, std::int32_t i, const ImageRect& b) {
  std::uint64_t s = 0;
  if (side == 0 || side == 2)
    for (std::int32_t y = b.top; y <= b.bottom; ++y) s += v.At(i, y);
  else
    for (std::int32_t x = b.left; x <= b.right; ++x) s += v.At(x, i);
  return s;
}

struct Window {
  std::int32_t pos;
  std::uint64_t sum;
};

// The window of n lines with the largest (or smallest) sum, later windows
// winning ties; its first line for sides 0 and 1, its last for 2 and 3. The
// box's far line (its last for sides 0 and 1, its first for 2 and 3) is
// never inside a window; only the first window, in a box of no more than n
// lines, holds fewer than n.
Window BestWindow(const MaskView& v, int side, const ImageRect& b, std::int32_t n, bool wantMax) {
  const bool across = side == 0 || side == 2;
  const std::int32_t lo = across ? b.left : b.top, hi = across ? b.right : b.bottom;
  const bool forward = side == 0 || side == 1;
  Window best{forward ? lo : hi, 0};
  if (n < 1 || hi < lo) return best;
  bool any = false;
  for (std::int32_t k = 0;; ++k) {
    std::int32_t s0, s1;
    if (forward) {
      s0 = lo + k;
      s1 = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{s0} + n, hi)) - 1;
    } else {
      s1 = hi - k;
      s0 = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{s1} - n, lo)) + 1;
    }
    // A shorter window past the first would sum fewer lines than its rivals.
    if (s0 > s1 || (k > 0 && s1 - s0 + 1 < n)) break;
    std::uint64_t sum = 0;
    for (std::int32_t i = s0; i <= s1; ++i) sum += LineSum(v, side, i, b);
    if (!any || (wantMax ? sum >= best.sum : sum <= best.sum)) best = Window{forward ? s0 : s1, sum};
    any = true;
  }
  return best;
}

ImageRect ClampWindowRect(std::int32_t centre, std::int32_t radius, std::int32_t lo, std::int32_t hi) {
  return ImageRect{std::max(lo, centre - radius), 0, std::min(hi, centre + radius), 0};
}

// Where line sums rise most into the frame, scanning the band from its
// side; past the band (for at most `limit` lines inside `outer`) the first
// bright line when the band held none.
Window FindFrameEdge(const MaskView& v, int side, const ImageRect& band, const ImageRect& outer, std::int32_t limit) {
  const bool across = side == 0 || side == 2;
  const bool down = side == 0 || side == 1;
  const std::int32_t first = across ? (down ? band.left : band.right) : (down ? band.top : band.bottom);
  const std::int32_t last = across ? (down ? band.right : band.left) : (down ? band.bottom : band.top);
  const std::int32_t step = down ? 1 : -1;
  const std::uint64_t extent = across ? static_cast<std::uint64_t>(band.bottom - band.top + 1)
                                      : static_cast<std::uint64_t>(band.right - band.left + 1);
  Window res{first, 0};
  std::uint64_t lastBright = 0, bestRise = 0;
  bool seen = false;
  for (std::int32_t i = first; down ? i <= last : i >= last; i += step) {
    const std::uint64_t s = LineSum(v, side, i, band);
    res.sum = std::max(res.sum, s);
    if (seen && s > lastBright && s - lastBright > bestRise) bestRise = s - lastBright, res.pos = i;
    if (s > 15 * extent) seen = true, lastBright = s;
  }
  if (seen) return res;
  const std::int32_t edge = across ? (down ? outer.right : outer.left) : (down ? outer.bottom : outer.top);
  std::int32_t i = last;
  for (std::int32_t k = 0; k < limit; ++k) {
    if (i == edge) break;
    i += step;
    const std::uint64_t s = LineSum(v, side, i, band);
    res.sum = std::max(res.sum, s);
    if (s > 15 * extent) return Window{i, res.sum};
  }
  return Window{i, res.sum};
}

// From 2 lines inside the box's edge inwards, the first row with enough
// mid-range, varied and bright values across the box.
std::int32_t FindContentLine(const MaskView& v, bool fromTop, const ImageRect& b) {
  const std::int32_t start = fromTop ? b.top + 2 : b.bottom - 2, step = fromTop ? 1 : -1;
  const std::int64_t len = b.right - b.left + 1;
  for (std::int32_t y = start; fromTop ? y <= b.bottom : y >= b.top; y += step) {
    std::int64_t n = 0, sum = 0;
    std::uint32_t lo = 255, hi = 0;
    for (std::int32_t x = b.left; x <= b.right; ++x) {
      const std::uint32_t m = v.At(x, y);
      if (m > 16 && m < 239) ++n, sum += m, lo = std::min(lo, m), hi = std::max(hi, m);
    }
    if (4 * n > 3 * len && n > 0 && hi - lo > 60 && sum > 96 * n) return y;
  }
  return start;
}

bool IsExposedFrame(const WorkingData& wd, const ImageRect& b, bool negative) {
  const std::uint32_t lo = negative ? 16 : 6, hi = negative ? 239 : 249;
  std::uint64_t count = 0, sum = 0;
  std::uint32_t mn = 255, mx = 0;
  for (std::int32_t y = b.top; y <= b.bottom; ++y)
    for (std::int32_t x = b.left; x <= b.right; ++x) {
      const std::uint32_t m = wd.Mask(x, y);
      sum += m;
      if (m >= lo && m <= hi) ++count, mn = std::min(mn, m), mx = std::max(mx, m);
    }
  const std::uint64_t area =
      static_cast<std::uint64_t>(b.right - b.left) * static_cast<std::uint64_t>(b.bottom - b.top);
  return count > 0 && mx - mn >= (negative ? 45u : 30u) && 6 * count >= area && sum >= (negative ? 18u : 10u) * area &&
         sum <= (negative ? 220u : 235u) * area;
}

// Pushes one frame (in working-image axes) with its kind.
bool PushFrame(WorkingData& wd, const ImageRect& f, std::uint8_t flags, bool negative, RegionList* out) {
  std::uint8_t kind = pixrec::ADK_COLOR;
  if (flags & pixrec::ADF_CLASSIFY) {
    for (std::int32_t y = f.top; y <= f.bottom; ++y)
      wd.first[static_cast<std::size_t>(y)] = f.left, wd.last[static_cast<std::size_t>(y)] = f.right;
    const int k =
        ClassifyRegion(wd.image.get(), wd.rowBytes(), wd.cw, wd.ch, f, wd.first.get(), wd.last.get(), negative);
    if (k < 0) return false;
    kind = static_cast<std::uint8_t>(k);
  }
  return out->Push(f, f, 0.0f, kind);
}

ImageRect Axes(const ImageRect& r, bool swap) { return swap ? ImageRect{r.top, r.left, r.bottom, r.right} : r; }

// One negative strip candidate (L, T, R, B) cut into frames.
bool SplitNegativeStrip(WorkingData& wd, const ImageRect& cand, std::uint8_t flags, RegionList* out) {
  const double p = wd.ppmm;
  const std::int32_t u = p >= 2.5 ? std::max(1, Cut(0.4 * p)) : 1;
  const std::int32_t v = RoundHalf(24 * p), f = RoundHalf(35.5 * p), a = RoundHalf(37.85 * p), g = a - f - 1;
  if (v < 1 || f < 1 || a < 1 || g < 0) return true;
  const bool swap = !(cand.right - cand.left < cand.bottom - cand.top);  // horizontal strips run along rows
  const MaskView view{wd, swap};
  const ImageRect c = Axes(cand, swap);
  // Across: the frame columns.
  std::int32_t c0 = BestWindow(view, 0, c, v, true).pos;
  std::int32_t c1 = std::min(c0 + v - 1, c.right);
  const ImageRect lb = ClampWindowRect(c0, u, c.left, c.right), rb = ClampWindowRect(c1, u, c.left, c.right);
  const Window le = FindFrameEdge(view, 0, ImageRect{lb.left, c.top, lb.right, c.bottom}, c, u);
  const Window re = FindFrameEdge(view, 2, ImageRect{rb.left, c.top, rb.right, c.bottom}, c, u);
  if (re.sum < le.sum)
    c1 = le.pos + v - 1, c0 = le.pos;
  else
    c0 = re.pos - v + 1, c1 = re.pos;
  c0 = std::max(c0, c.left), c1 = std::min(c1, c.right);
  if (c1 < c0) return true;
  // Along: the phase of the frames.
  ImageRect s{c0, c.top, c1, c.bottom};
  std::int32_t phase;
  if (std::int64_t{c.bottom} - c.top + 1 < std::int64_t{a} + 2 * g) {
    phase = BestWindow(view, 1, s, f, true).pos;
  } else {
    s.top = FindContentLine(view, true, s);
    s.bottom = FindContentLine(view, false, ImageRect{c0, c.top, c1, c.bottom});
    if (s.bottom < s.top || std::int64_t{s.bottom} - s.top + 1 < std::int64_t{a} + 2 * g) {
      if (s.bottom < s.top) s = ImageRect{c0, c.top, c1, c.bottom};
      phase = BestWindow(view, 1, s, f, true).pos;
    } else {
      const std::int32_t n = BestWindow(view, 1, ImageRect{s.left, s.top, s.right, s.bottom - g}, g, false).pos;
      const std::int32_t o = BestWindow(view, 3, ImageRect{s.left, s.top + g, s.right, s.bottom}, g, false).pos;
      phase = (c.bottom - o < n - c.top) ? n - f : o - g - f;
    }
  }
  std::int64_t first = phase - (std::int64_t{phase} - c.top) / a * a;
  while (first < c.top) first += a;
  while (first - a >= c.top) first -= a;
  for (std::int64_t st = first; st + f - 1 <= std::int64_t{c.bottom} + g; st += a) {
    const std::int32_t t0 = static_cast<std::int32_t>(std::max<std::int64_t>(st, c.top));
    const std::int32_t b0 = static_cast<std::int32_t>(std::min<std::int64_t>(st + f - 1, c.bottom));
    const ImageRect tb = ClampWindowRect(t0, u, c.top, c.bottom), bb = ClampWindowRect(b0, u, c.top, c.bottom);
    const Window te = FindFrameEdge(view, 1, ImageRect{c0, tb.left, c1, tb.right}, c, u);
    const Window be = FindFrameEdge(view, 3, ImageRect{c0, bb.left, c1, bb.right}, c, u);
    std::int32_t top, bottom;
    if (be.sum < te.sum)
      top = te.pos, bottom = te.pos + f - 1;
    else
      bottom = be.pos, top = be.pos - f + 1;
    top = std::max(top, c.top), bottom = std::min(bottom, c.bottom);
    if (bottom < top) continue;
    const ImageRect frame = Axes(ImageRect{c0, top, c1, bottom}, swap);
    if (IsExposedFrame(wd, frame, true) && !PushFrame(wd, frame, flags, true, out)) return false;
  }
  return true;
}

// Grows a box to w x h about its centre, held inside the working image.
ImageRect Recentre(const ImageRect& b, std::int64_t w, std::int64_t h, const WorkingData& wd) {
  ImageRect r{static_cast<std::int32_t>((std::int64_t{b.left} + b.right - w) / 2),
              static_cast<std::int32_t>((std::int64_t{b.top} + b.bottom - h) / 2),
              static_cast<std::int32_t>((std::int64_t{b.left} + b.right + w) / 2),
              static_cast<std::int32_t>((std::int64_t{b.top} + b.bottom + h) / 2)};
  r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
  r.right = std::min(r.right, wd.cw - 1), r.bottom = std::min(r.bottom, wd.ch - 1);
  return r;
}

}  // namespace

bool CutNegativeFrames(WorkingData& wd, const RegionList& candidates, std::uint8_t flags, RegionList* out) {
  const double p = wd.ppmm;
  const std::int64_t fs = RoundHalf(24 * p), fl = RoundHalf(35.5 * p), lo = RoundHalf(0.8 * 24 * p),
                     hi = RoundHalf(41.064 * p), lg = RoundHalf(0.8 * 35.5 * p);
  for (const RegionElement* e = candidates.head(); e != nullptr; e = e->next) {
    if (e->kind == pixrec::ADK_LINEART) continue;
    ImageRect b = RegionBox(*e);
    std::int64_t w = std::int64_t{b.right} - b.left + 1, h = std::int64_t{b.bottom} - b.top + 1;
    const std::int64_t shortSide = std::min(w, h), longSide = std::max(w, h);
    if (!(shortSide > lo && shortSide < hi && longSide > lg)) continue;
    const bool wShort = w <= h;
    bool grew = false;
    while ((wShort ? w : h) < fs || (wShort ? h : w) < fl) ++w, ++h, grew = true;
    if (grew) b = Recentre(b, w, h, wd);
    if (!SplitNegativeStrip(wd, b, flags, out)) return false;
  }
  return true;
}

bool FitPositiveSlides(WorkingData& wd, const RegionList& candidates, std::uint8_t flags, RegionList* out) {
  const double p = wd.ppmm;
  const std::int64_t P = RoundHalf(35.4 * p), M = RoundHalf(23.5 * p), V = RoundHalf(0.75 * 23.5 * p),
                     Q = RoundHalf(1.25 * 23.5 * p), U = RoundHalf(0.75 * 35.4 * p), W = RoundHalf(1.25 * 35.4 * p);
  const std::int32_t e = p >= 4 ? std::max(1, Cut(0.25 * p)) : 1;
  const std::int32_t s = RoundHalf(23.5 * p), lng = RoundHalf(35.4 * p);
  const std::int64_t D = Cut(0.8 * 23.5 * p), E = Cut(0.8 * 35.4 * p);
  const MaskView view{wd, false};
  for (const RegionElement* el = candidates.head(); el != nullptr; el = el->next) {
    ImageRect b = RegionBox(*el);
    std::int64_t w = std::int64_t{b.right} - b.left + 1, h = std::int64_t{b.bottom} - b.top + 1;
    if (!((V < w && U < h) || (V < h && U < w))) continue;
    const std::int64_t w0 = w, h0 = h;
    if (std::abs(w - h) < 10) {
      w = h = W;
    } else if (w < h) {
      if (w < M) w = Q;
      if (h < P) h = W;
    } else {
      if (w < P) w = W;
      if (h < M) h = Q;
    }
    if (w != w0 || h != h0) b = Recentre(b, w, h, wd);
    if (b.left < 0) b.right -= b.left, b.left = 0;
    if (b.top < 0) b.bottom -= b.top, b.top = 0;
    b.right = std::min(b.right, wd.cw - 1), b.bottom = std::min(b.bottom, wd.ch - 1);
    if (b.right < b.left || b.bottom < b.top || s < 1 || lng < 1) continue;
    const Window x0 = BestWindow(view, 0, b, s, true), y0 = BestWindow(view, 1, b, s, true);
    // The slide's short side lies along the rows when the columns sum higher.
    const bool shortAcross = y0.sum < x0.sum;
    ImageRect r = b;
    std::int64_t wx, wy;
    auto refinePair = [&](int sideA, int sideB, std::int32_t start, std::int32_t len, ImageRect& box) {
      const bool across = sideA == 0;
      const std::int32_t lim = across ? box.right : box.bottom;
      const std::int32_t end = std::min(start + len - 1, lim);
      const ImageRect ba = ClampWindowRect(start, e, across ? b.left : b.top, across ? b.right : b.bottom);
      const ImageRect bb = ClampWindowRect(end, e, across ? b.left : b.top, across ? b.right : b.bottom);
      const Window ea = FindFrameEdge(view, sideA,
                                      across ? ImageRect{ba.left, box.top, ba.right, box.bottom}
                                             : ImageRect{box.left, ba.left, box.right, ba.right},
                                      b, e);
      const Window eb = FindFrameEdge(view, sideB,
                                      across ? ImageRect{bb.left, box.top, bb.right, box.bottom}
                                             : ImageRect{box.left, bb.left, box.right, bb.right},
                                      b, e);
      (across ? box.left : box.top) = ea.pos;
      (across ? box.right : box.bottom) = eb.pos;
      return std::int64_t{end} - start + 1;
    };
    if (shortAcross) {
      wx = refinePair(0, 2, x0.pos, s, r);
      const std::int32_t y1 = BestWindow(view, 1, ImageRect{r.left, b.top, r.right, b.bottom}, lng, true).pos;
      wy = refinePair(1, 3, y1, lng, r);
    } else {
      wy = refinePair(1, 3, y0.pos, s, r);
      const std::int32_t x1 = BestWindow(view, 0, ImageRect{b.left, r.top, b.right, r.bottom}, lng, true).pos;
      wx = refinePair(0, 2, x1, lng, r);
    }
    if (r.right < r.left || r.bottom < r.top) continue;
    const bool sized = (D < wx && E < wy) || (D < wy && E < wx);
    if (sized && IsExposedFrame(wd, r, false) && !PushFrame(wd, r, flags, false, out)) return false;
  }
  return true;
}

}  // namespace pix
