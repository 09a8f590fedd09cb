// The tone pages' window-free rules: values from pointer positions on the
// bars, marker places, the level page's gamma marker and histogram bars,
// the 2 % tails, the curve point editor with its change throttle, and the
// colour wheel's picks.
#pragma once

#include <cstdint>

#include "shared/tone_settings.h"

namespace panel {

// A pointer's x over a bar whose click rectangle spans left..right (the
// bar's 5-pixel margins included): -100..100 with `factor` 200 (brightness
// and contrast) or 201 (colour balance).
int BarDragValue(int x, int left, int right, int factor);
// 1..255 for the threshold.
int ThresholdDragValue(int x, int left, int right);
// A level (unclamped) for the level page's input and output bars.
int LevelDragValue(int x, int left, int right);

// A marker tip's x over a control `width` pixels wide starting at `origin`.
int MarkerTipX(int width, double value, double minimum, double maximum, int origin);
// Column j's component of a gradient bar `width` wide; false for the
// columns the bar does not paint (and for bars too narrow to have any).
bool GradientComponent(int j, int width, int start, int end, int* out);

// The gamma marker between the input low tip xl and the input high tip xh.
int GammaMarkerX(int xl, int xh, double gamma);
// The gamma a drag to screen x gives, in hundredths clamped to 10..990.
int GammaFromDrag(int x, int xl, int xh);

// Levels of a histogram: the first from 0 whose running sum exceeds a
// fiftieth of the total (0 when none), and from 255 down to 2 (255 when
// none).
void HistogramTails(const std::uint64_t counts[256], int* low, int* high);

// The bars of a 256-level histogram drawn in a rectangle.
struct HistogramBars {
  double xStep = 0;   // pixels per level
  double scale = 1;   // pixels per count
  int penWidth = 1;
  int X(int level, int left) const { return left + static_cast<int>(level * xStep); }
  // The top of level i's bar (never above `top`).
  int Top(std::uint32_t count, int top, int bottom) const;
};
HistogramBars LayOutHistogram(const std::uint32_t counts[256], int left, int top, int right, int bottom);

// The curve page's point editor over one channel's points (levels 0..255).
class CurveEditor {
 public:
  explicit CurveEditor(ToneCurveRecord* curve) : curve_(curve) {}
  // Button down at levels (X, Y) inside the plot: selects or places a point.
  void Press(int x, int y);
  // Pointer move while dragging. True while the inner band is left: the
  // dragged point is then shown removed (Preview()).
  bool Drag(int x, int y);
  // Button up: true when the dragged point was removed.
  bool Release();
  int Selected() const { return selected_; }
  bool Removing() const { return removing_; }
  const ToneCurveRecord& Preview() const { return preview_; }
  // The points MakeCurveTable is given now.
  const ToneCurveRecord& Shown() const { return removing_ ? preview_ : *curve_; }

 private:
  ToneCurveRecord* curve_;
  ToneCurveRecord preview_ = {};
  int selected_ = -1;
  bool removing_ = false;
};

// At most one change announcement per timer period while dragging, and one
// more at release when something changed since the last.
class ChangeThrottle {
 public:
  void Begin() { dragging_ = true; }
  void Changed() { changed_ = true; }
  bool Tick();     // the timer: true to announce now
  bool End();      // button up: true to announce now
  bool Dragging() const { return dragging_; }

 private:
  bool dragging_ = false, changed_ = false;
};

// The panel's pi for the hue conversions.
constexpr double kHuePi = 3.1415925;
double HueToDegrees(double hue);
double DegreesToHue(double degrees);

// A pick on the colour wheel of radius 50 at offset (dx, dy) from its
// centre: hue in radians (0 to the right, counter-clockwise) and
// saturation 0..1.
struct WheelPick {
  double hue, saturation;
};
WheelPick PickWheel(int dx, int dy);
bool InsideWheel(int dx, int dy);
// The crosshair's offset from the centre for a hue and saturation.
void CrosshairOffset(double hue, double saturation, int* dx, int* dy);

}  // namespace panel
