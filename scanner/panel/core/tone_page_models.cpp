// The tone pages' rules without windows.
#include "scanner/panel/core/tone_page_models.h"

#include <algorithm>
#include <cmath>

#include "scanner/panel/core/frame_geometry.h"
#include "shared/ieee_rounding.h"

namespace panel {
namespace {

// Converts pointer positions to tone values and back to marker places, scales histograms and edits
// curve points. The free functions keep no state. CurveEditor works directly on the caller's
// record: Press selects a point, Drag moves it or builds a preview without it, and Release makes
// that removal final. ChangeThrottle holds changes back until the next tick or the end of the
// drag.
constexpr int kSpacing = 5;  // the fewest levels between two curve points
constexpr double kWheelRadius = 50.0;

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

// Seven pixels come off each end. With left 0, right 214 and factor 200, x 107 gives 100 * 200 /
// 200 - 100 = 0. Factor 201 reaches 101 at the right end, which the clamp brings to 100.
int BarDragValue(int x, int left, int right, int factor) {
  const int inner = right - left - 14;
  if (inner <= 0) return -100;
  return Clamp((x - left - 7) * factor / inner - 100, -100, 100);
}

int ThresholdDragValue(int x, int left, int right) {
  const int inner = right - left - 14;
  if (inner <= 0) return 1;
  const int v = (x - left - 7) * 256 / inner;
  return v >= 256 ? 255 : (v <= 0 ? 1 : v);
}

int LevelDragValue(int x, int left, int right) {
  const int inner = right - left - 14;
  return inner <= 0 ? 0 : (x - left - 7) * 256 / inner;
}

int MarkerTipX(int width, double value, double minimum, double maximum, int origin) {
  if (maximum <= minimum) return origin + 2;
  return static_cast<int>((width - 4) * (value - minimum) / (maximum - minimum)) + origin + 2;
}

// Column width - 2 gives exactly `end`, and the last column lies one step past it, so the result
// is clamped to a byte. For width 102 from 0 to 200, column 50 gives 100.
bool GradientComponent(int j, int width, int start, int end, int* out) {
  if (width <= 2 || j < 1 || j >= width) return false;
  *out = start + j * (end - start) / (width - 2);
  *out = Clamp(*out, 0, 255);
  return true;
}

// The scale is logarithmic with gamma 1 in the middle, and larger gammas lie further left. For
// tips 0 and 100, gamma 1 gives 50 and gamma 10 gives 0.
int GammaMarkerX(int xl, int xh, double gamma) {
  if (!(gamma > 0)) gamma = 1.0;
  return xh - static_cast<int>((std::log(gamma) / 4.6 + 0.5) * (xh - xl));
}

int GammaFromDrag(int x, int xl, int xh) {
  if (xh == xl) return 100;
  const double t = static_cast<double>(xh - x) / (xh - xl);
  const double gamma = std::exp((t - 0.5) * 4.6);
  // At xl the exponent is 2.3, which gives 997 and is clamped to 990; the midpoint gives 100.
  return Clamp(static_cast<int>(gamma * 100), 10, 990);
}

void HistogramTails(const std::uint64_t counts[256], int* low, int* high) {
  std::uint64_t total = 0;
  for (int i = 0; i < 256; ++i) total += counts[i];
  // With 1000 counts the limit is 20, so a tail ends at the level that brings its sum to 21 or
  // more. An empty histogram never exceeds 0 and keeps 0 and 255.
  const std::uint64_t limit = total / 50;
  *low = 0;
  std::uint64_t run = 0;
  for (int i = 0; i < 255; ++i)
    if ((run += counts[i]) > limit) {
      *low = i;
      break;
    }
  *high = 255;
  run = 0;
  for (int i = 255; i >= 2; --i)
    if ((run += counts[i]) > limit) {
      *high = i;
      break;
    }
}

int HistogramBars::Top(std::uint32_t count, int top, int bottom) const {
  const fp::DoubleRounding ieee;  // a height just under a whole pixel must stay under it
  const double height = scale * count;
  if (height >= bottom - top) return top;
  return bottom - static_cast<int>(height);
}

HistogramBars LayOutHistogram(const std::uint32_t counts[256], int left, int top, int right, int bottom) {
  const fp::DoubleRounding ieee;
  HistogramBars bars;
  const auto [lo, hi] = std::minmax_element(counts, counts + 256);
  const double m = *lo, big = *hi;
  const double g = std::max((big - m) * 0.1, 1.0);
  int buckets[11] = {};
  // Levels are sorted into tenths of the range between the smallest and largest count; the largest
  // itself lands in bucket 10 once the range is at least 10.
  for (int i = 0; i < 256; ++i) ++buckets[std::min(10, static_cast<int>((counts[i] - m) / g))];
  int n = 0, sum = 0;
  // Bucket 10 is left out, so a few spikes do not flatten the rest. The search stops at the bucket
  // where more than 30 levels have been met.
  for (int b = 9; b >= 0; --b)
    if ((sum += buckets[b]) > 30) {
      n = b;
      break;
    }
  bars.xStep = (right - left) / 256.0;
  bars.penWidth = static_cast<int>(bars.xStep) + 1;
  // Counts up to the top of bucket n fill the height, and Top cuts off taller bars. With minimum
  // 0, g 100 and n 2, a count of 300 is full height. If that already fits, the scale stays 1.
  if (big != 0 && m + static_cast<int>(g * (n + 1)) >= bottom - top)
    bars.scale = (bottom - top) / (g * (n + 1) + m);
  return bars;
}

void CurveEditor::Press(int x, int y) {
  ToneCurveRecord& c = *curve_;
  const int n = c.pointCount;
  x = Clamp(x, 0, 255), y = Clamp(y, 0, 255);
  removing_ = false;
  int s = -1;
  if (x <= c.points[0].x + kSpacing) {
    s = 0;
  } else if (x >= c.points[n - 1].x - kSpacing) {
    s = n - 1;
  } else {
    for (int j = 0; j < n && s < 0; ++j)
      if (std::abs(c.points[j].x - x) < kSpacing) s = j;
  }
  if (s < 0) {
    int k = 0;
    while (k < n && c.points[k].x <= x) ++k;
    // A full curve takes no new point, so the neighbour on the right moves instead, or the one
    // before the last so that the end point stays put.
    if (n == kToneCurveMaxPoints) {
      s = k == n - 1 ? n - 2 : k;
    } else {
      // Copying from the end keeps points from being overwritten. With x at 0, 100 and 255, a
      // press at 50 inserts at index 1.
      for (int j = n; j > k; --j) c.points[j] = c.points[j - 1];
      c.pointCount = static_cast<std::uint16_t>(n + 1);
      s = k;
    }
  }
  c.points[s] = {x, y};
  selected_ = s;
}

bool CurveEditor::Drag(int x, int y) {
  ToneCurveRecord& c = *curve_;
  const int n = c.pointCount, s = selected_;
  if (s < 0 || s >= n) return false;
  if (s == 0) {
    // End points are held in range and are not removed. This reads the neighbour, so the curve
    // needs at least two points.
    int px = std::min(x, c.points[1].x - kSpacing);
    c.points[0] = {px < 1 ? 0 : px, Clamp(y, 0, 255)};
    return false;
  }
  if (s == n - 1) {
    const int px = Clamp(x, c.points[n - 2].x + kSpacing, 255);
    c.points[s] = {px > 254 ? 255 : px, Clamp(y, 0, 255)};
    return false;
  }
  // Between neighbours at 50 and 100 the point may take x 55 to 94. Outside that band the curve
  // itself is untouched, so moving back in cancels the removal.
  if (c.points[s - 1].x + kSpacing <= x && x < c.points[s + 1].x - kSpacing && y >= 0 && y < 255) {
    c.points[s] = {x, y};
    removing_ = false;
    return false;
  }
  removing_ = true;
  preview_ = {};
  preview_.pointCount = static_cast<std::uint16_t>(n - 1);
  for (int j = 0, k = 0; j < n; ++j)
    if (j != s) preview_.points[k++] = c.points[j];
  return true;
}

bool CurveEditor::Release() {
  const bool removed = removing_;
  if (removed) {
    *curve_ = preview_;
    // Without a selection, further Drag calls do nothing until the next Press.
    selected_ = -1;
  }
  removing_ = false;
  return removed;
}

bool ChangeThrottle::Tick() {
  if (!dragging_ || !changed_) return false;
  changed_ = false;
  return true;
}

bool ChangeThrottle::End() {
  const bool announce = dragging_ && changed_;
  dragging_ = changed_ = false;
  return announce;
}

double HueToDegrees(double hue) { return hue * 180.0 / kHuePi; }
double DegreesToHue(double degrees) { return degrees * kHuePi / 180.0; }

// Screen y grows downwards, so dy is negated: an offset of (0, -25) gives saturation 0.5 and a hue
// of a quarter turn.
WheelPick PickWheel(int dx, int dy) {
  const double sx = 2.0 * dx / 100.0, sy = 2.0 * dy / 100.0;
  WheelPick pick;
  pick.saturation = std::min(1.0, std::sqrt(sx * sx + sy * sy));
  // The angle is a true one: a row through the centre gives +0 (never -0,
  // which atan2 turns into -pi) and the turn added is a true 2 pi, so the
  // pointer straight left or straight below reads 180 or 270 degrees, not
  // a hair under them.
  pick.hue = std::atan2(static_cast<double>(-dy), static_cast<double>(dx));
  if (pick.hue < 0) pick.hue += 2 * kPi;
  return pick;
}

bool InsideWheel(int dx, int dy) { return dx * dx + dy * dy <= kWheelRadius * kWheelRadius; }

void CrosshairOffset(double hue, double saturation, int* dx, int* dy) {
  const double s = std::min(saturation, 1.0);
  *dx = static_cast<int>(kWheelRadius * std::cos(hue) * s);
  *dy = -static_cast<int>(kWheelRadius * std::sin(hue) * s);
}

}  // namespace panel
