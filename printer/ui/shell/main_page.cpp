// The main page: filling, commands, apply, save as default and the hidden
// language menu; the state lives in the model.
#include "printer/ui/shell/main_page.h"

#include <commctrl.h>

#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/layout_link.h"
#include "printer/ui/shell/main_page_services.h"
#include "printer/ui/shell/page_dialog.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"

namespace driverui {
namespace {

// Turns the user's actions on the main page into changes of one process-wide session, and that
// session into the DEVMODE record when the page is applied. Filling derives the controls' state
// from the record and shows it; after that a command reads its control, changes the model through
// the core functions and shows the parts that depend on it. Edits made in the two modal dialogs
// wait in the session's working copy, marked by pending bits, until Apply hands them on with the
// rest. Apply and saving as default share that one path into the record.
enum DialogEnd : INT_PTR { kDialogOk = 1 };

// A record whose public or private part has another size is refused, because the private fields
// are read at fixed offsets.
bool Usable(const QUINCEDEVMODE* r) {
  return r != nullptr && r->dmPublic.dmSize == devmode::kPublicSize &&
         r->dmPublic.dmDriverExtra == devmode::kPrivateSize;
}

class MainPage final : public PageDialog {
 public:
  explicit MainPage(QUINCEDEVMODE* record) : PageDialog(core::kMainPage, record) {}

 protected:
  void Fill() override;
  void OnApply() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Checked(int id) const { return IsDlgButtonChecked(Handle(), id) == BST_CHECKED; }
  // Setting a control's text from code sends the same EN_CHANGE as typing does, so without the
  // test a freshly filled page would count as modified.
  void Changed() {
    if (!MainSession().filling) SetModified(true);
  }
  int TypedCopies() const;
  void BoundCopiesField();
  void Apply();
  void Command(int id, int code);
  void PaperChanged();
  void BorderlessClicked();
  void ColorAdjustClicked();
  void SaveDefaultClicked();
  void LanguageMenu(LPARAM lParam);
};

void MainPage::Fill() {
  const QUINCEDEVMODE* record = Record();
  HWND page = Handle();
  MainPageSession& s = MainSession();
  // The flag keeps the result of loading, so after a failure the next fill tries again.
  if (!s.listsLoaded) s.listsLoaded = LoadMediaAndForms(&s.lists);
  if (!Usable(record) || !IsWindow(page)) return;
  // This runs before FillMainPage, which takes the flag. A later answer other than 0 does not
  // clear it.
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

int MainPage::TypedCopies() const {
  BOOL ok = FALSE;
  // The number is read as signed, so a typed -5 arrives as -5 and is bounded later. An empty field
  // or a number too large for an int counts as 1.
  const int typed = static_cast<int>(GetDlgItemInt(Handle(), IDC_COPIES, &ok, TRUE));
  return ok ? typed : 1;
}

// The copies field brought into 1..99 and written back.
void MainPage::BoundCopiesField() {
  MainPageSession& s = MainSession();
  s.controls.copies = core::BoundCopies(TypedCopies());
  // Writing the number back raises EN_CHANGE; the flag keeps merely leaving the field from marking
  // the page as changed.
  s.filling = true;
  SetDlgItemInt(Handle(), IDC_COPIES, static_cast<UINT>(s.controls.copies), FALSE);
  s.filling = false;
}

void MainPage::Apply() {
  QUINCEDEVMODE* record = Record();
  MainPageSession& s = MainSession();
  // Typing marks the page but leaves the model's copies alone, so the field is read here in case
  // it still has the focus. With 150 typed, the record gets 99.
  BoundCopiesField();
  if (record != nullptr) core::ApplyMainPage(s.controls, s.lists, &s.copy, record);
  // The bits are cleared after ApplyMainPage has been given the copy; cleared before, they could
  // no longer say which dialog was confirmed.
  s.copy.pending = 0;
  SetModified(false);
}

void MainPage::OnApply() { Apply(); }

void MainPage::PaperChanged() {
  MainPageSession& s = MainSession();
  const int entry = static_cast<int>(SendDlgItemMessageW(Handle(), IDC_PAPER, CB_GETCURSEL, 0, 0));
  // An ordinary paper ends here. Otherwise the custom size dialog follows, and the choice counts
  // as a change once that is confirmed.
  if (core::ChoosePaper(&s.controls, s.lists, entry) == core::PaperChoice::kTaken) return Changed();
  const QUINCEDEVMODE* record = Record();
  if (record != nullptr) s.copy.Open(*record);
  // A test for non-zero would not do: Cancel gives 2 and a dialog that could not be made gives -1.
  const bool ok = RunCustomSizeDialog(Handle(), &s.copy.record) == kDialogOk;
  core::EndCustomSize(&s.controls, ok);
  if (ok) {
    s.copy.pending |= core::WorkingCopy::kSizePending;
    Changed();
  } else {
    // The combo box already shows the custom entry, so the model's selection is put back.
    // CB_SETCURSEL sends no CBN_SELCHANGE, so this does not lead back into PaperChanged.
    SendDlgItemMessageW(Handle(), IDC_PAPER, CB_SETCURSEL, static_cast<WPARAM>(s.controls.paperSelected), 0);
  }
}

void MainPage::BorderlessClicked() {
  HWND page = Handle();
  MainPageSession& s = MainSession();
  const bool on = Checked(IDC_BORDERLESS);
  core::SetBorderless(&s.controls, s.lists, on, s.blackOnly);
  ShowPaperList(page, s);
  ShowBorderless(page, s.controls);
  LayoutPageLink* layout = GetLayoutPageLink();
  if (on) {
    ShowQuality(page, s.controls);
    SendDlgItemMessageW(page, IDC_MEDIA, CB_SETCURSEL, static_cast<WPARAM>(s.controls.mediaSelected), 0);
  }
  // The layout page is told before the message box opens, since the box is modal and that page
  // would otherwise not hear of the change until the user closes it.
  if (layout != nullptr) layout->BorderlessChanged(on);
  if (on) {
    UiMessageBox(Ui().resources, page, core::kStringBorderlessText, core::kStringBorderlessCaption, MB_OK,
                 Ui().language);
  }
  ShowIcons(page, s.controls);
  Changed();
}

void MainPage::ColorAdjustClicked() {
  MainPageSession& s = MainSession();
  const QUINCEDEVMODE* record = Record();
  if (record != nullptr) s.copy.Open(*record);
  if (RunColorAdjustDialog(Handle(), &s.copy.record) == kDialogOk) {
    s.copy.pending |= core::WorkingCopy::kColorPending;
    Changed();
  }
}

void MainPage::SaveDefaultClicked() {
  QUINCEDEVMODE* record = Record();
  if (record == nullptr) return;
  // What the user sees is what is stored: the page goes into the record first.
  Apply();
  // The result is not needed here: refused access has already been reported to the user, and the
  // page is applied either way.
  SaveAsDefault(Handle(), record);
  PressApply();
  MainSession().copy.pending = 0;
}

void MainPage::Command(int id, int code) {
  HWND page = Handle();
  MainPageSession& s = MainSession();
  core::MainPageControls& c = s.controls;
  switch (id) {
    case IDC_QUALITY_DRAFT: case IDC_QUALITY_NORMAL: case IDC_QUALITY_FINE: case IDC_QUALITY_BEST:
      // The group is shown again even when the model refuses the choice, which moves the dot back.
      // The quality is the id's distance from the draft button, so the four ids must follow one
      // another.
      if (code == BN_CLICKED && core::SelectQuality(&c, id - IDC_QUALITY_DRAFT)) Changed();
      return ShowQuality(page, c);
    case IDC_DOC_COLOR: case IDC_DOC_MONO:
      if (code != BN_CLICKED || !core::SelectDocType(&c, id == IDC_DOC_MONO)) return;
      ShowDocType(page, c);
      return Changed();
    case IDC_PORTRAIT: case IDC_LANDSCAPE:
      if (code != BN_CLICKED || !core::SelectOrientation(&c, id == IDC_LANDSCAPE)) return;
      Changed();
      ShowIcons(page, c);
      // The layout page is given true for portrait, the reverse of the model's landscape flag.
      if (LayoutPageLink* layout = GetLayoutPageLink()) layout->OrientationChanged(!c.landscape);
      return;
    case IDC_REVERSE: case IDC_COLLATE: case IDC_FIT:
      if (code != BN_CLICKED) return;
      c.reverse = Checked(IDC_REVERSE);
      c.collate = Checked(IDC_COLLATE);
      c.fit = Checked(IDC_FIT);
      ShowIcons(page, c);
      return Changed();
    case IDC_COPIES:
      if (code == EN_KILLFOCUS) BoundCopiesField();
      // The number is not bounded while the user types; a field emptied for a new number would
      // turn into 1 at once.
      if (code == EN_CHANGE) Changed();
      return;
    case IDC_MEDIA:
      if (code != CBN_SELCHANGE) return;
      c.mediaSelected = static_cast<int>(SendDlgItemMessageW(page, IDC_MEDIA, CB_GETCURSEL, 0, 0));
      return Changed();
    case IDC_PAPER:
      if (code == CBN_SELCHANGE) PaperChanged();
      return;
    case IDC_BORDERLESS:
      if (code == BN_CLICKED) BorderlessClicked();
      return;
    case IDC_COLOR_ADJUST:
      if (code == BN_CLICKED) ColorAdjustClicked();
      return;
    case IDC_SAVE_DEFAULT:
      if (code == BN_CLICKED) SaveDefaultClicked();
      return;
    default:
      return;
  }
}

bool MainPage::OnCommand(WORD id, WORD code, HWND control) {
  // A menu item (the language menu) carries no window and code 0.
  if (control == nullptr && code == 0) {
    // An id that is no item of the menu changes nothing, and neither does a menu that has not been
    // built yet.
    ChooseLanguage(MainSession().languageMenu, id);
  } else {
    Command(id, code);
  }
  return true;
}

void MainPage::LanguageMenu(LPARAM lParam) {
  MainPageSession& s = MainSession();
  // The menu is kept after its first use, so the check that ChooseLanguage moved is still in place
  // next time. OnDestroy frees it.
  if (s.languageMenu == nullptr) s.languageMenu = BuildLanguageMenu(Ui().resources, Ui().language);
  // The halves are signed: without the cast to short, 0xFFFF would become 65535 instead of -1.
  POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ClientToScreen(Handle(), &at);
  // The choice comes back as a WM_COMMAND with no control and code 0, which OnCommand passes to
  // ChooseLanguage.
  TrackPopupMenu(s.languageMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
}

void MainPage::OnDestroy() {
  MainPageSession& s = MainSession();
  ReleaseIcons(Handle());
  s.lists = {};
  // The session outlives the page, so the flag must fall together with the lists or the next fill
  // would work with empty ones.
  s.listsLoaded = false;
  if (s.languageMenu != nullptr) DestroyMenu(s.languageMenu);
  s.languageMenu = nullptr;
  PageDialog::OnDestroy();
}

LRESULT MainPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(Handle(), IDC_COPIES_SPIN)) Changed();
      return TRUE;
    case WM_RBUTTONDBLCLK:
      // The mask drops the mouse button bits of wParam, so that Ctrl and Shift held together are
      // compared alone.
      if ((wParam & (MK_CONTROL | MK_SHIFT)) == (MK_CONTROL | MK_SHIFT)) LanguageMenu(lParam);
      return TRUE;
    case WM_NOTIFY:
      // The up-down control lets go of the mouse: the copies may have changed.
      if (wParam != 0 && lParam != 0 &&
          reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(NM_RELEASEDCAPTURE)) {
        Changed();
      }
      break;
    default:
      break;
  }
  return PageDialog::WindowProc(message, wParam, lParam);
}

}  // namespace

MainPageSession& MainSession() {
  static MainPageSession session;
  return session;
}

std::unique_ptr<PageDialog> NewMainPage(QUINCEDEVMODE* record) { return std::make_unique<MainPage>(record); }

}  // namespace driverui
