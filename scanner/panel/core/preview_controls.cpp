// Ruler scale, toolbar rules and resolution steps.
#include "scanner/panel/core/preview_controls.h"

#include <cmath>
#include <cstdio>

namespace panel {

// Computes ruler ticks and labels, the toolbar and orientation rules and the resolution steps
// without touching a window. RulerTicks takes its spacing from RulerSpacing, and RulerLabel must
// match that spacing: a tick is a fifth of an inch, or 10 mm for millimetres. At 100 dpi an inch
// ruler has a tick every 20 pixels. ResolutionPair passes its scroll actions through
// StepResolution, which holds them in range.
double RulerSpacing(int unit, int previewDpi) {
  const double dpi = previewDpi < 30 ? 30 : previewDpi;
  return unit == kRulerMillimetre ? 0.39370078740157477 * dpi : 0.2 * dpi;
}

std::vector<RulerTick> RulerTicks(int unit, int previewDpi, int scroll, double zoom, int length) {
  std::vector<RulerTick> ticks;
  const double s = RulerSpacing(unit, previewDpi);
  // A zoom of 0 would keep the loop below from reaching the length.
  if (zoom <= 0 || length <= 0) return ticks;
  const double q = scroll / s;
  int first = static_cast<int>(q);
  const double f = q - first;
  double start = 0;
  // A tick more than a tenth past the edge is dropped and the scale begins at the next one. With
  // spacing 20, scroll 50 and zoom 2, q is 2.5, so tick 3 stands at 0.5 * 2 * 20 = 20 and tick 4
  // at 60.
  if (std::fabs(f) > 0.1) {
    ++first;
    start = (1.0 - f) * zoom * s;
  }
  for (int k = 0;; ++k) {
    const int at = static_cast<int>(start + s * k * zoom);
    if (at >= length) break;
    ticks.push_back({at, first + k});
  }
  return ticks;
}

std::string RulerLabel(int unit, int index, int outputDpi) {
  long value = 0;
  switch (unit) {
    case kRulerInch: value = index / 5; break;
    case kRulerMillimetre: value = static_cast<long>(index) * 10; break;
    case kRulerPixel: value = static_cast<long>(index / 5) * outputDpi; break;
    default: return std::string();
  }
  char text[32];
  // 12000 becomes "12.0K", while 10000 is still written in full.
  if (unit != kRulerInch && value > 10000)
    std::snprintf(text, sizeof(text), "%-3.1fK", value * 0.001);
  else
    std::snprintf(text, sizeof(text), "%ld", value);
  return text;
}

int NextRulerUnit(int unit) {
  switch (unit) {
    case kRulerHidden: return kRulerMillimetre;
    case kRulerMillimetre: return kRulerPixel;
    case kRulerPixel: return kRulerInch;
    default: return kRulerHidden;
  }
}

// The tip names what the next click does, so its cases must follow the order of NextRulerUnit.
const char* RulerButtonTip(int unit) {
  switch (unit) {
    case kRulerHidden: return "Click to show ruler with millimeter unit";
    case kRulerInch: return "Click to hide ruler";
    case kRulerMillimetre: return "Click to show ruler with pixel unit";
    case kRulerPixel: return "Click to show ruler with inch unit";
    default: return nullptr;
  }
}

namespace {
// A quarter turn exchanges the axes, so mirror 1 becomes 2 and 2 becomes 1; 0, 3 and the higher
// bits stay.
int SwapMirrorBits(int mirror) { return (mirror & ~3) | ((mirror & 1) << 1) | ((mirror & 2) >> 1); }
}  // namespace

Orientation TurnClockwise(Orientation o) { return {(o.turns + 1) & 3, SwapMirrorBits(o.mirror)}; }
// Adding 3 is one step back modulo 4 without a negative value: 0 becomes 3.
Orientation TurnCounterClockwise(Orientation o) { return {(o.turns + 3) & 3, SwapMirrorBits(o.mirror)}; }
Orientation FlipHorizontal(Orientation o) { return {o.turns, o.mirror ^ 1}; }
// XOR: the subtraction-modulo form gives -2 for mirror 0 in C arithmetic.
Orientation FlipVertical(Orientation o) { return {o.turns, o.mirror ^ 2}; }

ToolbarEnables ToolbarEnableRules(const ToolbarFacts& f) {
  ToolbarEnables e;
  e.addCopy = f.jobs < f.maxJobs && f.target != 4300 && f.target != 4002 && !f.zoomPreview;
  e.deleteNext = f.jobs > 1 && !f.zoomPreview;
  e.turnsAndScans = !f.zoomPreview;
  return e;
}

int StepResolution(int pos, BarAction action, int thumb, int minimum, int maximum, int line, int page) {
  int next = pos;
  switch (action) {
    case BarAction::kLineLeft: next = pos - line; break;
    case BarAction::kLineRight: next = pos + line; break;
    case BarAction::kPageLeft: next = pos - page; break;
    case BarAction::kPageRight: next = pos + page; break;
    case BarAction::kTrack: next = thumb; break;
    case BarAction::kLeftEnd: next = minimum; break;
    case BarAction::kRightEnd: next = maximum; break;
    case BarAction::kOther: break;
  }
  // The clamp covers thumb positions too; 590 plus a line of 20 with maximum 600 gives 600.
  return next < minimum ? minimum : (next > maximum ? maximum : next);
}

bool ResolutionPair::Type(bool isY, int value) {
  if (value < min_ || value > max_) return false;
  (isY ? y_ : x_) = value;
  if (sync_) (isY ? x_ : y_) = value;
  return true;
}

void ResolutionPair::Scroll(bool isY, BarAction action, int thumb) {
  // Under Sync both values step from their own position, so 300 and 600 become 320 and 620 on a
  // line step; a thumb position makes them equal.
  if (sync_) {
    x_ = StepResolution(x_, action, thumb, min_, max_, kCustomLineStep, kCustomPageStep);
    y_ = StepResolution(y_, action, thumb, min_, max_, kCustomLineStep, kCustomPageStep);
    return;
  }
  int& v = isY ? y_ : x_;
  v = StepResolution(v, action, thumb, min_, max_, kCustomLineStep, kCustomPageStep);
}

void ResolutionPair::SetSync(bool on) {
  sync_ = on;
  // X is the value that survives when Sync is switched on.
  if (on) y_ = x_;
}

}  // namespace panel
