// What the panel's buttons and menu items do with the host (preview, zoom,
// scan, calibration, engine options) and its reactions to the host's
// notifications.
#include <cstring>

#include "scanner/panel/core/facts.h"
#include "scanner/panel/core/host_link.h"
#include "scanner/panel/core/target_records.h"
#include "shared/debug_print.h"

namespace panel {
namespace {

// Drives the host for the panel's buttons and reacts to its messages. A full preview or a scan
// prepares its shared request, disables the window and sends a command; the window stays disabled
// until OnCopyData receives the matching notification, or is enabled at once when the command is
// not taken. Zoom and calibration enable it again themselves. PreviewDone closes the preview cycle
// by taking the result and refreshing the panel's children.
constexpr std::uint16_t kOptionAutoObject = 0x20;
constexpr std::uint32_t kTaskModal = 0x2000;
constexpr std::uint16_t kOccasionNeedsRefresh = 4;

// The source type of each kind of original the host reports.
int SourceOfOriginal(int orgType) {
  switch (orgType) {
    case 0: return kSourceReflective;
    case 1: return kSourceNegative;
    case 2: return kSourceTransparency;
    default: return 0;
  }
}

}  // namespace

void HostLink::AutoObject() {
  SendEngineCommand(EC_AUTO_OBJECT, 0, nullptr);
  // Read after the command has returned, as it is sent synchronously. A missing entry counts as 1,
  // a negative.
  const int org = host_env_.profiles->ReadInt(ctx_.GetDataFolder() + "\\splash.dat", "Auto-Object", "OrgType", 1);
  const int source = SourceOfOriginal(org);
  // An unknown kind leaves the source type alone but still notifies the children.
  if (source == 0 || ctx_.SetSourceType(source)) window_->Notify(kCodeSourceChanged, 0);
}

void HostLink::TurnBackForPreview() {
  CommonInfoRecord common;
  std::uint8_t flag;
  ctx_.GetCommonInfo(&common, &flag);
  // Kept before the reset, since the notifications below depend on the old count.
  const int turns = common.quarterTurns;
  common.quarterTurns = 0;
  common.mirror = 0;
  ctx_.SetCommonInfo(common, flag);
  // One quarter turn sends code 13 once, two send code 14 twice, and three send code 14 once.
  if (turns == 1) window_->Notify(kCodeTurnOnce, 0);
  if (turns == 2) window_->Notify(kCodeTurnTwice, 0);
  if (turns == 2 || turns == 3) window_->Notify(kCodeTurnTwice, 0);
}

void HostLink::FullPreview() {
  if (window_ == nullptr) return;
  if (ctx_.Common().optionFlags & kOptionAutoObject) AutoObject();
  TurnBackForPreview();
  // A request that could not be prepared is not sent: the host would read
  // a mapping the panel does not own.
  if (!PreparePreviewRequest(0, 0, 0, 0, 0)) return;
  window_->Enable(false);
  // Without an accepted command no notification will enable the window again.
  if (SendEngineCommand(EC_PREVIEW, 0, nullptr) == 0) window_->Enable(true);
}

void HostLink::ZoomPreview() {
  if (window_ == nullptr) return;
  TurnBackForPreview();
  if (!PreparePreviewRequest(0, 0, kPreviewWindowWidth, kPreviewWindowHeight, 1)) return;
  // The size field tells the host the kind of preview, 1 for a zoom and 0 for a full one; no data
  // goes with it.
  SendEngineCommand(EC_PREVIEW, 1, nullptr);
  window_->Enable(true);
}

// Disk space and row width are checked before anything changes, so a refused scan leaves the
// children and the request alone.
void HostLink::Scan() {
  if (window_ == nullptr) return;
  const bool rtl = RightToLeftClass(ctx_.GetLanguageClass());
  const std::uint32_t style = rtl ? kStyleRightToLeft | kStyleTopmost : kTaskModal;
  PanelScreen& screen = *ctx_.Environment().screen;
  if (!CheckDiskSpace()) {
    screen.ShowMessage(screen.Translate(kDiskSpaceText), style);
    return;
  }
  if (!CheckRowWidth()) {
    screen.ShowMessage(screen.Translate(kRowWidthText), style);
    return;
  }
  // Sent before the request is built, so that what the children store on this code still gets into
  // it.
  window_->Notify(kCodeScanCommit, 0);
  if (!BuildScanRequest()) return;
  window_->Enable(false);
  if (SendEngineCommand(EC_SCAN, 0, nullptr) == 0) window_->Enable(true);
}

void HostLink::Calibrate() {
  if (window_ == nullptr) return;
  window_->Enable(false);
  // The source type travels in the size field.
  SendEngineCommand(EC_CALIBRATE, static_cast<std::uint32_t>(ctx_.SourceType()), nullptr);
  window_->Enable(true);
}

// The block holds the options followed by one flag byte. Nothing is stored unless the host accepts
// it, which keeps the panel and the host in step.
int HostLink::SetEngineOptions(const std::uint8_t block[kEngineOptionsSent]) {
  if (SendEngineCommand(EC_SET_OPTIONS, kEngineOptionsSent, block) == 0) return 0;
  EngineOptionBlock options;
  std::memcpy(&options, block, sizeof(options));
  ctx_.SetEngineOptions(options, block[sizeof(options)]);
  window_->Notify(kCodeOptionsChanged, 0);
  return 1;
}

void HostLink::PreviewDone() {
  window_->Enable(true);
  window_->BringToFront();
  // FinishPreview has just set `zoom`, so detection runs only over a new full preview.
  if (FinishPreview() && !ctx_.zoom) store_.DetectAfterPreview();
  // Sent after a refused preview too, because the cached one was loaded again.
  for (int code : {23, 80, 61, 49, 48, 51}) window_->Notify(code, 0);
  if (ctx_.Common().occasion == kOccasionNeedsRefresh) window_->Notify(84, 0);
  if (ctx_.GetJobTarget(-1) == kTargetPrinter) window_->RecheckPrinter();
}

bool HostLink::OnCopyData(WindowId sender, std::uint32_t code, std::uint32_t size) {
  if (window_ == nullptr) return false;
  if (!AcceptSender(sender)) {
    dbg::DebugPrint("OnCopyData: not from the host, %u\n", code);
    return false;
  }
  switch (code) {
    case EN_CLOSE: window_->Close(); break;
    case EN_SCAN_DONE:
      // The host has finished with the request, so its mapping and file can go.
      ctx_.requestBlock.Release();
      ctx_.ocrTarget = 0;
      window_->Enable(true);
      window_->RefreshStatus();
      break;
    case EN_PREVIEW_LINES:
      // For this code the size field is the number of rows. Nothing is drawn until the sizes are
      // known and fit.
      if (SizeFirstRows()) window_->DrawRows(size);
      break;
    case EN_PREVIEW_DONE: PreviewDone(); break;
    case EN_WIZARD_NOTIFY: window_->Notify(kCodeWizardNotify, 0); break;
    default: return false;
  }
  return true;
}

}  // namespace panel
