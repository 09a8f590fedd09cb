// The wizard page.
#include "scanner/panel/shell/wizard_page.h"

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/job_page_model.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/main_window.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/target_file_page.h"
#include "scanner/panel/shell/target_wallpaper_page.h"
#include "scanner/panel/shell/windows_environment.h"
#include "scanner/panel/shell/wizard_setting_dialog.h"

namespace panel::shell {
namespace {

// Runs the wizard layout: the user picks an occasion and a source, sees a summary of the scan
// settings, and can open the settings dialog. Choices change the jobs in context_, after which the
// summaries are refreshed and the parent is told by code through Post. Codes travel both ways:
// kCodeDown brings orders from the parent, which are applied here or passed to the occasion's page
// in pages_, and kCodeUp messages from below are relayed to the parent. occasion_ decides which
// page is addressed, and printerMaximum_ keeps the last reported printer limit.
constexpr COLORREF kWizardColour = RGB(253, 226, 133);  // 0x85E2FD
constexpr POINT kPagesOffset = {15, 181};
constexpr int kAskBeforePreview = 0x20;
// Controls under the cursor and their hints.
constexpr int kHints[][2] = {{IDC_WIZARD_OCCASIONS, 9177},       {IDC_WIZARD_RESOURCES, 9178},
                             {IDC_WIZARD_TYPE_TEXT, 9179},       {IDC_WIZARD_SIZE_TEXT, 9180},
                             {IDC_WIZARD_RESOLUTION_TEXT, 9181}, {IDC_WIZARD_SCAN_OPTION, 9182}};
constexpr int kPictureStatics[] = {IDC_WIZARD_TYPE_ICON, IDC_WIZARD_SIZE_ICON, IDC_WIZARD_RESOLUTION_ICON};

// The context fills the scales and the size together; just the size is wanted here.
int CurrentOutputSize(const ScanContext& ctx) {
  float sx = 1, sy = 1;
  int size = 0;
  ctx.GetJobOutputSize(-1, &sx, &sy, &size);
  return size;
}

}  // namespace

WizardPage::~WizardPage() {
  if (brush_) DeleteObject(brush_);
}

void WizardPage::Code(int code, std::intptr_t value) {
  // The test lets the main window send codes before the page exists. The send is synchronous, so
  // the code has been handled on return.
  if (Handle()) SendMessageA(Handle(), kCodeDown, static_cast<WPARAM>(code), value);
}

void WizardPage::RecheckPrinter() {
  // Goes through code 92, the same path as a printer page's own report, so the limit is stored and
  // the jobs are clamped in one place.
  if (occasion_ == 2 || occasion_ == 3) Code(92, pages_.PrinterMaximum(occasion_));
}

BOOL WizardPage::OnInitDialog() {
  // Nothing below works without a context. WindowProc likewise ignores codes from the parent while
  // context_ is null.
  if (TheApp() == nullptr || TheApp()->Context() == nullptr) return FALSE;
  context_ = TheApp()->Context();
  TheApp()->ApplyPanelFont(Handle());
  brush_ = CreateSolidBrush(kWizardColour);
  Summaries();
  FillResources();
  HWND window = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 218, 135, 10, 10, Handle(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_WIZARD_SETTING)), nullptr, nullptr);
  auto button = std::make_unique<CHoverBitmapButton>();
  if (window && button->SubclassWindow(window)) {
    button->LoadBitmaps(569, 565, 0, 564, 566);
    button->SizeToBitmap();
    SetWindowRgn(window, RegionFromBitmap(569, 221), TRUE);
    AddToolTip(window, 9284);
    // Ownership passes on here; if subclassing failed, the unique_ptr deletes the object instead.
    AddSkinButton(button.release());
  }
  ToolTip().AddTool(Item(IDC_WIZARD_OCCASIONS), std::string());
  const bool inside = context_->InsideHost();
  // The list is filled only after the pages exist, since FillOccasions shows the page of the
  // current occasion.
  if (inside && pages_.Create(Handle(), kPagesOffset)) FillOccasions();
  const bool film = context_->HasFilmUnit();
  // The source list is disabled only when the flag is set and a film unit is present; either one
  // alone leaves it enabled.
  EnableWindow(Item(IDC_WIZARD_RESOURCES), (context_->Common().optionFlags & kAskBeforePreview) && film ? FALSE : TRUE);
  // Outside the host there is no occasion and nothing to check: no empty
  // box, and Scan stays as the main window set it.
  if (inside) {
    const OccasionOutcome check = ChooseWizardOccasion(*context_, occasion_, pages_, printerMaximum_, true);
    for (const OccasionSignal& s : check.signals) Post(s.code, s.value);
    ShowOccasionMessage(Handle(), *context_, check.message);
  }
  ProcessTranslator().TranslateWindow(Handle());
  TipSelectedItem(ToolTip(), GetDlgItem(Handle(), IDC_WIZARD_OCCASIONS));
  return TRUE;
}

void WizardPage::Summaries() {
  // Summaries shows the low 16 bits of this value: 0x0258012C & 0xFFFF is 0x012C, so the text is
  // built for 300.
  const std::uint32_t resolution = context_->GetJobResolution(-1);
  float sx = 1, sy = 1;
  int size = 0;
  context_->GetJobOutputSize(-1, &sx, &sy, &size);
  SetDlgItemTextA(Handle(), IDC_WIZARD_TYPE_TEXT,
                  OccasionText(ImageTypeSummary(context_->GetJobImageType(-1), context_->GetJobDepth(-1))).c_str());
  SetDlgItemTextA(Handle(), IDC_WIZARD_SIZE_TEXT, OccasionText(OutputSizeSummary(size)).c_str());
  SetDlgItemTextA(Handle(), IDC_WIZARD_RESOLUTION_TEXT,
                  OccasionText(ResolutionSummary(static_cast<int>(resolution & 0xFFFF))).c_str());
}

void WizardPage::FillResources() {
  HWND list = Item(IDC_WIZARD_RESOURCES);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  // With a film unit the list gets strings 58, 59 and 60; without one just 58.
  const int entries = context_->HasFilmUnit() ? 3 : 1;
  for (int i = 0; i < entries; ++i)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(OccasionText(58 + i).c_str()));
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(ResourceEntryOfSource(context_->SourceType())), 0);
}

void WizardPage::FillOccasions() {
  HWND list = Item(IDC_WIZARD_OCCASIONS);
  FillOccasionList(list, WizardOccasionItems());
  occasion_ = context_->Common().occasion;
  // An occasion at or above kOccasionCount selects nothing, as -1 clears the combo box.
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(occasion_ < kOccasionCount ? occasion_ : -1), 0);
  pages_.Show(occasion_);
}

void WizardPage::Post(int code, std::intptr_t value) {
  // Sent, not posted, so the parent has finished with one signal before the next goes out.
  if (HWND parent = GetParent(Handle())) SendMessageA(parent, kCodeUp, static_cast<WPARAM>(code), value);
}

void WizardPage::OnOccasionChosen() {
  HWND list = Item(IDC_WIZARD_OCCASIONS);
  const LRESULT item = SendMessageA(list, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when nothing is selected, and there is then no item data to read.
  if (item < 0) return;
  // The occasion comes from the item's data, not its position, so the order of the list is free to
  // differ from the numbering.
  occasion_ = static_cast<int>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(item), 0)) - kOccasionBase;
  pages_.Show(occasion_);
  const OccasionOutcome out = ChooseWizardOccasion(*context_, occasion_, pages_, printerMaximum_);
  pages_.ClearHints();
  // Refreshed after ChooseWizardOccasion, which works on the context and may have changed the
  // jobs, and before the parent hears the signals.
  Summaries();
  for (const OccasionSignal& s : out.signals) Post(s.code, s.value);
  pages_.Send(1, 51);
  pages_.Send(0, 51);
  ShowOccasionMessage(Handle(), *context_, out.message);
  TipSelectedItem(ToolTip(), GetDlgItem(Handle(), IDC_WIZARD_OCCASIONS));
}

void WizardPage::OnResourceChosen() {
  const int entry = static_cast<int>(SendMessageA(Item(IDC_WIZARD_RESOURCES), CB_GETCURSEL, 0, 0));
  const int source = SourceOfResourceEntry(entry);
  // Picking the current source again must not signal the parent.
  if (source == context_->SourceType()) return;
  // The parent is told only when the context reports 1; with another result no code goes out.
  if (context_->SetSourceType(source) == 1) Post(50, 0);
}

// Runs the dialog modally and is true only for OK. OpenSetting relies on that to leave the
// summaries and the parent alone after Cancel.
bool WizardPage::RunSetting(int printerMaximum) {
  WizardSettingDialog dialog;
  dialog.SetPrinterMaximum(printerMaximum);
  return dialog.DoModal(Handle()) == IDOK;
}

void WizardPage::OpenSetting() {
  // The values before the dialog are kept, because the dialog works on the jobs and only a
  // comparison afterwards shows what changed.
  const int type = context_->GetJobImageType(-1), depth = context_->GetJobDepth(-1);
  const std::uint32_t resolution = context_->GetJobResolution(-1);
  float sx = 1, sy = 1;
  int size = 0;
  context_->GetJobOutputSize(-1, &sx, &sy, &size);
  if (!RunSetting(printerMaximum_)) return;
  float nx = 1, ny = 1;
  context_->GetJobOutputSize(-1, &nx, &ny, &size);
  Summaries();
  // Posted, so it is handled after the codes sent below. If only the resolution went from 300 to
  // 600, the parent gets 61 at once and 43 later from its queue.
  if (HWND parent = GetParent(Handle())) PostMessageA(parent, kCodeUp, 43, 0);
  if (context_->GetJobImageType(-1) != type || context_->GetJobDepth(-1) != depth) Post(51, 0);
  if (context_->GetJobResolution(-1) != resolution) Post(61, 0);
  if (nx != sx || ny != sy) Post(53, 0);
}

void WizardPage::Hint(int control) {
  for (const auto& h : kHints) {
    // WM_SETCURSOR arrives with each mouse move; skipping the hint already shown avoids rewriting
    // the text and flicker.
    if (h[0] != control || h[1] == lastHint_) continue;
    lastHint_ = h[1];
    SendMessageA(Handle(), kHintEntry, static_cast<WPARAM>(h[1]), 0);
  }
}

bool WizardPage::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_WIZARD_OCCASIONS && code == CBN_SELCHANGE) {
    OnOccasionChosen();
    return true;
  }
  if (id == IDC_WIZARD_RESOURCES && code == CBN_SELCHANGE) {
    OnResourceChosen();
    return true;
  }
  if (id == IDC_WIZARD_SETTING && code == BN_CLICKED) {
    OpenSetting();
    return true;
  }
  return PanelDialog::OnCommand(id, code, control);
}

LRESULT WizardPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kCodeDown: {
      if (context_ == nullptr) return 0;
      switch (static_cast<int>(wParam)) {
        case 47:
          // Applies the current output size again, then lets the wallpaper page recompute, since
          // its resolution depends on the job area.
          ApplyOutputSize(*context_, CurrentOutputSize(*context_), false);
          if (occasion_ == kOccasionWallpaper) pages_.RecomputeWallpaper();
          break;
        case 48:
          Summaries();
          FillResources();
          InvalidateRect(Handle(), nullptr, TRUE);
          break;
        case 51:
          // Code 51 is passed on only for occasions 0 and 1; with others it has no effect here.
          if (occasion_ == 0 || occasion_ == 1) pages_.Send(occasion_, 51);
          break;
        case 63: pages_.Commit(occasion_); break;
        case 64:
          if (occasion_ == kOccasionWallpaper) pages_.Send(kOccasionWallpaper, 64);
          break;
        case 84: pages_.RecomputeWallpaper(); break;
        case 92:
          // Stored for every occasion, because OnOccasionChosen and OpenSetting use the limit
          // later even if nothing is clamped now.
          printerMaximum_ = static_cast<int>(lParam);
          // Only a copy scan goes to the printer: other occasions keep their
          // resolution while a printer page reports its printer.
          if ((occasion_ == 2 || occasion_ == 3) && ClampJobsToPrinter(*context_, printerMaximum_)) Summaries();
          break;
        default: break;
      }
      return 1;
    }
    case kCodeUp:
      // Posted, so the child that sent the code gets its answer before the parent acts on it.
      if (HWND parent = GetParent(Handle())) PostMessageA(parent, kCodeUp, wParam, lParam);
      return 1;
    case kHintEntry:
      SetDlgItemTextA(Handle(), IDC_HINT, TranslatePanelText(LoadPanelString(static_cast<int>(wParam))).c_str());
      UpdateWindow(Handle());
      return 0;
    case WM_SETCURSOR:
      // The message names the window under the cursor, which may be a child control; ids without
      // an entry in kHints change nothing.
      Hint(GetDlgCtrlID(reinterpret_cast<HWND>(wParam)));
      break;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, kWizardColour);
      HWND control = reinterpret_cast<HWND>(lParam);
      const int id = GetDlgCtrlID(control);
      bool layout = id == IDC_HINT;
      for (int picture : kPictureStatics) layout = layout || id == picture;
      if (IsGroupBox(control) && brush_) return reinterpret_cast<LRESULT>(brush_);
      if (layout && brush_) {
        // The solid brush of a layout static can paint over the combo boxes, so both are redrawn
        // afterwards, without erasing.
        InvalidateRect(Item(IDC_WIZARD_OCCASIONS), nullptr, FALSE);
        InvalidateRect(Item(IDC_WIZARD_RESOURCES), nullptr, FALSE);
        return reinterpret_cast<LRESULT>(brush_);
      }
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkMode(dc, TRANSPARENT);
      // The hollow brush leaves the page's own background visible behind the summary texts.
      return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    }
    case WM_ERASEBKGND: {
      if (brush_ == nullptr) break;
      RECT client;
      GetClientRect(Handle(), &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush_);
      // Nonzero tells Windows that the background is done. Without a brush the base class handles
      // the erase.
      return 1;
    }
    // The child pages are taken down while this window still exists; the base class then handles
    // the message as usual.
    case WM_DESTROY: pages_.Destroy(); break;
    default: break;
  }
  return PanelDialog::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
