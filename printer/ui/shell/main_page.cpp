// The main page's dialog procedure: filling, commands, apply, save as
// default and the hidden language menu; the state lives in the model.
#include "printer/ui/shell/main_page.h"

#include <commctrl.h>
#include <prsht.h>

#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/layout_link.h"
#include "printer/ui/shell/main_page_services.h"
#include "printer/ui/shell/pages.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"

namespace driverui {
namespace {

enum DialogEnd : INT_PTR { kDialogOk = 1 };

QUINCEDEVMODE* PageRecord(HWND page) {
  return reinterpret_cast<QUINCEDEVMODE*>(GetWindowLongPtrW(page, DWLP_USER));
}

bool Usable(const QUINCEDEVMODE* r) {
  return r != nullptr && r->dmPublic.dmSize == devmode::kPublicSize &&
         r->dmPublic.dmDriverExtra == devmode::kPrivateSize;
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

void Changed(HWND page) {
  if (!MainSession().filling) TellSheet(page, PSM_CHANGED);
}

void Fill(HWND page, const QUINCEDEVMODE* record) {
  MainPageSession& s = MainSession();
  if (!s.listsLoaded) s.listsLoaded = LoadMediaAndForms(&s.lists);
  if (!Usable(record) || !IsWindow(page)) return;
  if (QueryCartridgeId(*record) == 0) s.blackOnly = true;
  LayoutPageLink* layout = GetLayoutPageLink();
  const core::LayoutBoxes boxes = layout == nullptr              ? core::LayoutBoxes::kNoPage
                                  : layout->NupOrPosterChecked() ? core::LayoutBoxes::kOneChecked
                                                                 : core::LayoutBoxes::kBothClear;
  s.controls = core::FillMainPage(*record, s.lists, s.blackOnly, boxes, IsNetworkPrinter(*record));
  s.filling = true;
  ShowMainPage(page, s);
  s.filling = false;
}

int TypedCopies(HWND page) {
  BOOL ok = FALSE;
  const int typed = static_cast<int>(GetDlgItemInt(page, IDC_COPIES, &ok, TRUE));
  return ok ? typed : 1;
}

// The copies field brought into 1..99 and written back.
void BoundCopiesField(HWND page) {
  MainPageSession& s = MainSession();
  s.controls.copies = core::BoundCopies(TypedCopies(page));
  s.filling = true;
  SetDlgItemInt(page, IDC_COPIES, static_cast<UINT>(s.controls.copies), FALSE);
  s.filling = false;
}

void Apply(HWND page) {
  QUINCEDEVMODE* record = PageRecord(page);
  MainPageSession& s = MainSession();
  BoundCopiesField(page);
  if (record != nullptr) core::ApplyMainPage(s.controls, s.lists, &s.copy, record);
  s.copy.pending = 0;
  TellSheet(page, PSM_UNCHANGED);
}

void PaperChanged(HWND page) {
  MainPageSession& s = MainSession();
  const int entry = static_cast<int>(SendDlgItemMessageW(page, IDC_PAPER, CB_GETCURSEL, 0, 0));
  if (core::ChoosePaper(&s.controls, s.lists, entry) == core::PaperChoice::kTaken) return Changed(page);
  const QUINCEDEVMODE* record = PageRecord(page);
  if (record != nullptr) s.copy.Open(*record);
  const bool ok = RunDialog(Ui().resources, core::kDialogCustomSize, page, CustomSizeProc,
                            reinterpret_cast<LPARAM>(&s.copy.record), Ui().language) == kDialogOk;
  core::EndCustomSize(&s.controls, ok);
  if (ok) {
    s.copy.pending |= core::WorkingCopy::kSizePending;
    Changed(page);
  } else {
    SendDlgItemMessageW(page, IDC_PAPER, CB_SETCURSEL, static_cast<WPARAM>(s.controls.paperSelected), 0);
  }
}

void BorderlessClicked(HWND page) {
  MainPageSession& s = MainSession();
  const bool on = Checked(page, IDC_BORDERLESS);
  core::SetBorderless(&s.controls, s.lists, on, s.blackOnly);
  ShowPaperList(page, s);
  ShowBorderless(page, s.controls);
  LayoutPageLink* layout = GetLayoutPageLink();
  if (on) {
    ShowQuality(page, s.controls);
    SendDlgItemMessageW(page, IDC_MEDIA, CB_SETCURSEL, static_cast<WPARAM>(s.controls.mediaSelected), 0);
  }
  if (layout != nullptr) layout->BorderlessChanged(on);
  if (on) {
    UiMessageBox(Ui().resources, page, core::kStringBorderlessText, core::kStringBorderlessCaption, MB_OK,
                 Ui().language);
  }
  ShowIcons(page, s.controls);
  Changed(page);
}

void ColorAdjustClicked(HWND page) {
  MainPageSession& s = MainSession();
  const QUINCEDEVMODE* record = PageRecord(page);
  if (record != nullptr) s.copy.Open(*record);
  if (RunDialog(Ui().resources, core::kDialogColorAdjust, page, ColorAdjustProc,
                reinterpret_cast<LPARAM>(&s.copy.record), Ui().language) == kDialogOk) {
    s.copy.pending |= core::WorkingCopy::kColorPending;
    Changed(page);
  }
}

void SaveDefaultClicked(HWND page) {
  QUINCEDEVMODE* record = PageRecord(page);
  if (record == nullptr) return;
  // What the user sees is what is stored: the page goes into the record first.
  Apply(page);
  SaveAsDefault(page, record);
  TellSheet(page, PSM_APPLY);
  MainSession().copy.pending = 0;
}

void Command(HWND page, int id, int code) {
  MainPageSession& s = MainSession();
  core::MainPageControls& c = s.controls;
  switch (id) {
    case IDC_QUALITY_DRAFT: case IDC_QUALITY_NORMAL: case IDC_QUALITY_FINE: case IDC_QUALITY_BEST:
      if (code == BN_CLICKED && core::SelectQuality(&c, id - IDC_QUALITY_DRAFT)) Changed(page);
      return ShowQuality(page, c);
    case IDC_DOC_COLOR: case IDC_DOC_MONO:
      if (code != BN_CLICKED || !core::SelectDocType(&c, id == IDC_DOC_MONO)) return;
      ShowDocType(page, c);
      return Changed(page);
    case IDC_PORTRAIT: case IDC_LANDSCAPE:
      if (code != BN_CLICKED || !core::SelectOrientation(&c, id == IDC_LANDSCAPE)) return;
      Changed(page);
      ShowIcons(page, c);
      if (LayoutPageLink* layout = GetLayoutPageLink()) layout->OrientationChanged(!c.landscape);
      return;
    case IDC_REVERSE: case IDC_COLLATE: case IDC_FIT:
      if (code != BN_CLICKED) return;
      c.reverse = Checked(page, IDC_REVERSE);
      c.collate = Checked(page, IDC_COLLATE);
      c.fit = Checked(page, IDC_FIT);
      ShowIcons(page, c);
      return Changed(page);
    case IDC_COPIES:
      if (code == EN_KILLFOCUS) BoundCopiesField(page);
      if (code == EN_CHANGE) Changed(page);
      return;
    case IDC_MEDIA:
      if (code != CBN_SELCHANGE) return;
      c.mediaSelected = static_cast<int>(SendDlgItemMessageW(page, IDC_MEDIA, CB_GETCURSEL, 0, 0));
      return Changed(page);
    case IDC_PAPER:
      if (code == CBN_SELCHANGE) PaperChanged(page);
      return;
    case IDC_BORDERLESS:
      if (code == BN_CLICKED) BorderlessClicked(page);
      return;
    case IDC_COLOR_ADJUST:
      if (code == BN_CLICKED) ColorAdjustClicked(page);
      return;
    case IDC_SAVE_DEFAULT:
      if (code == BN_CLICKED) SaveDefaultClicked(page);
      return;
    default:
      return;
  }
}

void LanguageMenu(HWND page, LPARAM lParam) {
  MainPageSession& s = MainSession();
  if (s.languageMenu == nullptr) s.languageMenu = BuildLanguageMenu(Ui().resources, Ui().language);
  POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ClientToScreen(page, &at);
  TrackPopupMenu(s.languageMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, page, nullptr);
}

void Destroy(HWND page) {
  MainPageSession& s = MainSession();
  ReleaseIcons(page);
  s.lists = {};
  s.listsLoaded = false;
  if (s.languageMenu != nullptr) DestroyMenu(s.languageMenu);
  s.languageMenu = nullptr;
}

bool IsHostNotification(WPARAM wParam, LPARAM lParam, int code) {
  return wParam == 0 && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(code);
}

}  // namespace

MainPageSession& MainSession() {
  static MainPageSession session;
  return session;
}

INT_PTR CALLBACK MainPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  switch (message) {
    case WM_INITDIALOG:
      Fill(page, reinterpret_cast<const QUINCEDEVMODE*>(lParam));
      break;
    case WM_COMMAND:
      // A menu item (the language menu) carries no window and code 0.
      if (lParam == 0 && HIWORD(wParam) == 0) {
        ChooseLanguage(MainSession().languageMenu, LOWORD(wParam));
      } else {
        Command(page, LOWORD(wParam), HIWORD(wParam));
      }
      return TRUE;
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(page, IDC_COPIES_SPIN)) Changed(page);
      return TRUE;
    case WM_RBUTTONDBLCLK:
      if ((wParam & (MK_CONTROL | MK_SHIFT)) == (MK_CONTROL | MK_SHIFT)) LanguageMenu(page, lParam);
      return TRUE;
    case WM_NOTIFY:
      if (IsHostNotification(wParam, lParam, PSN_APPLY)) {
        Apply(page);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
      }
      if (wParam != 0 && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code ==
                                             static_cast<UINT>(NM_RELEASEDCAPTURE)) {
        Changed(page);
      }
      break;
    case WM_DESTROY:
      Destroy(page);
      break;
    default:
      break;
  }
  return HandlePageFrame(core::kMainPage, page, message, wParam, lParam, &result) ? result : FALSE;
}

}  // namespace driverui
