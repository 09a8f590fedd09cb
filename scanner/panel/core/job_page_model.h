// The Common Job Settings page's window-free rules: the resolution list and
// its printer limit, list entries of image type, descreen and source, the
// output scale and slider, and the width and height fields.
#pragma once

#include <cstdint>
#include <string>

#include "scanner/panel/core/scan_context.h"

namespace panel {

constexpr int kResolutionPresetCount = 11;  // 75 to 19200 dpi
constexpr int kCustomResolutionEntry = 11;
constexpr int kExtraResolutionEntry = 12;   // a value that is no preset
extern const std::uint16_t kResolutionPresets[kResolutionPresetCount];
constexpr const char* kEqualResolutionFormat = "%d dpi";
constexpr const char* kPairResolutionFormat = "%d*%d dpi";

// The position of an equal pair among the presets, else -1.
int ResolutionPresetIndex(int x, int y);
// "%d dpi" for equal values, "%d*%d dpi" otherwise, through the (checked)
// translated formats.
std::string ExtraResolutionText(const std::string& equalFormat, const std::string& pairFormat, int x, int y);

// The resolution list as the page holds it: 12 entries, or 13 with the
// extra one, each enabled or grey.
struct ResolutionEntries {
  int count = 12;
  bool enabled[13] = {true, true, true, true, true, true, true, true, true, true, true, true, true};
  std::string extraText;
  bool Enabled(int index) const { return index >= 0 && index < count && enabled[index]; }
};

// Presets above a printer's `maximum` turn grey; 75 dpi and Custom stay.
void ApplyPrinterLimit(ResolutionEntries* list, int maximum);

// Where the list stands for a pair: the selected entry, and the pair when a
// grey entry moved it down (`moved`: it is to be written to every job).
struct ResolutionSelection {
  int index = -1;
  int x = 0, y = 0;
  bool moved = false;
};
// A pair at or above the printer's maximum gets no extra entry; a missing
// entry counts as grey, so the pair moves down like a grey preset.
ResolutionSelection SelectResolution(ResolutionEntries* list, int x, int y, bool printerTarget, int maximum,
                                     const std::string& equalFormat, const std::string& pairFormat);
// The same for the active job's pair and target; a moved pair is written
// to every job.
ResolutionSelection SelectJobResolution(ScanContext& ctx, ResolutionEntries* list, int maximum,
                                        const std::string& equalFormat, const std::string& pairFormat);
// A grey entry chosen: the last valid entry when it is enabled, else 0.
int ResolutionFallback(const ResolutionEntries& list, int last);
// `last` stepped down to an enabled entry (0 when none is).
int StepDownToEnabled(const ResolutionEntries& list, int last);

// List entries and the settings they stand for.
int ImageTypeEntry(int type, int depth);
void ImageTypeOfEntry(int entry, int* type, int* depth);
int DescreenEntry(int lpi);  // 4 (no selection) for an unknown screen
int DescreenOfEntry(int entry);
int SourceEntry(int source);
int SourceOfEntry(int entry);

// Output size entries 0-7 to a scale for an area: the smaller of target
// width / width and target height / height, between 0.25 and 8; "Original"
// is 1. Custom (8) and no selection give none (false).
constexpr int kOutputSizeCustom = 8;
bool OutputScaleFor(int entry, double left, double top, double right, double bottom, float* scale);
// Applies an entry to the active job or to every job (each with its own
// area), writing both scales and the entry; the active job's percent
// (scale x 100, truncated), or -1 when the entry gives no scale.
int ApplyOutputSize(ScanContext& ctx, int entry, bool allJobs);
// The slider's percent written to every job as both scales, entry Custom.
void ApplySliderScale(ScanContext& ctx, int percent);

// The slider's position after a scroll code (the scroll bar codes 0-8:
// line left/right, page left/right, thumb position/track, left, right, end).
int SliderPosition(int code, int reported, int tracked, int current);

// One width or height field: its value (also its fallback) and range, in
// the unit; `integer` for pixels.
struct SizeField {
  double value = 0, minimum = 0, maximum = 0;
  bool integer = false;
};
// Both fields of the active job; false for an unknown unit or no job.
bool SizeFields(const ScanContext& ctx, SizeField* width, SizeField* height);

// A typed field text in inches, or false when it is to be ignored (a
// fraction of a pixel, or less than 4 pixels at the job's resolution).
bool TypedSizeInches(const std::string& text, int unit, int resolution, double* inches);

// Applies a typed width (`widthEdited`) or height to the active job's output
// rectangle, keeping its angle, with or without linkage. `maxima` (may be
// null) receives the largest width and height in inches. 0 when refused
// here, else the area setter's answer (which keeps an area that would leave
// the preview).
int ApplyTypedSize(ScanContext& ctx, bool widthEdited, double inches, bool linkage, double maxima[2]);

}  // namespace panel
