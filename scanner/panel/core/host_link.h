// The link with the scanner host program: commands to its window, the named
// mappings of requests and preview rows, the preview and scan requests, the
// checks before a scan and the sequences of the panel's buttons.
#pragma once

#include <cstdint>
#include <string>

#include "scanner/panel/core/host_environment.h"
#include "scanner/panel/core/host_records.h"
#include "scanner/panel/core/scan_context.h"

namespace panel {

// The preview window's size in pixels, which a zoom preview fills.
constexpr int kPreviewWindowWidth = 256;
constexpr int kPreviewWindowHeight = 352;

// Internal codes the link sends to the panel's children.
enum LinkCode : int {
  kCodeSourceChanged = 50,
  kCodeTurnOnce = 13,
  kCodeTurnTwice = 14,
  kCodeScanCommit = 63,
  kCodeWizardNotify = 64,
  kCodeOptionsChanged = 52,
  kCodePreviewRefresh = 23,  // then 80, 61, 49, 48, 51 (and 84)
};

// Texts of the link's messages.
extern const char* const kRowWidthText;    // 9265
extern const char* const kDiskSpaceText;   // its own entry
extern const char* const kPrinterFitText;  // 9289
extern const char* const kMappingText;     // a mapping that cannot be made

// Message box answers.
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// The zoom preview's area: a resolution and a rectangle in bed inches.
struct ZoomArea {
  int resolution;
  double left, top, right, bottom;
};
// The area a window of `windowWidth` x `windowHeight` pixels shows around
// `box` (bed inches) on a bed of `bedWidth` x `bedHeight`; false for an
// empty box or bounds that leave no resolution.
bool ComputeZoomArea(const double box[4], int windowWidth, int windowHeight, int highest, int lowest,
                     double bedWidth, double bedHeight, ZoomArea* out);

// The bounding box of a rectangle turned by `angle` (radians) about its centre.
void RotatedBoundingBox(const double rect[4], double angle, double box[4]);

// Bytes of one output row of a job; 0 for a missing job.
std::uint64_t JobRowBytes(const JobRecord& job, int opticalDpi, int channelBits);

class HostLink {
 public:
  HostLink(ScanContext& context, const HostEnvironment& host, PreviewStore& store);
  HostLink(const HostLink&) = delete;
  HostLink& operator=(const HostLink&) = delete;

  // A main window opens (null: it closed): the host window is looked for
  // again at its first command.
  void Attach(PanelWindow* window);

  // WM_COPYDATA to the host's window: its answer, or 0 without a host.
  std::intptr_t SendEngineCommand(std::uint32_t code, std::uint32_t size, const void* data);
  // The host window found for this opening (0 before the first command or
  // when none answers to the recorded title).
  WindowId HostWindow() const { return host_; }
  // A notification's sender is the host's window (of this process inside it).
  bool AcceptSender(WindowId sender);

  int CreateSharedMapping(SharedFileMapping& record, const std::string& path, std::uint32_t size);
  int AllocPreviewBuffer(std::uint32_t size);
  int PreparePreviewRequest(int left, int top, int right, int bottom, int zoom);
  int SizeFirstRows();
  int FinishPreview();
  int CheckPrinterFit(const JobRecord& job, double* factor);
  int BuildScanRequest();
  int CheckDiskSpace();
  int CheckRowWidth();

  // The panel's buttons and menu items.
  void FullPreview();
  void ZoomPreview();
  void Scan();
  void Calibrate();
  // OK of the engine options dialog with the edited block and flag byte.
  int SetEngineOptions(const std::uint8_t block[kEngineOptionsSent]);
  // WM_COPYDATA to the main window; false when it was not taken.
  bool OnCopyData(WindowId sender, std::uint32_t code, std::uint32_t size);

 private:
  bool ResolveHost();
  const PreviewRequestBlock* PreviewBlock() const;
  bool HostBlockFits(const PreviewRequestBlock& block) const;
  int FillZoomRequest(int width, int height, PreviewRequestBlock* block);
  int WriteJobCatalog();
  int FillScanEntries(std::uint8_t* view, int* written);
  void TurnBackForPreview();
  void AutoObject();
  void PreviewDone();
  void ShowMessage(const std::string& text, std::uint32_t style);

  ScanContext& ctx_;
  HostEnvironment host_env_;
  PreviewStore& store_;
  PanelWindow* window_ = nullptr;
  WindowId host_ = 0;
};

}  // namespace panel
