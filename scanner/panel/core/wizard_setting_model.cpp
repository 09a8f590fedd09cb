// The wizard Setting dialog's rules.
#include "scanner/panel/core/wizard_setting_model.h"

#include <algorithm>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/job_page_model.h"

namespace panel {
namespace {

// Works out what a scan settings dialog shows and stores, with no window involved. One group of
// functions turns job facts into list entries, slider positions and grey states. The other reads
// the values of a job into a SettingValues and later writes an edited one back through the
// ScanContext. The functions share no state, so the caller keeps the values between reading and
// applying.
constexpr int kLineStep = 5, kPageStep = 20;

int InRangeOrZero(int value, int low, int high) { return value < low || value > high ? 0 : value; }

}  // namespace

SettingResolutions SettingResolutionList(int x, int y, bool printerTarget, int maximum, const std::string& equalFormat,
                                         const std::string& pairFormat) {
  SettingResolutions list;
  // Starts at 1, so entry 0 stays enabled however low the maximum is. The fallback below relies on
  // that: its run is at least 1 long and `run - 1` can't go negative.
  if (printerTarget)
    for (int i = 1; i < kResolutionPresetCount; ++i)
      if (maximum < kResolutionPresets[i]) list.enabled[i] = false;
  int wanted = ResolutionPresetIndex(x, y);
  if (wanted < 0) {
    // The pair stays with the dialog (its item data would read as grey
    // for an even x); the entry itself is always enabled.
    list.customText = ExtraResolutionText(equalFormat, pairFormat, x, y);
    list.count = 12;
    wanted = kSettingCustomEntry;
  }
  // With entries 0 to 4 enabled and 5 grey, a wanted 7 gives run 5 and selects 4, even if a later
  // entry is enabled.
  if (!list.Enabled(wanted)) {
    int run = 0;
    while (run < list.count && list.enabled[run]) ++run;
    wanted = run - 1;
  }
  list.selected = wanted;
  return list;
}

std::uint32_t SettingEntryResolution(int entry, std::uint32_t current) {
  if (entry < 0 || entry >= kResolutionPresetCount) return current;
  const std::uint32_t dpi = kResolutionPresets[entry];
  // The same dpi goes in the low and the high word: 300 becomes 0x012C012C.
  return dpi | dpi << 16;
}

int SettingImageTypeCount(int occasion) {
  switch (occasion) {
    case 8: case 9: return 2;
    case 1: case 2: case 3: case 4: case 6: case 7: return 3;
    default: return 5;
  }
}

int SettingImageTypeEntry(int type, int depth) {
  // Depth 4 is tested first and overrides the type's own entry: type 4 gives 3 here, but 2 at
  // other depths.
  if (depth == 4) return type == 2 ? 4 : 3;
  return type == 2 ? 1 : type == 4 ? 2 : 0;
}

int SettingSliderValue(int code, int current, int track, int low, int high) {
  int value = current;
  switch (code) {
    case 0: value = current - kLineStep; break;  // SB_LINELEFT
    case 1: value = current + kLineStep; break;  // SB_LINERIGHT
    case 2: value = current - kPageStep; break;  // SB_PAGELEFT
    case 3: value = current + kPageStep; break;  // SB_PAGERIGHT
    case 4: case 5: value = track; break;        // SB_THUMBPOSITION, SB_THUMBTRACK
    case 6: value = low; break;                  // SB_LEFT
    case 7: value = high; break;                 // SB_RIGHT
    default: break;
  }
  // Clamps unknown codes too. From -98, a line left gives -103, which ends as -100 when low is
  // -100.
  return std::min(std::max(value, low), high);
}

SettingValues SettingValuesOfJob(const ScanContext& ctx) {
  SettingValues v;
  double brightness = 0, contrast = 0, hue = 0, lightness = 0, saturation = 0;
  ctx.GetJobBrightContrast(-1, &brightness, &contrast);
  ctx.GetJobHsl(-1, &hue, &lightness, &saturation);
  v.brightness = static_cast<int>(brightness);
  v.contrast = static_cast<int>(contrast);
  v.saturation = static_cast<int>(saturation * 100);
  v.imageType = ctx.GetJobImageType(-1);
  v.depth = ctx.GetJobDepth(-1);
  v.resolution = ctx.GetJobResolution(-1);
  float sx = 1, sy = 1;
  ctx.GetJobOutputSize(-1, &sx, &sy, &v.outputSize);
  return v;
}

void ApplySettingValues(ScanContext& ctx, SettingValues v) {
  // An outlier is dropped, not clamped: 101 becomes 0, not 100.
  v.brightness = InRangeOrZero(v.brightness, -100, 100);
  v.contrast = InRangeOrZero(v.contrast, -100, 100);
  v.saturation = InRangeOrZero(v.saturation, 0, 100);
  ctx.SetJobBrightContrast(v.brightness, v.contrast, -1, 1);
  // SetJobHsl takes all three parts, so hue and lightness are read first and handed back with the
  // new saturation, which the job holds as a fraction (25 is stored as 0.25).
  double hue = 0, lightness = 0, saturation = 0;
  ctx.GetJobHsl(-1, &hue, &lightness, &saturation);
  ctx.SetJobHsl(hue, lightness, v.saturation * 0.01, -1, 1);
  ctx.SetJobDepth(v.depth, -1, 1);
  ctx.SetJobImageType(v.imageType, -1, 1);
  ctx.SetJobResolution(v.resolution, -1, 1);
  // The scale depends on the job's own rectangle, so this can't be one call for all jobs. A job
  // without a rectangle or a scale keeps its old output size.
  for (int i = 0; i < ctx.GetJobCount(); ++i) {
    double rect[5];
    float scale = 1;
    if (GetJobOutputRect(ctx, rect, i) && OutputScaleFor(v.outputSize, rect[0], rect[1], rect[2], rect[3], &scale))
      ctx.SetJobOutputSize(scale, scale, v.outputSize, i, 0);
  }
}

}  // namespace panel
