// Colour balance, HLS to RGB, colour adjust and brightness/contrast.
#include "scanner/tonegrid/core/color_makers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tonegrid {
namespace {

constexpr double kFullTurn = 6.2831852;

struct Balance {
  int shadow, midtone, highlight;
};

// Records are held to 0..255: out-of-range levels would stretch past the
// table's ends.
Balance Clamped(const ToneBalanceRecord& r) {
  return {std::clamp<int>(r.shadow, 0, 255), std::clamp<int>(r.midtone, 0, 255),
          std::clamp<int>(r.highlight, 0, 255)};
}

// Entries 0..lo to 0, max - hi..max to max, a straight line between.
void Stretch(std::uint16_t* t, std::uint32_t max, std::uint32_t lo, std::uint32_t hi) {
  // lo + hi stays at most max - 1, so the ramp has at least one step.
  if (hi > max - 1) hi = max - 1;
  // Cannot underflow, since hi is at most max - 1 here. With max 255, lo 200 and hi 100, lo drops
  // to 154 and the ramp is one step long.
  if (lo + hi >= max) lo = max - hi - 1;
  // With max 255, lo 20 and hi 35 the slope is 255 / 200 = 1.275, so entry 120 becomes 127.5
  // before it is stored.
  const float k = static_cast<float>(static_cast<double>(max) / (max - hi - lo));
  for (std::uint32_t i = 0; i <= max; ++i) {
    if (i <= lo)
      t[i] = 0;
    else if (i >= max - hi)
      t[i] = static_cast<std::uint16_t>(max);
    else
      t[i] = ClampEntry(static_cast<float>(i - lo) * k, max);
  }
}

// Bends the table's present values by a power. A positive d gives an exponent below 1 and
// brightens, a negative d uses the reciprocal: d = 100 gives 0.5 and d = -100 gives 2.
void Midtone(std::uint16_t* t, std::uint32_t max, int d) {
  const double y = std::abs(d) * 0.01;
  float g = static_cast<float>(1 - 0.68137 * y + 0.19771 * y * y - 0.01634 * y * y * y);
  if (d < 0) g = 1 / g;
  const std::uint32_t q = max >> 3;
  const double mm = max;
  // The power curve's value at an eighth of the range, where the cubic below has to meet it.
  const float k = static_cast<float>(std::pow(q / mm, static_cast<double>(g)) * mm);
  for (std::uint32_t i = 0; i <= max; ++i) {
    const double x = t[i] / mm;
    // For strong lifts a cubic replaces the power curve near black, where an exponent below 1 is
    // very steep. At x = 1/8 the cubic is about 0.125, so after scaling it joins the curve at k.
    if (d >= 51 && t[i] < q)
      t[i] = ClampEntry((1.4 * x - 2.3375 * x * x - 6.7734 * x * x * x) * mm / q * k, max);
    else
      t[i] = ClampEntry(std::pow(x, static_cast<double>(g)) * mm, max);
  }
}

// Rises from m1 to m2 over the first 60 degrees, holds to 180, falls back by 240 and then stays at
// m1. One turn is added or removed at most, so h must lie within a turn of the range.
double HlsValue(double m1, double m2, double h) {
  if (h > kFullTurn) h -= kFullTurn;
  if (h < 0) h += kFullTurn;
  if (h < 1.0471975333) return m1 + (m2 - m1) * h * 0.9549296748407161;
  if (h < 3.1415926) return m2;
  if (h < 4.188790133333) return m1 + (m2 - m1) * (4.188790133333 - h) * 0.9549296748407161;
  return m1;
}

std::int32_t ToLevel(double v, std::uint32_t top) {
  const double x = v * top;
  if (x > top) return static_cast<std::int32_t>(top);
  // The negated test sends NaN to 0 as well as negative values. The conversion below truncates.
  if (!(x >= 0)) return 0;
  return static_cast<std::int32_t>(x);
}

}  // namespace

void MakeColorBalanceTable(TableSet& set, const ToneBalanceRecord& rr, const ToneBalanceRecord& gr,
                           const ToneBalanceRecord& br) {
  const std::uint32_t max = set.max;
  const Balance b[3] = {Clamped(rr), Clamped(gr), Clamped(br)};
  // Identity comes first because a channel without a stretch keeps these entries, and Midtone
  // reads them.
  for (int c = 0; c < 3; ++c) FillIdentity(set.Table(kBalance + c), set.entries);
  // The highest shadow and the lowest highlight are the references, so the differences below are
  // not negative. Shadows 10, 20 and 15 at max 255 give lo = 10, 0 and 5.
  const int shadow = std::max({b[0].shadow, b[1].shadow, b[2].shadow});
  const int highlight = std::min({b[0].highlight, b[1].highlight, b[2].highlight});
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t lo = static_cast<std::uint32_t>(shadow - b[c].shadow) * max / 255;
    const std::uint32_t hi = static_cast<std::uint32_t>(b[c].highlight - highlight) * max / 255;
    if (lo != 0 || hi != 0) Stretch(set.Table(kBalance + c), max, lo, hi);
  }
  const int lowMid = std::min({b[0].midtone, b[1].midtone, b[2].midtone});
  const int highMid = std::max({b[0].midtone, b[1].midtone, b[2].midtone});
  // Halfway between the extremes, not the average: midtones 100, 110 and 140 give 120, and so d =
  // -20, -10 and 20.
  const int mid = (lowMid + highMid) / 2;
  for (int c = 0; c < 3; ++c) {
    const int d = b[c].midtone - mid;
    if (d != 0) Midtone(set.Table(kBalance + c), max, d);
  }
}

bool HLStoRGB(double hue, double lightness, double saturation, std::int32_t bits, Rgb32* out) {
  if (bits < 1 || bits > 16) return false;
  const std::uint32_t top = static_cast<std::uint16_t>((1u << bits) - 1);
  // Without saturation the hue has no effect, and all three channels take the lightness.
  if (std::fabs(saturation) < 0.00001) {
    const std::int32_t v = ToLevel(lightness, top);
    *out = {v, v, v};
    return true;
  }
  const double m2 =
      lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
  const double m1 = 2 * lightness - m2;
  constexpr double kThird = 2.094395066666667;
  out->r = ToLevel(HlsValue(m1, m2, hue + kThird), top);
  out->g = ToLevel(HlsValue(m1, m2, hue), top);
  out->b = ToLevel(HlsValue(m1, m2, hue - kThird), top);
  return true;
}

// Adds the colour's distance from mid-level to the index. Lightness 0.5 without saturation at
// depth 8 gives 127 per channel, equal to half of 255, so the tables are identity.
void MakeColorAdjustTable(TableSet& set, double hue, double lightness, double saturation) {
  Rgb32 rgb{0, 0, 0};
  HLStoRGB(hue, lightness, saturation, set.depth, &rgb);
  const std::int64_t half = set.max >> 1;
  const std::int32_t offset[3] = {rgb.r, rgb.g, rgb.b};
  for (int c = 0; c < 3; ++c) {
    std::uint16_t* t = set.Table(kAdjust + c);
    for (std::uint32_t i = 0; i <= set.max; ++i)
      t[i] = static_cast<std::uint16_t>(
          std::clamp<std::int64_t>(static_cast<std::int64_t>(i) + offset[c] - half, 0, set.max));
  }
}

void MakeBrightContrastTable(TableSet& set, double brightness, double contrast) {
  std::uint16_t* t = set.Table(kBrightContrast);
  const std::uint32_t max = set.max;
  const double mm = max;
  if (!(brightness >= -100 && brightness <= 100 && contrast >= -100 && contrast <= 100)) {
    FillIdentity(t, set.entries);
    return;
  }
  const double level = (brightness / 255 + 0.5) * mm + 0.5;
  // The slope below would divide by zero at contrast 100, so this end is a hard step. With
  // brightness 0 and max 255 it switches to max at entry 128.
  if (contrast >= 99.9999999) {
    const std::uint32_t threshold = static_cast<std::uint16_t>(level);
    for (std::uint32_t i = 0; i <= max; ++i) t[i] = i < threshold ? 0 : static_cast<std::uint16_t>(max);
    return;
  }
  // At the other end the slope is zero, and the whole table takes one level.
  if (contrast <= -99.9999999) {
    const std::uint16_t v = ClampEntry(level, max);
    for (std::uint32_t i = 0; i <= max; ++i) t[i] = v;
    return;
  }
  double s, o;
  // For positive contrast the brightness shift is multiplied by the slope, otherwise it is added
  // after it. Contrast 50 at max 255 and brightness 0 gives s = 2 and o = -127.5, so entry 100
  // becomes 73.
  if (contrast > 0) {
    s = 1 / (1 - contrast / 100);
    o = mm * ((1 - s) / 2 + s * brightness / 255);
  } else {
    s = 1 + contrast / 100;
    o = mm * (brightness / 255 + (1 - s) / 2);
  }
  for (std::uint32_t i = 0; i <= max; ++i) t[i] = ClampEntry(o + s * i + 0.5, max);
}

}  // namespace tonegrid
