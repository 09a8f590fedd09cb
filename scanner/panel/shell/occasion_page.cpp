// The Job Occasion page.
#include "scanner/panel/shell/occasion_page.h"

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/main_window.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/target_file_page.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {
namespace {

// Runs a dialog page whose combo box picks an occasion and shows the matching page from pages_.
// OnInitDialog takes the context, creates pages_ and calls FillList, which restores the stored
// occasion; a selection by the user reaches OnChosen through OnCommand. Both paths pass occasion_
// to ChooseOccasion and forward its signals to the parent through Send. Codes arrive as kCodeDown
// in WindowProc and go to Code. FillList and OnChosen dereference context_, so codes are ignored
// until it is set.
constexpr COLORREF kStaticBackground = 0xF7CFAD;
constexpr POINT kPagesOffset = {15, 80};

}  // namespace

JobOccasionPage::~JobOccasionPage() {
  if (modeBrush_) DeleteObject(modeBrush_);
}

BOOL JobOccasionPage::OnInitDialog() {
  // Without a context the dialog still opens, but with an unfilled list and no brush; WindowProc
  // tests context_ and modeBrush_ for this state.
  if (TheApp() == nullptr || TheApp()->Context() == nullptr) return TRUE;
  context_ = TheApp()->Context();
  TheApp()->ApplyPanelFont(Handle());
  modeBrush_ = CreateSolidBrush(kStaticBackground);
  if (!pages_.Create(Handle(), kPagesOffset)) return TRUE;
  ToolTip().AddTool(GetDlgItem(Handle(), IDC_OCCASIONS), std::string());
  FillList();
  TipSelectedItem(ToolTip(), GetDlgItem(Handle(), IDC_OCCASIONS));
  // FillList has already set occasion_ here, and may have run OnChosen, so this check applies to
  // the restored choice.
  const OccasionOutcome check = ChooseOccasion(*context_, occasion_, pages_, true);
  for (const OccasionSignal& s : check.signals) Send(s.up ? kCodeUp : kCodeDown, s.code, s.value);
  ShowOccasionMessage(Handle(), *context_, check.message);
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

// SendMessageA returns only after the parent has handled the code, so signals arrive strictly in
// the order sent. Without a parent the code is dropped.
void JobOccasionPage::Send(UINT message, int code, std::intptr_t value) {
  if (HWND parent = GetParent(Handle())) SendMessageA(parent, message, static_cast<WPARAM>(code), value);
}

void JobOccasionPage::FillList() {
  HWND list = GetDlgItem(Handle(), IDC_OCCASIONS);
  // A depth of 4 bits allows 2^4 = 16 values; the flag decides both the rows offered and the row
  // picked below.
  const bool sixteen = context_->GetJobDepth(-1) == 4;
  FillOccasionList(list, OccasionPageItems(sixteen));
  occasion_ = context_->Common().occasion;
  pages_.Show(occasion_);
  const OccasionPick pick = PickStoredOccasion(occasion_, sixteen);
  // CB_SETCURSEL raises no CBN_SELCHANGE, so the handler has to be called by hand when the pick
  // asks for it.
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(pick.item), 0);
  if (pick.runHandler) OnChosen();
  // Tested after OnChosen, which may have changed occasion_.
  if (occasion_ == 0) pages_.Send(0, 51);
  if (occasion_ == 1) pages_.Send(1, 51);
}

void JobOccasionPage::OnChosen() {
  HWND list = GetDlgItem(Handle(), IDC_OCCASIONS);
  const LRESULT item = SendMessageA(list, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when nothing is selected; occasion_ then keeps its value.
  if (item < 0) return;
  // The occasion comes from the row's item data less kOccasionBase, not from the row's position,
  // so the list may leave rows out.
  occasion_ = static_cast<int>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(item), 0)) - kOccasionBase;
  pages_.Show(occasion_);
  const OccasionOutcome out = ChooseOccasion(*context_, occasion_, pages_);
  pages_.ClearHints();
  SetDlgItemTextA(Handle(), IDC_HINT, "");
  for (const OccasionSignal& s : out.signals) Send(s.up ? kCodeUp : kCodeDown, s.code, s.value);
  ShowOccasionMessage(Handle(), *context_, out.message);
  TipSelectedItem(ToolTip(), GetDlgItem(Handle(), IDC_OCCASIONS));
}

void JobOccasionPage::Code(int code, LPARAM value) {
  switch (code) {
    // For the wallpaper occasion 47 acts as 84: recompute, then tell the parent.
    case 47:
      if (occasion_ == kOccasionWallpaper) Code(84, 0);
      break;
    case 84:
      pages_.RecomputeWallpaper();
      Send(kCodeUp, 84, 0);
      break;
    // Pages 1 and 0 get 51 here whichever occasion is shown; code 90 only refills the list.
    case 51:
      FillList();
      pages_.Send(1, 51);
      pages_.Send(0, 51);
      break;
    case 63: pages_.Commit(occasion_); break;
    case 64:
      if (occasion_ == kOccasionWallpaper) pages_.Send(kOccasionWallpaper, 64);
      break;
    case 90: FillList(); break;
    case 92: Send(kCodeDown, 92, value); break;
    default: break;
  }
}

bool JobOccasionPage::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_OCCASIONS && code == CBN_SELCHANGE) {
    OnChosen();
    return true;
  }
  return PanelDialog::OnCommand(id, code, control);
}

LRESULT JobOccasionPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kCodeDown:
      if (context_) Code(static_cast<int>(wParam), lParam);
      return 1;
    case kHintEntry:
      SetDlgItemTextA(Handle(), IDC_HINT, TranslatePanelText(LoadPanelString(static_cast<int>(wParam))).c_str());
      UpdateWindow(Handle());
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, kStaticBackground);
      const HWND control = reinterpret_cast<HWND>(lParam);
      // The hint box and group boxes are filled with the page's colour. Other static controls get
      // a hollow brush and transparent text, so the background already painted shows through.
      if ((control == GetDlgItem(Handle(), IDC_HINT) || IsGroupBox(control)) && modeBrush_)
        return reinterpret_cast<LRESULT>(modeBrush_);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    }
    case WM_ERASEBKGND: {
      if (modeBrush_ == nullptr) break;
      RECT client;
      GetClientRect(Handle(), &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, modeBrush_);
      // The fill above also covers the combo box's area, so the combo box is asked to repaint.
      InvalidateRect(GetDlgItem(Handle(), IDC_OCCASIONS), nullptr, FALSE);
      return 1;
    }
    // Child windows still exist during WM_DESTROY, so pages_ can take its own down before the base
    // class handles the message.
    case WM_DESTROY: pages_.Destroy(); break;
    default: break;
  }
  return PanelDialog::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
