// The main window's router of internal codes, the quarter turns, Refresh
// and the status pane texts.
#include "scanner/panel/core/host_link.h"
#include "scanner/panel/core/panel_menu_rules.h"
#include "scanner/panel/shell/host_windows.h"
#include "scanner/panel/shell/main_window.h"
#include "scanner/panel/shell/panel_app.h"

namespace panel::shell {

// Passes internal codes between the main window's children and keeps the views and the status bar
// in step with the jobs. A code is looked up in a route table, downwards here or upwards in
// RouteUp, and Run carries out the steps found there in order. A step may forward the code to a
// child, update a status pane or start a larger action such as Refresh. Refresh can itself route a
// further code, so routes may nest. The turn methods send the rulers and the preview their own
// codes, and the pane texts are worked out from the context whenever they are set.
void MainWindow::Route(int code, std::intptr_t value) {
  const panel::Route route = DownRoute(code);
  for (int i = 0; i < route.count; ++i) Run(route.steps[i], code, value);
}

// A code coming up first runs its upward steps and then goes down again as an ordinary code with
// the same value. A kStop among the steps ends it there, so nothing is sent down.
void MainWindow::RouteUp(int code, std::intptr_t value) {
  const panel::Route route = UpRoute(code, value);
  for (int i = 0; i < route.count; ++i) {
    if (route.steps[i] == RouteStep::kStop) return;
    Run(route.steps[i], code, value);
  }
  Route(code, value);
}

void MainWindow::Run(RouteStep step, int code, std::intptr_t value) {
  PanelPart* page = ActivePage();
  const bool classic = PanelMode() != kModeWizard;
  switch (step) {
    case RouteStep::kPreview: if (preview_) preview_->Code(code, value); break;
    case RouteStep::kRulers: ToRulers(code, value); break;
    case RouteStep::kPage: if (page) page->Code(code, value); break;
    case RouteStep::kContainerInClassic: if (classic && container_) container_->Code(code, value); break;
    case RouteStep::kContainer: if (container_) container_->Code(code, value); break;
    case RouteStep::kToolbar: if (toolbar_) toolbar_->Code(code, value); break;
    case RouteStep::kStatusTexts: StatusTexts(); break;
    case RouteStep::kOutputSize: OutputSizeText(); break;
    case RouteStep::kJobCount: JobCountText(); break;
    case RouteStep::kHint: status_.SetPaneText(0, LoadPanelString(HintEntry(code))); break;
    case RouteStep::kPointer: PointerText(value); break;
    case RouteStep::kZoomText: ZoomText(static_cast<int>(value)); break;
    case RouteStep::kRulersOutput: ToRulers(kCodeRulersOutput, value); break;
    case RouteStep::kRulersOutputIfOccasion:
      if (context_->Common().occasion == 4) ToRulers(kCodeRulersOutput, value);
      break;
    case RouteStep::kHelp: ShowHelp(); break;
    case RouteStep::kRefresh: Refresh(); break;
    case RouteStep::kZoomPreview: link_.ZoomPreview(); break;
    case RouteStep::kEnableScan:
      EnableWindow(GetDlgItem(Handle(), kButtonScan), value ? TRUE : FALSE);
      // Kept for the layout now shown, so that SwitchLayout can give the button this state again
      // when it comes back to that layout.
      scanEnabled_[classic ? 1 : 0] = value ? 1 : 0;
      break;
    case RouteStep::kRemoveOtherJobs: RemoveOtherJobs(); break;
    case RouteStep::kFullPreview: link_.FullPreview(); break;
    case RouteStep::kApplyTurns: ApplyTurns(); break;
    case RouteStep::kStop: break;
  }
}

void MainWindow::ToRulers(int code, std::intptr_t value) {
  if (rulerH_) rulerH_->Code(code, value);
  if (rulerV_) rulerV_->Code(code, value);
}

// Moves the views from one turn to another. A ruler code of 0 means the rulers need no change. The
// preview's code follows from the new turn alone, and a half turn is a call of its own, not a
// code.
void MainWindow::Turn(int oldTurns, int newTurns) {
  if (const int rulers = RulerTurnCode(oldTurns, newTurns)) ToRulers(rulers, 0);
  if (preview_ == nullptr) return;
  const int code = PreviewTurnCode(newTurns);
  if (code == kPreviewHalfTurn) preview_->HalfTurn();
  else preview_->Code(code, 0);
  // Back from a quarter turn, the window takes its upright shape again: a
  // reset view alone keeps the lying shape with the upright image in it.
  if (code == kCodePreviewReset && (oldTurns & 1)) preview_->Code(kCodeTurnsChanged, 0);
}

// Applies the stored turns in full, where Turn goes from one count to another. Whole rounds drop
// out: 5 turns act as 1. For a half turn only the preview is told.
void MainWindow::ApplyTurns() {
  switch (context_->Common().quarterTurns % 4) {
    case 1: ToRulers(kCodeTurnRight, 0); if (preview_) preview_->Code(kCodeTurnRight, 0); break;
    case 2: if (preview_) preview_->HalfTurn(); break;
    case 3: ToRulers(kCodeTurnLeft, 0); if (preview_) preview_->Code(kCodeTurnLeft, 0); break;
    default: break;
  }
}

// Takes back the turns, the mirroring and the inverting, has the frames detected again and then
// tells the children. The order matters: the views are turned upright before the detection, and
// the page hears of the jobs only after it.
void MainWindow::Refresh() {
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  context_->GetCommonInfo(&common, &flag);
  // Kept because the record is zeroed next, while Turn still needs the count to turn back from.
  const int turns = common.quarterTurns;
  common.quarterTurns = 0;
  common.mirror = 0;
  context_->SetCommonInfo(common, flag);
  if (turns != 0) Turn(turns, 0);
  for (int i = 0; i < context_->GetJobCount(); ++i) context_->SetJobInvert(0, i);
  // Noted before the detection so that the page is told of a new image type only when it differs
  // afterwards.
  const int typeBefore = context_->GetJobImageType(-1);
  app_.Store().DetectAfterPreview();
  if (common.optionFlags & 0x04 && toolbar_) toolbar_->Code(kCodeToolbarJobs, 0);
  // Drawn anew: the frames the detection found, the picture without its invert.
  if (preview_) preview_->Code(kCodeJobsChanged, 0);
  if (PanelPart* page = ActivePage()) {
    page->Code(kCodePreviewReset, 0);
    if (context_->GetJobImageType(-1) != typeBefore) page->Code(kCodeImageTypeChanged, 0);
    if (PanelMode() != kModeWizard) page->Code(kCodePageRefresh, 0);
  }
  if ((common.optionFlags & 0x04) && common.occasion == 4) Route(kCodeOccasionRefresh, 0);
  StatusTexts();
}

// Relies on the jobs above a removed one moving down. With five jobs and job 2 current, 4 and 3 go
// first, which leaves 2 in place; then job 0 is removed twice and the old job 2 has become job 0.
void MainWindow::RemoveOtherJobs() {
  const int current = context_->GetCurrentJob();
  for (int i = context_->GetJobCount() - 1; i > current; --i) context_->RemoveJob(i);
  for (int i = 0; i < current; ++i) context_->RemoveJob(0);
  context_->SetCurrentJob(0);
}

void MainWindow::StatusTexts() {
  if (status_.Handle() == nullptr) return;
  ZoomText(zoomPercent_);
  JobCountText();
  OutputSizeText();
  FreeSpaceText();
}

void MainWindow::ZoomText(int percent) {
  // Remembered because StatusTexts sets all these panes again without being given a percentage.
  zoomPercent_ = percent;
  status_.SetPaneText(2, FormatZoom(LoadPanelString(9162), percent));
}

void MainWindow::JobCountText() {
  status_.SetPaneText(3, FormatNumber(LoadPanelString(9163), kJobCountFormat, context_->GetJobCount()));
}

void MainWindow::OutputSizeText() {
  // Summed in 64 bits, since several jobs together can pass 4 GB.
  std::int64_t bytes = 0;
  for (int i = 0; i < context_->GetJobCount(); ++i) bytes += context_->GetJobOutputBytes(i);
  status_.SetPaneText(4, FormatText(LoadPanelString(9238), kOutputSizeFormat, FormatByteSize(bytes)));
}

void MainWindow::FreeSpaceText() {
  const std::string windows = context_->Environment().facts->WindowsFolder();
  std::uint64_t bytes = 0;
  // Only the drive is asked for: "C:\Windows" gives "C:\". If there is no usable folder or the
  // query fails, the pane shows 0 bytes.
  if (windows.size() < 2 || !ProcessHostEnvironment().disk->FreeBytes(windows.substr(0, 2) + "\\", false, &bytes))
    bytes = 0;
  status_.SetPaneText(5, FormatText(LoadPanelString(9164), kFreeSpaceFormat,
                                    FormatByteSize(static_cast<std::int64_t>(bytes))));
}

void MainWindow::PointerText(std::intptr_t point) {
  // The preview sends the address of its two 32-bit values, synchronously.
  const auto* at = reinterpret_cast<const std::int32_t*>(point);
  if (at == nullptr) return;
  const int x = at[0], y = at[1];
  // Two 16-bit resolutions in one value: 0x012C0258 gives 600 from the low half and 300 from the
  // high half.
  const std::uint32_t resolution = context_->GetJobResolution(-1);
  status_.SetPaneText(1, panel::PointerText(TranslatePanelText(kPointerFormat), TranslatePanelText(kPointerPixelFormat),
                                            context_->Common().unit, x, y, static_cast<int>(resolution & 0xFFFF),
                                            static_cast<int>(resolution >> 16)));
}

}  // namespace panel::shell
