// The wizard Setting dialog's window-free rules: its resolution list with
// the printer limit and the custom entry, the image types an occasion
// allows, the sliders, and OK's writes into every job.
#pragma once

#include <cstdint>
#include <string>

#include "scanner/panel/core/scan_context.h"

namespace panel {

constexpr int kSettingCustomEntry = 11;

// The resolution list: 11 presets and at most one custom entry.
struct SettingResolutions {
  int count = 11;
  bool enabled[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
  int selected = -1;
  std::string customText;
  bool Enabled(int i) const { return i >= 0 && i < count && enabled[i]; }
};
// The list for a job at `x` by `y`: presets above the printer's maximum are
// grey for the printer target; a pair that is no preset gets the custom
// entry (enabled, "%d dpi" or "%d*%d dpi" from the formats); a grey choice
// falls back to the last entry of the enabled run from entry 0.
SettingResolutions SettingResolutionList(int x, int y, bool printerTarget, int maximum, const std::string& equalFormat,
                                         const std::string& pairFormat);
// The resolution of an entry; the custom entry keeps `current`.
std::uint32_t SettingEntryResolution(int entry, std::uint32_t current);

// How many of the five image type entries an occasion keeps (2, 3 or 5).
int SettingImageTypeCount(int occasion);
// The image type entry of a type and depth.
int SettingImageTypeEntry(int type, int depth);

// A slider's value after a scroll code (SB_LINELEFT ... SB_RIGHT): lines by
// 5, pages by 20, the track position, the ends; clamped to the range.
int SettingSliderValue(int code, int current, int track, int low, int high);

// What OK writes.
struct SettingValues {
  int brightness = 0, contrast = 0, saturation = 0;
  int imageType = 1, depth = 1;
  std::uint32_t resolution = 0;
  int outputSize = 0;
};
// The dialog's values from the current job.
SettingValues SettingValuesOfJob(const ScanContext& ctx);
// Writes the values into every job (out-of-range brightness, contrast or
// saturation become 0; each job's scale from its own output rectangle).
void ApplySettingValues(ScanContext& ctx, SettingValues values);

}  // namespace panel
