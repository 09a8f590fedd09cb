// The job occasion's window-free rules shared by the occasion page and the
// wizard page: the occasion lists, the stored occasion's item, the wizard's
// presets, the printer clamp of the resolution and what choosing an
// occasion does to the jobs and sends to the parent.
#pragma once

#include <cstdint>
#include <vector>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/target_records.h"

namespace panel {

// Item data of an occasion entry is its string id; the occasion is the
// item data minus this.
constexpr int kOccasionBase = 47;
constexpr int kOccasionWallpaper = 4;
constexpr int kOccasionCount = 8;  // the occasions a page offers (0-7)

constexpr int kTargetNone = 0;

// One entry of an occasion list: its item data and the string of its text.
struct OccasionItem {
  int data;
  int text;
};
// The occasion page's list: File, E-mail, Scan to Copy, Wallpaper, AP
// editing, Office, OCR; with 16 bits per channel only File and AP editing.
std::vector<OccasionItem> OccasionPageItems(bool sixteenBits);
// The wizard's list: the eight occasions in order.
std::vector<OccasionItem> WizardOccasionItems();

// Which item of the occasion page's list a stored occasion selects (-1:
// none) and whether the selection handler then runs.
struct OccasionPick {
  int item;
  bool runHandler;
};
OccasionPick PickStoredOccasion(int occasion, bool sixteenBits);

// The wizard's preset of an occasion: the resolution (0: the wallpaper
// page sets it), the image type, and the message shown when no target is
// installed (0: none).
struct OccasionPreset {
  int resolution;
  int imageType;
  int message;
};
OccasionPreset PresetOfOccasion(int occasion);
// The message of an occasion without a target (the office page's 8000
// takes the OCR message); 0 when the occasion has none.
int NoTargetMessage(int occasion, int target);

// The resolution a printer of `maximum` dpi allows for a job at `x` by `y`:
// unchanged when both fit, or when the maximum is 19200 and more or below
// 75; else the largest of 9600 ... 75 that does not exceed it.
int PrinterClampedResolution(int x, int y, int maximum);
// Code 92 on the wizard page: the current job's resolution clamped and, when
// it changed, set for all jobs. True when it changed.
bool ClampJobsToPrinter(ScanContext& ctx, int maximum);
// The square-image target's resolution: 256 over the current job's smaller
// output side in inches, truncated; 0 without an area.
int SquareTargetResolution(const ScanContext& ctx);

// What the scan-to pages answer for the occasion rules.
class OccasionTargets {
 public:
  virtual ~OccasionTargets() = default;
  // The target id the occasion's page offers.
  virtual int TargetId(int occasion) = 0;
  // The larger of the occasion's printer's two resolutions.
  virtual int PrinterMaximum(int occasion) = 0;
  // The wallpaper page sets every job's resolution from the wallpaper size.
  virtual void RecomputeWallpaper() = 0;
};

// A message to the parent: WM_USER+101 (`up`) or WM_USER+100.
struct OccasionSignal {
  bool up;
  int code;
  std::intptr_t value;
  bool operator==(const OccasionSignal& o) const { return up == o.up && code == o.code && value == o.value; }
};
struct OccasionOutcome {
  std::vector<OccasionSignal> signals;  // in order
  int target = 0;                       // the page's answer
  bool scanEnabled = false;             // a target was set
  int message = 0;                      // string to show, 0 for none
};

// The occasion page's selection handler: stores the occasion, sets the
// target and the resolution the target asks for. `check` only checks the
// target (the initial check): no occasion stored, no target or resolution
// set.
OccasionOutcome ChooseOccasion(ScanContext& ctx, int occasion, OccasionTargets& pages, bool check = false);
// The wizard page's: the same, and the occasion's preset of image type,
// depth and resolution for all jobs. `printerMaximum` is the page's member
// (set by code 92).
OccasionOutcome ChooseWizardOccasion(ScanContext& ctx, int occasion, OccasionTargets& pages, int printerMaximum,
                                     bool check = false);

void StoreOccasion(ScanContext& ctx, int occasion);

// The wizard's summary strings: image type, output size, resolution.
int ImageTypeSummary(int type, int depth);
int OutputSizeSummary(int index);
int ResolutionSummary(int x);
// The resource type list: entries (1 or 3) and the entry of a source type;
// the source type of an entry.
int ResourceEntryOfSource(int source);
int SourceOfResourceEntry(int entry);

}  // namespace panel
