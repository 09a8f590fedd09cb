// Colour adjustment arithmetic. The same numbers reach the printer, so every
// step keeps the driver's precision: single-precision constants, products in
// double precision, truncation toward zero, single precision only where a
// value is kept as single (the brightness factor, the tone factors, the hue).
#include "printer/inkcolor/core/color_adjuster.h"

#include <algorithm>

namespace inkcolor {
namespace {

constexpr float kInv255f = 1.0f / 255.0f;  // 0.003921568859368563
constexpr double kInv255d = 1.0 / 255.0;
constexpr float kInv46f = 1.0f / 46.0f;  // 0.021739130839705467
constexpr float kBrightnessStep = 0.025f;
constexpr float kContrastStep = 0.6f;
constexpr float kContrastHead = 0.2f;
constexpr float kSaturationStep = 0.01f;
constexpr float kSaturationScale = 128.0f;
constexpr float kToneFactorStep = 0.008f;
constexpr float kRedFactorBase = 0.6f;
constexpr float kBlueFactorBase = 1.4f;
constexpr float kDarkness = 5.0f;
constexpr float kOne = 1.0f;
constexpr float kSextants = 6.0f;

// A value in 0..255 after truncation; anything outside is held at the ends
// (the formulas stay inside; this only keeps the conversion defined).
std::uint8_t TruncByte(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return static_cast<std::uint8_t>(static_cast<int>(v));
}

// 255 (1 - (1 - x) / (1 + k x)): the brightness lift of a level x.
std::uint8_t Lift(double x, float k) { return TruncByte(255.0 * (1.0 - (1.0 - x) / (1.0 + static_cast<double>(k) * x))); }

}  // namespace

int AdjustmentValue(int value, int limit) {
  int v = value & 0xFF;
  if (v >= 128) v -= 256;
  return std::clamp(v, -limit, limit);
}

ColorAdjuster::ColorAdjuster() {
  for (int i = 0; i < 256; ++i) brightness_[i] = contrast_[i] = static_cast<std::uint8_t>(i);
  SetUpTone();
}

void ColorAdjuster::BuildBrightnessCurve(int value) {
  if (value > 0) {
    const float k = static_cast<float>(value * static_cast<double>(kBrightnessStep));
    for (int i = 0; i < 256; ++i) brightness_[i] = Lift(i * static_cast<double>(kInv255f), k);
  } else {
    // Darkening mirrors the lift through the white end.
    const float k = static_cast<float>(-value * static_cast<double>(kBrightnessStep));
    for (int i = 0; i < 256; ++i)
      brightness_[i] = static_cast<std::uint8_t>(255 - Lift((255 - i) * static_cast<double>(kInv255f), k));
  }
}

void ColorAdjuster::BuildContrastCurve(int value) {
  if (value > 0) {
    const int lo = static_cast<int>(value * static_cast<double>(kContrastStep));
    const int hi = 255 - lo;
    for (int i = 0; i < 256; ++i) {
      if (i < lo)
        contrast_[i] = 0;
      else if (i >= hi)
        contrast_[i] = 255;
      else
        contrast_[i] = TruncByte(static_cast<double>(i - lo) / static_cast<double>(hi - lo) * 255.0);
    }
    return;
  }
  // Lower contrast narrows the middle range but keeps both ends: the head
  // and the tail are drawn back to 0 and 255 by straight pieces.
  const int d = static_cast<int>(-value * static_cast<double>(kContrastStep));
  const int span = 255 - 2 * d;
  for (int i = 5; i <= 209; ++i) contrast_[i] = TruncByte(span * i * kInv255d + d);
  const int at209 = contrast_[209];
  for (int i = 210; i <= 255; ++i)
    contrast_[i] = TruncByte(at209 + (255 - at209) * (i - 209) * static_cast<double>(kInv46f));
  const int at5 = contrast_[5];
  for (int i = 0; i <= 4; ++i) contrast_[i] = TruncByte(at5 * i * static_cast<double>(kContrastHead));
}

void ColorAdjuster::SetUpTone() {
  for (int t = 0; t <= 100; ++t) {
    const double step = static_cast<double>(kToneFactorStep) * t;
    redFactor_[t] = static_cast<float>(static_cast<double>(kRedFactorBase) + step);
    blueFactor_[t] = static_cast<float>(static_cast<double>(kBlueFactorBase) - step);
  }
}

void ColorAdjuster::AdjustSaturation(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue, int saturation) const {
  if (saturation == 0) return;
  const int k = static_cast<int>(saturation * static_cast<double>(kSaturationStep) * static_cast<double>(kSaturationScale));
  const int r = red, g = green, b = blue;
  const int mx = std::max({r, g, b});
  const int mn = std::min({r, g, b});
  const int sum = mx + mn;
  const int range = mx - mn;

  float h = 0.0f;
  if (range != 0) {
    int base, d;
    if (r >= g && b <= r) {
      base = 0;
      d = g - b;
    } else if (r < g && b <= g) {
      base = 2;
      d = b - r;
    } else {
      base = 4;
      d = r - g;
    }
    h = static_cast<float>(static_cast<double>(d) / range + base);
  }

  int newRange;
  if (k < 0) {
    newRange = ((k + 128) * range) >> 7;
  } else {
    newRange = k == 128 ? sum : (range * 128) / (128 - k);
    newRange = std::min(newRange, sum > 255 ? 510 - sum : sum);
  }

  if (sum == 0) {
    red = green = blue = 0;
    return;
  }
  if (newRange == 0) {
    red = green = blue = static_cast<std::uint8_t>(sum >> 1);
    return;
  }
  const std::uint8_t newMax = static_cast<std::uint8_t>((sum + newRange) >> 1);
  const std::uint8_t newMin = static_cast<std::uint8_t>(sum - newMax);
  if (h < 0.0f) h = static_cast<float>(static_cast<double>(h) + kSextants);
  if (h > kSextants) h = static_cast<float>(static_cast<double>(h) - kSextants);
  const int sector = static_cast<int>(h);
  const float frac = static_cast<float>(static_cast<double>(h) - sector);
  int x = static_cast<int>(newRange * static_cast<double>(frac)) & 0xFF;
  if (sector % 2 == 1) x = newRange - x;
  const std::uint8_t mid = static_cast<std::uint8_t>(newMin + x);
  switch (sector) {
    case 1: red = mid, green = newMax, blue = newMin; break;
    case 2: red = newMin, green = newMax, blue = mid; break;
    case 3: red = newMin, green = mid, blue = newMax; break;
    case 4: red = mid, green = newMin, blue = newMax; break;
    case 5: red = newMax, green = newMin, blue = mid; break;
    default: red = newMax, green = mid, blue = newMin; break;  // 0 and 6
  }
}

void ColorAdjuster::AdjustTone(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue, int toneIndex) const {
  if (toneIndex == kToneNeutral) return;
  // Dark colours shift most: w runs from 0 at white to 125/126 at black.
  const int mn = std::min({red, green, blue});
  const double s = static_cast<double>(kOne) - mn * static_cast<double>(kInv255f);
  const double p = static_cast<double>(kDarkness) * s;
  const double w = static_cast<double>(kOne) - static_cast<double>(kOne) / (p * p * p + static_cast<double>(kOne));
  red = TruncByte((1.0 - w * (1.0 - static_cast<double>(redFactor_[toneIndex]))) * red);
  blue = TruncByte((1.0 - w * (1.0 - static_cast<double>(blueFactor_[toneIndex]))) * blue);
}

}  // namespace inkcolor
