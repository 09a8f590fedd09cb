// The window-free rules of the preview's companions: ruler ticks and
// labels, the toolbar's enable rules, turns, flips and ruler-unit cycle,
// and the resolution dialogs' steps and Sync.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace panel {

// Ruler units as the CommonInfoRecord keeps them (0 hides the rulers).
enum RulerUnit : int { kRulerHidden = 0, kRulerInch = 1, kRulerMillimetre = 2, kRulerPixel = 4 };

struct RulerTick {
  int at;     // client pixels from the edge the scale starts at
  int index;  // tick number; every tenth is major and labelled
};

// Tick spacing in preview pixels.
double RulerSpacing(int unit, int previewDpi);
// The ticks along a ruler `length` client pixels long.
std::vector<RulerTick> RulerTicks(int unit, int previewDpi, int scroll, double zoom, int length);
// A major tick's label; `outputDpi` is the job's resolution along the ruler.
std::string RulerLabel(int unit, int index, int outputDpi);

// The unit after the ruler button and the tooltip it then shows.
int NextRulerUnit(int unit);
const char* RulerButtonTip(int unit);

// Quarter turns and mirror bits (1 horizontal, 2 vertical).
struct Orientation {
  int turns;
  int mirror;
};
Orientation TurnClockwise(Orientation o);
Orientation TurnCounterClockwise(Orientation o);
Orientation FlipHorizontal(Orientation o);
Orientation FlipVertical(Orientation o);

struct ToolbarFacts {
  int jobs;
  int maxJobs;
  int target;  // the current job's target id
  bool zoomPreview;
};
struct ToolbarEnables {
  bool addCopy, deleteNext, turnsAndScans;
};
ToolbarEnables ToolbarEnableRules(const ToolbarFacts& facts);

// Scroll-bar actions of the resolution dialogs.
enum class BarAction { kLineLeft, kLineRight, kPageLeft, kPageRight, kTrack, kLeftEnd, kRightEnd, kOther };
int StepResolution(int pos, BarAction action, int thumb, int minimum, int maximum, int line, int page);

// The custom resolution dialog's pair of values and their Sync.
class ResolutionPair {
 public:
  ResolutionPair(int x, int y, int minimum, int maximum, bool sync)
      : x_(x), y_(y), min_(minimum), max_(maximum), sync_(sync) {}
  // A typed value; false (nothing changes) outside the range.
  bool Type(bool isY, int value);
  void Scroll(bool isY, BarAction action, int thumb);
  void SetSync(bool on);
  int X() const { return x_; }
  int Y() const { return y_; }
  bool Sync() const { return sync_; }

 private:
  int x_, y_, min_, max_;
  bool sync_;
};

constexpr int kCustomLineStep = 20, kCustomPageStep = 200;
constexpr int kPreviewResolutionStep = 20;

}  // namespace panel
