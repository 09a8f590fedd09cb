// Chroma presets and the flavor table.
#include "scanner/tonegrid/core/chroma_flavor.h"

#include <algorithm>
#include <cmath>

namespace tonegrid {
namespace {

// Rounded up from 1/255: 255 times this is about 1.0000001, so a full-scale product lands just
// above max before it is clamped.
constexpr double kOver255 = 0.003921569;

// Entry e of a table in table units through an 8-bit curve P, interpolated.
std::uint16_t ThroughCurve(const std::uint8_t* p, std::uint32_t e, std::uint32_t max) {
  // Maps 0..max to 0..255. With max 65535 one curve step is 257 entries, so entry 32768 gives
  // about 127.502 and blends points 127 and 128 almost equally.
  const double pos = static_cast<double>(e) * 255 / max;
  const int j = static_cast<int>(pos);
  const float f = static_cast<float>(pos - j);
  // The threshold also guards the array: at e = max the position is exactly 255 and f is 0, so
  // p[256] is not read.
  if (f >= 0.001f) return ClampEntry(max * ((1.0 - f) * p[j] + f * p[j + 1]) * kOver255, max);
  return static_cast<std::uint16_t>(max * p[j] / 255);
}

// The exponent is 1 / strength, so a strength above 1 brightens: at strength 2 a quarter of the
// range becomes half. The ends 0 and max stay in place.
void GammaCurve(std::uint16_t* t, std::uint32_t max, double strength) {
  for (std::uint32_t i = 0; i <= max; ++i)
    t[i] = ClampEntry(std::pow(static_cast<double>(i) / max, 1 / strength) * max, max);
}

// Bends the values already in the table, where GammaCurve starts from the index.
void ApplyGamma(std::uint16_t* t, std::uint32_t max, double strength) {
  for (std::uint32_t i = 0; i <= max; ++i)
    t[i] = ClampEntry(std::pow(static_cast<double>(t[i]) / max, 1 / strength) * max, max);
}

// Low and high 8-bit limits of the R, G, B map histograms (0.5 % cut).
struct Limits {
  int low, high;
};

Limits HistogramLimits(const TableSet& set) {
  // The count of the first histogram sets the cut for all three, which presumes that they cover
  // equally many pixels.
  std::uint64_t total = 0;
  for (std::uint32_t count : set.mapHistogram[0]) total += count;
  // Without counts the limits are the ends of the range.
  if (total == 0) return {0, 255};
  // Truncated, so fewer than 200 counts give n = 0. The first test then succeeds at once in both
  // directions, and the limits become 1 and 254.
  const std::uint64_t n = static_cast<std::uint64_t>(total * 0.005);
  // Start values outside 0..255, so that the first channel's limits replace them.
  Limits out{256, -1};
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t* h = set.mapHistogram[c];
    std::uint64_t sum = 0;
    int low = 256;
    for (int i = 0; i < 256; ++i)
      if ((sum += h[i]) >= n) {
        // One past the level that reached the cut, so the low limit can be 256; likewise the high
        // limit can be -1, which MakeFlavorTable raises to 0.
        low = i + 1;
        break;
      }
    sum = 0;
    int high = -1;
    for (int i = 255; i >= 0; --i)
      if ((sum += h[i]) >= n) {
        high = i - 1;
        break;
      }
    // The widest range over the channels is kept, because one flavor table serves all of them.
    out.low = std::min(out.low, low);
    out.high = std::max(out.high, high);
  }
  return out;
}

struct Shape {
  double l, h, d;  // input limits and their distance, table units
  double a, v;     // output values at l and h
};

// Knots (x, y) of the piecewise-linear types 8..16, in 0..1.
struct Knots {
  int count;
  double x[4], y[4];
};

// Valid for types 8..16, since the type indexes the arrays. Types 8 to 10 lower the middle, 14 to
// 16 raise it, and 11 to 13 lower the quarter point and raise the three-quarter point for a
// steeper middle.
Knots KnotsOf(int type) {
  static const double kMid[] = {0.391, 0.273, 0.121};   // types 8, 9, 10
  static const double kHigh[] = {0.609, 0.727, 0.883};  // types 14, 15, 16
  static const double kU[] = {0.195, 0.137, 0.09};      // types 11, 12, 13
  static const double kW[] = {0.805, 0.863, 0.91};
  if (type >= 11 && type <= 13) return {4, {0, 0.25, 0.75, 1}, {0, kU[type - 11], kW[type - 11], 1}};
  const double y = type <= 10 ? kMid[type - 8] : kHigh[type - 14];
  return {3, {0, 0.5, 1, 0}, {0, y, 1, 0}};
}

// Computes the entries from their index and discards what the table held. With max 255, l = 51, h
// = 204, a = 0 and v = 255, entry 102 becomes 51 * 255 / 153 = 85.
void Rebuild(std::uint16_t* t, std::uint32_t max, const Shape& s, bool flatEnds) {
  const double mm = max;
  for (std::uint32_t i = 0; i <= max; ++i) {
    const double x = i;
    double y;
    if (x < s.l)
      y = flatEnds ? 0 : (s.l == 0 ? x : x * s.a / s.l);
    else if (x <= s.h)
      y = (x - s.l) * (s.v - s.a) / s.d + s.a;
    else
      y = flatEnds ? mm : (s.h == mm ? x - s.h : (mm - s.v) / (mm - s.h) * (x - s.h)) + s.v;
    t[i] = ClampEntry(y, max);
  }
}

// Knot coordinates scaled by max + 1 stay 32-bit: at depth 16 the last
// knot is 65,536.
void ThroughKnots(std::uint16_t* t, std::uint32_t max, const Knots& k) {
  std::int64_t x[4], y[4];
  for (int c = 0; c < k.count; ++c) {
    // Scaling by max + 1 puts the last knot one past max, so entry max still falls inside the last
    // segment. For type 8 at max 255 the middle knot is (128, 100), and a value of 64 becomes 50.
    x[c] = static_cast<std::int64_t>(k.x[c] * (max + 1.0));
    y[c] = static_cast<std::int64_t>(k.y[c] * (max + 1.0));
  }
  for (std::uint32_t i = 0; i <= max; ++i) {
    const std::int64_t e = t[i];
    for (int c = 1; c < k.count; ++c) {
      if (e >= x[c - 1] && e < x[c]) {
        t[i] = ClampEntry(static_cast<double>(e - x[c - 1]) * (y[c] - y[c - 1]) / (x[c] - x[c - 1]) + y[c - 1],
                          max);
        break;
      }
    }
  }
}

Shape ShapeOf(int type, double l, double h, std::uint32_t max) {
  const double mm = max, d = h - l;
  // The output at the low limit lies five 8-bit levels below it, converted to table units and held
  // at 0.
  const double a0 = std::max(0.0, l - static_cast<double>(5 * max / 255));
  const double a3 = std::max(0.0, std::trunc(l - 0.1 * d));
  const double v3 = std::min(mm, std::trunc(h + 0.15 * d));
  switch (type) {
    case 1: return {l, h, d, a0, std::min(mm, h + d)};
    case 2: return {l, h, d, 0, mm};
    // Type 4 ignores the measured limits and sets its own 30 table entries from either end. With
    // max 255, w is 195, a is 10 and v is 254.
    case 4: {
      const double w = mm - 60;
      return {30, mm - 30, w, std::max(0.0, std::trunc(30 - 0.1 * w)), std::min(mm, std::trunc(mm - 30 + 0.15 * w))};
    }
    case 3:
    case 5:
    case 6:
    case 7: return {l, h, d, a3, v3};
    default: return {l, h, d, a0, std::min(mm, std::trunc(h + 0.1 * d))};
  }
}

}  // namespace

void ChromaPresetTable(int preset, int channel, std::uint8_t out[256]) {
  const ChromaPreset& p = ChromaPresetAt(preset);
  for (int v = 0; v < 256; ++v)
    out[v] = static_cast<std::uint8_t>(channel == 3 && v < p.headCount ? p.head[v]
                                                                        : std::max(0, v - p.shift[channel]));
}

void MakeChromaTable(TableSet& set, std::int32_t preset) {
  if (preset < 1 || preset >= kChromaPresets) preset = 0;
  const std::uint32_t max = set.max;
  for (int c = 0; c < 4; ++c) {
    std::uint8_t p[256];
    ChromaPresetTable(preset, c, p);
    std::uint16_t* t = set.Table(kChroma + c);
    // At depth 8 the preset needs no scaling; deeper tables interpolate between its 256 points.
    if (set.depth == 8) {
      for (int i = 0; i < 256; ++i) t[i] = p[i];
      continue;
    }
    for (std::uint32_t i = 0; i <= max; ++i) {
      const long double pos = static_cast<long double>(i) * 255 / max;
      const std::uint32_t j = static_cast<std::uint32_t>(pos);
      const float f = static_cast<float>(pos - j);
      if (f >= 0.001f) {
        const double mix = (1.0 - f) * p[j] + static_cast<double>(f) * p[j + 1];
        // The two products are the same in exact arithmetic but may round differently, so merging
        // them could change entries.
        t[i] = ClampEntry(c == 0 ? max * mix * kOver255 : mix * max * kOver255, max);
      } else {
        t[i] = static_cast<std::uint16_t>(p[j] * max / 255);
      }
    }
  }
}

void MakeFlavorTable(TableSet& set, std::int32_t type, double strength) {
  // Written as a negation so that NaN is refused too.
  if (!(strength > 0)) return;
  const std::uint32_t max = set.max;
  std::uint16_t* t = set.Table(kFlavor);
  // This curve is the final result for types outside 1..16 and when a check below returns early.
  GammaCurve(t, max, strength);
  if (type < 1 || type > 16) return;
  const Limits lim = HistogramLimits(set);
  const double l = static_cast<double>(static_cast<std::uint32_t>(std::max(lim.low, 0)) * max / 255);
  const double h = static_cast<double>(static_cast<std::uint32_t>(std::max(lim.high, 0)) * max / 255);
  // Keeps the distance that Rebuild divides by at 1 or more for the types that use the measured
  // limits.
  if (h - l < 1) return;
  const Shape s = ShapeOf(type, l, h, max);
  if (s.v - s.a < 1) return;
  Rebuild(t, max, s, type == 4);
  if (type >= 5 && type <= 7) {
    const std::uint8_t* curve = FlavorCurve(type - 5);
    for (std::uint32_t i = 0; i <= max; ++i) t[i] = ThroughCurve(curve, t[i], max);
  } else if (type >= 8) {
    ThroughKnots(t, max, KnotsOf(type));
  }
  // Rebuild dropped the first gamma curve, so the strength is applied here to the reshaped values.
  ApplyGamma(t, max, strength);
}

}  // namespace tonegrid
