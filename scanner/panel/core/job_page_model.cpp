// The Common Job Settings page's lists, output scale and slider.
#include "scanner/panel/core/job_page_model.h"

#include <algorithm>
#include <cstdio>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/panel_menu_rules.h"

namespace panel {

// Translates between a job's settings and the entries of the settings page's lists, and turns
// output sizes and slider moves into scales. For resolutions, SelectJobResolution reads the
// current job, SelectResolution finds an entry that may be used, and a value that had to move is
// written back. ApplyPrinterLimit has to grey the entries before that choice is made. Output sizes
// and the slider both end in SetJobOutputSize. The presets must stay in rising order, since the
// fallback takes the entry before the first grey one.
const std::uint16_t kResolutionPresets[kResolutionPresetCount] = {75,   100,  150,  200,  300, 600,
                                                                  1200, 2400, 4800, 9600, 19200};

namespace {

// Output size entries 1-7: target width and height in inches (portrait).
constexpr double kOutputTargets[8][2] = {{0, 0},         {8.5, 10.98},  {8.268, 11.693}, {6.929, 9.843},
                                         {5.827, 8.268}, {4, 6},        {3, 5},          {3.543, 2.165}};
// These match the slider's 25 and 800 percent; change the two pairs together.
constexpr double kSmallestScale = 0.25, kLargestScale = 8.0;
constexpr int kSliderLow = 25, kSliderHigh = 800, kSliderPage = 20;

// Image type list entries: type, depth.
constexpr int kImageTypes[5][2] = {{1, 1}, {2, 1}, {4, 1}, {1, 4}, {2, 4}};
constexpr int kScreens[4] = {0, 85, 175, 200};

// A side's ratio; an empty side takes any scale.
double Ratio(double target, double side) { return side > 0 ? target / side : kLargestScale; }

}  // namespace

int ResolutionPresetIndex(int x, int y) {
  // The presets stand for equal pairs, so 300 by 600 has no entry even though both values are in
  // the list.
  if (x != y) return -1;
  for (int i = 0; i < kResolutionPresetCount; ++i)
    if (kResolutionPresets[i] == x) return i;
  return -1;
}

std::string ExtraResolutionText(const std::string& equalFormat, const std::string& pairFormat, int x, int y) {
  char text[64];
  if (x == y)
    std::snprintf(text, sizeof(text), CheckedFormat(equalFormat, kEqualResolutionFormat).c_str(), x);
  else
    std::snprintf(text, sizeof(text), CheckedFormat(pairFormat, kPairResolutionFormat).c_str(), x, y);
  return text;
}

void ApplyPrinterLimit(ResolutionEntries* list, int maximum) {
  // Starting at 1 keeps 75 available whatever the maximum. Entries are only greyed, not enabled
  // again, so a higher maximum needs a fresh list.
  for (int i = 1; i < kResolutionPresetCount; ++i)
    if (maximum < kResolutionPresets[i]) list->enabled[i] = false;
}

ResolutionSelection SelectResolution(ResolutionEntries* list, int x, int y, bool printerTarget, int maximum,
                                     const std::string& equalFormat, const std::string& pairFormat) {
  ResolutionSelection out;
  out.x = x;
  out.y = y;
  int wanted = ResolutionPresetIndex(x, y);
  if (wanted < 0) {
    list->count = 12;
    list->extraText.clear();
    // A pair outside the presets gets an entry of its own, unless the target is the printer and
    // both values reach its maximum; then a preset is looked for below.
    if (!(printerTarget && x >= maximum && y >= maximum)) {
      list->extraText = ExtraResolutionText(equalFormat, pairFormat, x, y);
      list->enabled[kExtraResolutionEntry] = true;
      list->count = 13;
      out.index = kExtraResolutionEntry;
      return out;
    }
    wanted = kExtraResolutionEntry;
  }
  if (list->Enabled(wanted)) {
    out.index = wanted;
    return out;
  }
  // The entry before the first grey one is taken. If 1200 is asked for with a maximum of 600,
  // entry 6 is the first grey one, so entry 5 is chosen and both values become 600. If entry 0 is
  // grey, the index is -1 and the value 1200.
  int grey = 0;
  while (grey < kCustomResolutionEntry && list->enabled[grey]) ++grey;
  out.index = grey - 1;
  out.x = out.y = grey > 0 ? kResolutionPresets[grey - 1] : 1200;
  out.moved = true;
  return out;
}

ResolutionSelection SelectJobResolution(ScanContext& ctx, ResolutionEntries* list, int maximum,
                                        const std::string& equalFormat, const std::string& pairFormat) {
  const std::uint32_t pair = ctx.GetJobResolution(-1);
  const bool printer = ctx.GetJobTarget(-1) == kTargetPrinterJob;
  const ResolutionSelection out = SelectResolution(list, static_cast<int>(pair & 0xFFFF), static_cast<int>(pair >> 16),
                                                   printer, maximum, equalFormat, pairFormat);
  // The pair was read from the current job, but a moved one is written to all jobs.
  if (out.moved)
    ctx.SetJobResolution(static_cast<std::uint32_t>(out.x) | static_cast<std::uint32_t>(out.y) << 16, -1, 1);
  return out;
}

int ResolutionFallback(const ResolutionEntries& list, int last) { return list.Enabled(last) ? last : 0; }

// Walks down to the nearest enabled entry, where ResolutionFallback goes straight to 0. Entry 0 is
// returned even when it is grey, and also for a negative start.
int StepDownToEnabled(const ResolutionEntries& list, int last) {
  while (last > 0 && !list.Enabled(last)) --last;
  return std::max(last, 0);
}

int ImageTypeEntry(int type, int depth) {
  // Inverse of ImageTypeOfEntry for the five listed pairs; type 2 with depth 4 gives entry 4. A
  // pair outside the table still lands on an entry.
  if (depth == 4) return type == 1 ? 3 : 4;
  return type == 2 ? 1 : (type == 4 ? 2 : 0);
}

void ImageTypeOfEntry(int entry, int* type, int* depth) {
  const int at = entry >= 0 && entry < 5 ? entry : 0;
  *type = kImageTypes[at][0];
  *depth = kImageTypes[at][1];
}

int DescreenEntry(int lpi) {
  for (int i = 0; i < 4; ++i)
    if (kScreens[i] == lpi) return i;
  // Entry 4 stands for any other value. DescreenOfEntry gives 0 for it, so the caller must keep
  // the real number.
  return 4;
}

int DescreenOfEntry(int entry) { return entry >= 1 && entry <= 3 ? kScreens[entry] : 0; }
int SourceEntry(int source) { return source == 2 ? 1 : (source == 4 ? 2 : 0); }
int SourceOfEntry(int entry) { return entry == 1 ? 2 : (entry == 2 ? 4 : 1); }

bool OutputScaleFor(int entry, double left, double top, double right, double bottom, float* scale) {
  // On false the scale is not written, so it must not be read.
  if (entry < 0 || entry >= kOutputSizeCustom) return false;
  if (entry == 0) {
    *scale = 1.0f;
    return true;
  }
  const double w = std::max(left, right) - std::min(left, right), h = std::max(top, bottom) - std::min(top, bottom);
  // The smaller ratio makes the area fit both ways: 2 by 4 inches into 4 by 6 gives min(2, 1.5) =
  // 1.5. An empty side counts as 8 and so leaves the choice to the other side.
  const double s = std::min(Ratio(kOutputTargets[entry][0], w), Ratio(kOutputTargets[entry][1], h));
  *scale = static_cast<float>(std::min(std::max(s, kSmallestScale), kLargestScale));
  return true;
}

int ApplyOutputSize(ScanContext& ctx, int entry, bool allJobs) {
  const int current = ResolveJob(ctx, -1);
  int percent = -1;
  for (int i = 0; i < ctx.GetJobCount(); ++i) {
    if (!allJobs && i != current) continue;
    double rect[5];
    float scale;
    // A job without a rectangle keeps its old scale. The others are scaled from their own area, so
    // one entry can give different scales.
    if (!GetJobOutputRectRaw(ctx, rect, i) || !OutputScaleFor(entry, rect[0], rect[1], rect[2], rect[3], &scale))
      continue;
    ctx.SetJobOutputSize(scale, scale, entry, i, 0);
    if (i == current) percent = static_cast<int>(scale * 100.0f);
  }
  // Stays -1 when the current job was not scaled, which tells the caller there is no percentage to
  // show.
  return percent;
}

void ApplySliderScale(ScanContext& ctx, int percent) {
  const float scale = static_cast<float>(std::min(std::max(percent, kSliderLow), kSliderHigh)) / 100.0f;
  // A slider move marks the size as custom and applies to every job, whatever ApplyOutputSize was
  // told before.
  ctx.SetJobOutputSize(scale, scale, kOutputSizeCustom, -1, 1);
}

int SliderPosition(int code, int reported, int tracked, int current) {
  int value = current;
  switch (code) {
    case 0: case 1: value = reported; break;
    case 2: value = reported - kSliderPage; break;
    case 3: value = reported + kSliderPage; break;
    case 4: case 5: value = tracked; break;
    case 6: value = kSliderLow; break;
    case 7: value = kSliderHigh; break;
    default: break;
  }
  // The limit applies to each case: a page up from 790 gives 810 and ends at 800. An unknown code
  // keeps the current position.
  return std::min(std::max(value, kSliderLow), kSliderHigh);
}

}  // namespace panel
