// The job occasion's rules: lists, presets, clamps and the choice handlers.
#include "scanner/panel/core/occasion_model.h"

#include <algorithm>
#include <cmath>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/job_page_model.h"

namespace panel {
namespace {

constexpr int kScanToCopyText = 9282;
constexpr int kMessageMail = 9268, kMessagePrinter = 9269, kMessageOffice = 9270, kMessageOcr = 9271;
// The application occasion's own message (the box would otherwise be empty).
constexpr int kMessageApplication = 9272;
constexpr int kOccasionPhoto = 2, kOccasionDocument = 3, kOccasionOffice = 6;

// Must stay in descending order: PrinterClampedResolution returns the first step that fits, which
// is the largest only because of this order.
constexpr std::uint16_t kPrinterSteps[] = {9600, 4800, 2400, 1200, 600, 300, 200, 150, 100, 75};

// Packs x into the low and y into the high 16 bits, the layout GetJobResolution results are
// unpacked with below. 300 by 300 becomes 0x012C012C. Bits of either value above the sixteenth are
// lost.
std::uint32_t Pair(int x, int y) { return static_cast<std::uint32_t>(x & 0xFFFF) | static_cast<std::uint32_t>(y) << 16; }
bool IsCopy(int occasion) { return occasion == kOccasionPhoto || occasion == kOccasionDocument; }
// False for both answers that mean no usable target; ApplyTarget then leaves the job's target
// alone and Scan stays disabled.
bool Sets(int target) { return target != kTargetNone && target != kTargetOfficeNoEngine; }

// The part both handlers share once the target is known: the target of the
// current job, the resolution the target asks for (`resolution` in/out) and
// the codes that go with it.
void ApplyTarget(ScanContext& ctx, OccasionTargets& pages, OccasionOutcome& out, std::uint32_t* resolution) {
  // scanEnabled becomes true only here when the handler is not merely checking; Finish relies on
  // that.
  if (Sets(out.target)) {
    ctx.SetJobTarget(out.target, -1, 0);
    out.scanEnabled = true;
  }
  if (out.target == kTargetSquare) {
    out.signals.push_back({true, 82, 0});
    const int dpi = SquareTargetResolution(ctx);
    // A result of 0 means the job has no usable area, so the caller's resolution stands.
    if (dpi > 0) *resolution = Pair(dpi, dpi);
  } else if (out.target == kTargetWallpaper) {
    // The recomputation writes the jobs' resolution itself, so the value is read back afterwards.
    // Reading it earlier would make SetChangedResolution compare an outdated pair and miss the
    // change.
    pages.RecomputeWallpaper();
    *resolution = ctx.GetJobResolution(-1);
    out.signals.push_back({true, 87, 0});
  } else if (out.target == kTargetPrinterJob) {
    out.signals.push_back({true, 91, 0});
  }
}

// A resolution that differs from the one before is set for all jobs.
void SetChangedResolution(ScanContext& ctx, std::uint32_t resolution, std::uint32_t before, OccasionOutcome& out) {
  // `before` is the pair from before the choice, not the job's present one. A wallpaper resolution
  // already written by the page therefore still counts as a change and sends code 61.
  if (resolution == before) return;
  ctx.SetJobResolution(resolution, -1, 1);
  out.signals.push_back({true, 61, 0});
}

// Both handlers end alike: Scan enabled or not, and the message of an
// occasion without a target.
OccasionOutcome& Finish(OccasionOutcome& out, int occasion, bool check) {
  // A check never runs ApplyTarget, so the flag has to be derived from the target here.
  if (check) out.scanEnabled = Sets(out.target);
  out.signals.push_back({true, 81, out.scanEnabled ? 1 : 0});
  out.message = NoTargetMessage(occasion, out.target);
  return out;
}

}  // namespace

// The data value carries the occasion, the text only its label: entry 49 is occasion 2 under
// another string. Data 50 (occasion 3) is left out, which PickStoredOccasion has to allow for.
std::vector<OccasionItem> OccasionPageItems(bool sixteenBits) {
  if (sixteenBits) return {{47, 47}, {52, 52}};
  return {{47, 47}, {48, 48}, {49, kScanToCopyText}, {51, 51}, {52, 52}, {53, 53}, {54, 54}};
}

std::vector<OccasionItem> WizardOccasionItems() {
  std::vector<OccasionItem> items;
  for (int id = 47; id <= 54; ++id) items.push_back({id, id});
  return items;
}

// Items are positions in the list from OccasionPageItems, so both functions must change together.
// With 16 bits per channel only occasions 0 and 5 have an entry; any other falls back to item 0
// and runs the handler, so that the fallback is applied as a choice.
OccasionPick PickStoredOccasion(int occasion, bool sixteenBits) {
  if (sixteenBits) {
    if (occasion == 0) return {0, false};
    if (occasion == 5) return {1, false};
    return {0, true};
  }
  // Occasions 2 and 3 share item 2, because the list has one copy entry; later occasions therefore
  // sit one position lower, as 7 does at item 6.
  static const int kItems[8] = {0, 1, 2, 2, 3, 4, 5, 6};
  if (occasion >= 0 && occasion < 8) return {kItems[occasion], false};
  if (occasion == 8 || occasion == 9) return {0, true};
  return {-1, false};
}

// The table is indexed by occasion, so its rows must keep that order. Out of range gives
// resolution 0, image type 1 and no message; the wizard reads resolution 0 as keeping the present
// one.
OccasionPreset PresetOfOccasion(int occasion) {
  static const OccasionPreset kPresets[kOccasionCount] = {
      {600, 1, 0},   {150, 1, kMessageMail},   {300, 1, kMessagePrinter}, {150, 4, kMessagePrinter},
      {0, 1, 0},     {600, 1, kMessageApplication}, {300, 2, kMessageOffice},  {300, 2, kMessageOcr},
  };
  if (occasion < 0 || occasion >= kOccasionCount) return {0, 1, 0};
  return kPresets[occasion];
}

int NoTargetMessage(int occasion, int target) {
  // Tested before the occasion, since this answer takes the OCR message whichever occasion is
  // chosen.
  if (target == kTargetOfficeNoEngine) return kMessageOcr;
  if (target != kTargetNone) return 0;
  if (occasion == kOccasionOffice) return kMessageOffice;
  return PresetOfOccasion(occasion).message;
}

// Returns -1 for "leave as it is", and otherwise one value meant for both axes. A job at 1200 by
// 600 with a maximum of 1000 gives 600. Because a maximum below 75 is refused first, the loop
// always finds a step.
int PrinterClampedResolution(int x, int y, int maximum) {
  if (maximum >= 19200 || maximum < 75 || (x <= maximum && y <= maximum)) return -1;
  for (const std::uint16_t step : kPrinterSteps)
    if (step <= maximum) return step;
  return -1;
}

bool ClampJobsToPrinter(ScanContext& ctx, int maximum) {
  const std::uint32_t pair = ctx.GetJobResolution(-1);
  const int dpi = PrinterClampedResolution(static_cast<int>(pair & 0xFFFF), static_cast<int>(pair >> 16), maximum);
  if (dpi < 0) return false;
  ctx.SetJobResolution(Pair(dpi, dpi), -1, 1);
  return true;
}

int SquareTargetResolution(const ScanContext& ctx) {
  double r[5];
  if (GetJobOutputRect(ctx, r, -1) == 0) return 0;
  // Absolute differences make the order of the corners irrelevant. An area of 3 by 4 inches has
  // side 3, and 256 / 3 = 85.33 gives 85.
  const double side = std::min(std::fabs(r[2] - r[0]), std::fabs(r[3] - r[1]));
  // Written as a negation so that a NaN side is refused along with zero, before the division.
  if (!(side > 0)) return 0;
  const double dpi = std::trunc(256.0 / side);
  // Pair keeps 16 bits per axis, so a tiny side is capped here; the test comes before the cast,
  // which could not hold a huge double.
  return dpi > 65535 ? 65535 : static_cast<int>(dpi);
}

// Reads the whole record and its flag, replaces one field and writes both back, so the other
// common settings survive.
void StoreOccasion(ScanContext& ctx, int occasion) {
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  ctx.GetCommonInfo(&common, &flag);
  common.occasion = static_cast<std::uint16_t>(occasion);
  ctx.SetCommonInfo(common, flag);
}

OccasionOutcome ChooseOccasion(ScanContext& ctx, int occasion, OccasionTargets& pages, bool check) {
  OccasionOutcome out;
  out.target = pages.TargetId(occasion);
  if (!check) {
    StoreOccasion(ctx, occasion);
    // Read before anything below can alter the jobs, as the reference for SetChangedResolution.
    const std::uint32_t before = ctx.GetJobResolution(-1);
    out.signals.push_back({false, 93, 0});
    if (IsCopy(occasion)) {
      // Done even when the target is kTargetNone, which ApplyTarget would skip; a copy occasion
      // without a printer thus replaces the earlier target.
      ctx.SetJobTarget(out.target, -1, 0);
      out.signals.push_back({false, 92, pages.PrinterMaximum(occasion)});
    }
    std::uint32_t resolution = before;
    ApplyTarget(ctx, pages, out, &resolution);
    SetChangedResolution(ctx, resolution, before, out);
  }
  return Finish(out, occasion, check);
}

OccasionOutcome ChooseWizardOccasion(ScanContext& ctx, int occasion, OccasionTargets& pages, int printerMaximum,
                                     bool check) {
  OccasionOutcome out;
  out.target = pages.TargetId(occasion);
  if (check) return Finish(out, occasion, check);
  StoreOccasion(ctx, occasion);
  // Type, depth and resolution are taken before the changes, because the later steps compare with
  // them to decide what to set and signal.
  const int typeBefore = ctx.GetJobImageType(-1), depthBefore = ctx.GetJobDepth(-1);
  const std::uint32_t before = ctx.GetJobResolution(-1);
  const OccasionPreset preset = PresetOfOccasion(occasion);
  if (IsCopy(occasion)) {
    const std::uint32_t now = ctx.GetJobResolution(-1);
    const int dpi = PrinterClampedResolution(static_cast<int>(now & 0xFFFF), static_cast<int>(now >> 16), printerMaximum);
    // With -1 the pair is written back unchanged, which still gives all jobs the current job's
    // resolution.
    ctx.SetJobResolution(dpi < 0 ? now : Pair(dpi, dpi), -1, 1);
  }
  // The wallpaper preset has resolution 0, so `before` stands in until ApplyTarget reads the
  // recomputed value.
  std::uint32_t resolution = preset.resolution > 0 ? Pair(preset.resolution, preset.resolution) : before;
  ApplyTarget(ctx, pages, out, &resolution);
  if (depthBefore != 1) ctx.SetJobDepth(1, -1, 1);
  if (preset.imageType != typeBefore) {
    ctx.SetJobImageType(preset.imageType, -1, 1);
    out.signals.push_back({true, 51, 0});
  } else if (depthBefore != 1) {
    // Code 51 covers type and depth together and goes out once at most: here only when the depth
    // alone changed.
    out.signals.push_back({true, 51, 0});
  }
  SetChangedResolution(ctx, resolution, before, out);
  return Finish(out, occasion, check);
}

// Depth 4 has its own strings for types 1 and 2 only; other types fall back to 34 there, type 4
// included.
int ImageTypeSummary(int type, int depth) {
  if (depth == 4) return type == 1 ? 37 : type == 2 ? 38 : 34;
  return type == 2 ? 35 : type == 4 ? 36 : 34;
}

// Indexes 1 to 7 give strings 40 to 46; anything else gives 39.
int OutputSizeSummary(int index) { return index >= 1 && index <= 7 ? 39 + index : 39; }

// The strings of the presets follow each other from 18, so preset 3 gives 21. A resolution that is
// no preset gives 29.
int ResolutionSummary(int x) {
  const int i = ResolutionPresetIndex(x, x);
  return i < 0 ? 29 : 18 + i;
}

int ResourceEntryOfSource(int source) {
  switch (source) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return 0;
  }
}

int SourceOfResourceEntry(int entry) { return entry == 1 ? 2 : entry == 2 ? 4 : 1; }

}  // namespace panel
