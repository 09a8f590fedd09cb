// The strip kernel of the rotations by any angle: spans of output rows from
// the turned corners, positions stepped along each row, bilinear samples.
#include "scanner/imaging/core/rotate/rotate_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scanner/imaging/core/base/image_geometry.h"
#include "shared/image_process_info.h"

namespace pix {
namespace {

// Four corners P0..P3 of a turned rectangle of source lines, in single
// precision.
struct Quad {
  float x[4], y[4];
};

Quad TurnedLines(double lastColumn, double top, double bottom, const Turn& t) {
  const double xs[4] = {0, lastColumn, lastColumn, 0}, ys[4] = {top, top, bottom, bottom};
  Quad q;
  for (int i = 0; i < 4; ++i) {
    q.x[i] = static_cast<float>(xs[i] * t.cosA - ys[i] * t.sinA);
    q.y[i] = static_cast<float>(xs[i] * t.sinA + ys[i] * t.cosA);
  }
  return q;
}

constexpr double kFar = 1e15;  // beyond every box

std::int64_t Whole(double v) { return static_cast<std::int64_t>(std::clamp(v, -kFar, kFar)); }

// The columns of output row Y between the quad's edges: each edge's line
// is intersected with the row (a level edge, which only a 1-pixel-wide
// image has, gives none) and the two pairs of neighbouring edges bound it.
bool RowSpan(const Quad& q, float Y, std::int64_t* from, std::int64_t* to) {
  float e[4];
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) & 3;
    const float dy = q.y[j] - q.y[i];
    e[i] = dy == 0 ? std::numeric_limits<float>::quiet_NaN() : q.x[i] + (Y - q.y[i]) * ((q.x[j] - q.x[i]) / dy);
  }
  const float lo = std::fmax(std::fmin(e[0], e[1]), std::fmin(e[2], e[3]));
  const float hi = std::fmin(std::fmax(e[0], e[1]), std::fmax(e[2], e[3]));
  if (std::isnan(lo) || std::isnan(hi)) return false;
  *from = Whole(std::ceil(std::min(lo, hi)));
  *to = Whole(std::floor(std::max(lo, hi)));
  return *from <= *to;
}

void RowRange(const Quad& q, std::int64_t* from, std::int64_t* to) {
  const float lo = std::min({q.y[0], q.y[1], q.y[2], q.y[3]}), hi = std::max({q.y[0], q.y[1], q.y[2], q.y[3]});
  *from = Whole(std::ceil(lo));
  *to = Whole(std::floor(hi));
}

// One coordinate's whole part and fraction, stepped pixel to pixel.
template <Settle S>
inline void Step(float& f, std::int64_t& i, float by) {
  f += by;
  if (S == Settle::kTolerant) {
    if (f >= 0.999995 && f <= 1.000005) {
      f = 0;
      ++i;
      return;
    }
    if (f >= 1.000005) {
      f -= 1;
      ++i;
    }
    if (f < -0.000005) {
      f += 1;
      --i;
    } else if (f <= 0.000005) {
      f = 0;
    }
  } else {
    if (f >= 1) {
      f -= 1;
      ++i;
    }
    if (f < 0) {
      f += 1;
      --i;
    }
  }
}

// Where one output pixel samples: two lines, two columns and the weights.
struct Sample {
  const std::uint8_t* upper;
  const std::uint8_t* lower;
  std::int64_t c0, c1;
  float fx, fy;
};

// The lines of a position, or false when another band samples it: a
// position between two bands belongs to the later one, above the image to
// the first band, below it to the last.
class Owner {
 public:
  explicit Owner(const StripSource& s)
      : s_(s), last_(s.first + s.lines - 1), top_(s.first == 1), bottom_(last_ >= std::int64_t{s.height} - 1) {}

  bool Lines(std::int64_t iy, float& fy, const std::uint8_t*& upper, const std::uint8_t*& lower) const {
    if (iy < s_.first - 1) {
      if (!top_) return false;
      upper = lower = s_.carry;
      fy = 0;
      return true;
    }
    if (iy >= last_) {
      if (!(bottom_ || (iy == last_ && fy == 0))) return false;
      upper = lower = Line(last_);
      fy = 0;
      return true;
    }
    upper = Line(iy);
    lower = Line(iy + 1);
    return true;
  }

 private:
  const std::uint8_t* Line(std::int64_t y) const {
    return y < s_.first ? s_.carry : s_.band + (y - s_.first) * s_.step;
  }

  const StripSource& s_;
  std::int64_t last_;
  bool top_, bottom_;
};

template <int Kind, Settle S>
void TurnRows(const Turn& t, const StripSource& src, const StripTarget& dst) {
  const RotateBox& box = dst.box;
  if (box.width <= 0 || box.height <= 0) return;
  const float c = t.cosA, s = t.sinA;
  const double lastColumn = static_cast<double>(src.width) - 1;
  const Quad image = TurnedLines(lastColumn, 0, static_cast<double>(src.height) - 1, t);
  // The strip widened by a line each way, so that rounding in the stepping
  // cannot leave one of its positions unvisited.
  const Quad strip =
      TurnedLines(lastColumn, static_cast<double>(src.first) - 2, static_cast<double>(src.first) + src.lines, t);
  std::int64_t y0, y1, s0, s1;
  RowRange(image, &y0, &y1);
  RowRange(strip, &s0, &s1);
  y0 = std::max({y0, s0 - 1, -std::int64_t{box.offY}});
  y1 = std::min({y1, s1 + 1, std::int64_t{box.height} - 1 - box.offY});
  const std::int64_t xMin = -std::int64_t{box.offX}, xMax = std::int64_t{box.width} - 1 - box.offX;
  const std::int64_t lastX = std::int64_t{src.width} - 1;
  const Owner owner(src);
  for (std::int64_t Y = y0; Y <= y1; ++Y) {
    std::int64_t xa, xb, sa, sb;
    if (!RowSpan(image, static_cast<float>(Y), &xa, &xb)) continue;
    xa = std::max(xa, xMin);
    xb = std::min(xb, xMax);
    if (xa > xb || !RowSpan(strip, static_cast<float>(Y), &sa, &sb)) continue;
    sa = std::max(sa - 1, xa);
    sb = std::min(sb + 1, xb);
    if (sa > sb) continue;
    // The inverse mapping at the row's first pixel, then stepping.
    const float u = static_cast<float>(xa) * c + static_cast<float>(Y) * s;
    const float v = static_cast<float>(Y) * c - static_cast<float>(xa) * s;
    std::int64_t ix = static_cast<std::int64_t>(std::floor(u)), iy = static_cast<std::int64_t>(std::floor(v));
    float fx = u - static_cast<float>(ix), fy = v - static_cast<float>(iy);
    for (std::int64_t X = xa; X < sa; ++X) {
      Step<S>(fx, ix, c);
      Step<S>(fy, iy, -s);
    }
    std::uint8_t* row = dst.row0 + (Y + box.offY) * dst.step;
    for (std::int64_t X = sa; X <= sb; ++X) {
      Sample p;
      p.fy = fy;
      if (owner.Lines(iy, p.fy, p.upper, p.lower)) {
        p.fx = fx;
        p.c0 = ix;
        if (ix < 0) {
          p.c0 = 0;
          p.fx = 0;
        } else if (ix >= lastX) {
          p.c0 = lastX;
          p.fx = 0;
        }
        p.c1 = p.fx == 0 ? p.c0 : p.c0 + 1;
        const float w00 = (1 - p.fx) * (1 - p.fy), w01 = p.fx * (1 - p.fy), w10 = (1 - p.fx) * p.fy,
                    w11 = p.fx * p.fy;
        const std::int64_t out = X + box.offX;
        if (Kind == pixrec::PIXEL_BW) {
          const float sum = BitAt(p.upper, p.c0) * w00 + BitAt(p.upper, p.c1) * w01 + BitAt(p.lower, p.c0) * w10 +
                            BitAt(p.lower, p.c1) * w11;
          PutBitAt(row, out, sum >= 0.5f);
        } else {
          constexpr int kCh = Kind == pixrec::PIXEL_COLOR ? 3 : 1;
          for (int k = 0; k < kCh; ++k) {
            const float sum = p.upper[p.c0 * kCh + k] * w00 + p.upper[p.c1 * kCh + k] * w01 +
                              p.lower[p.c0 * kCh + k] * w10 + p.lower[p.c1 * kCh + k] * w11;
            row[out * kCh + k] = static_cast<std::uint8_t>(sum);
          }
        }
      }
      Step<S>(fx, ix, c);
      Step<S>(fy, iy, -s);
    }
  }
}

template <int Kind>
void TurnRowsOf(const Turn& t, Settle settle, const StripSource& src, const StripTarget& dst) {
  if (settle == Settle::kTolerant)
    TurnRows<Kind, Settle::kTolerant>(t, src, dst);
  else
    TurnRows<Kind, Settle::kStrict>(t, src, dst);
}

}  // namespace

void TurnStrip(std::uint8_t pixelType, const Turn& turn, Settle settle, const StripSource& source,
               const StripTarget& target) {
  switch (pixelType) {
    case pixrec::PIXEL_BW:
      TurnRowsOf<pixrec::PIXEL_BW>(turn, settle, source, target);
      break;
    case pixrec::PIXEL_GRAY:
      TurnRowsOf<pixrec::PIXEL_GRAY>(turn, settle, source, target);
      break;
    default:
      TurnRowsOf<pixrec::PIXEL_COLOR>(turn, settle, source, target);
  }
}

}  // namespace pix
