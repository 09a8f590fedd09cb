// The layout page: pages per sheet, poster, rotate, mirror and the watermark
// list over profstore; its link to the main page; apply into the record and
// the private profile. The state lives in the model.
#include <windows.h>

#include <string>

#include "printer/settings/profstore.h"
#include "printer/ui/core/layout_page_model.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/layout_link.h"
#include "printer/ui/shell/main_page.h"
#include "printer/ui/shell/main_page_services.h"
#include "printer/ui/shell/page_dialog.h"
#include "printer/ui/shell/settings_store.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"
#include "shared/watermark_record.h"

namespace driverui {
namespace {

// Keeps the layout page's controls, the stored watermark list and the print record in step through
// one model, `c_`. Fill loads the model from the record and the store, and Show paints it. Command
// passes each click to the model, repaints what depends on it and marks the page modified, while
// OnApply writes the model to the record and a small profile file. Borderless printing on the main
// page excludes pages per sheet and poster, so the two pages notify each other: by a simulated
// click in one direction, through the registered link in the other.
constexpr wchar_t kProfileFile[] = L"pconfig.dat";
constexpr wchar_t kProfileSection[] = L"WB";
constexpr int kNameChars = 260;
// Show disables this whole list when the model says that nothing may be changed. It includes
// buttons that Enable is not called for, such as IDC_WM_ADD and IDC_APPLY_NOW.
constexpr int kControls[] = {IDC_NUP,      IDC_NUP_2,    IDC_NUP_4,    IDC_NUP_6,    IDC_PAGE_BORDER, IDC_POSTER,
                             IDC_POSTER_2, IDC_POSTER_3, IDC_POSTER_4, IDC_ROTATE,   IDC_MIRROR,      IDC_WATERMARK,
                             IDC_WM_ADD,   IDC_WM_DELETE, IDC_APPLY_NOW, IDC_NUP_ICON, IDC_POSTER_ICON};

std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
std::u16string U16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

// Adapts the bound profstore functions to the interface the model works with, turning result codes
// into true or false. Open has to succeed before the other calls, since they pass on `handle_`.
// The settings store is held by reference and must outlive this object, which here lives for one
// operation on the stack.
class ProfstoreWatermarks final : public core::WatermarkStore {
 public:
  explicit ProfstoreWatermarks(const SettingsStore& store) : store_(store) {}

  bool Open() override {
    // With no bound library or no driver folder there is nothing to open, and `handle_` stays as
    // it was.
    if (!store_.Bound() || Ui().driverDir.empty()) return false;
    const std::wstring path = Ui().driverDir + profstore::api::kStoreFile;
    handle_ = nullptr;
    if (store_.OpenWMStream(path.c_str(), profstore::api::kModeReadWrite, &handle_) == profstore::kOk) return true;
    // A storage error still hands out a handle, which must not leak.
    if (handle_ != nullptr) store_.CloseWMStream(handle_);
    handle_ = nullptr;
    return false;
  }
  bool Next(std::uint8_t* record, std::uint16_t* number) override {
    // The entry's name is received because the call needs a buffer, then dropped. `record` must
    // have room for watermark::kRecordSize bytes.
    wchar_t name[kNameChars + 1] = {};
    return store_.FindNextWM(handle_, name, record, watermark::kRecordSize, number) == profstore::kOk;
  }
  void EndFind() override { store_.EndFindWM(handle_); }
  bool Set(const std::u16string& name, const std::uint8_t* record) override {
    return store_.SetWaterMark(handle_, Wide(name).c_str(), record, watermark::kRecordSize) == profstore::kOk;
  }
  bool IndexOf(const std::u16string& name, std::uint16_t* number) override {
    return store_.GetIndexFromWMName(handle_, Wide(name).c_str(), number) == profstore::kOk;
  }
  bool Delete(const std::u16string& name) override {
    return store_.DelWaterMark(handle_, Wide(name).c_str()) == profstore::kOk;
  }
  void Close() override {
    if (handle_ != nullptr) store_.CloseWMStream(handle_);
    // Clearing the handle makes a second Close do nothing.
    handle_ = nullptr;
  }

 private:
  const SettingsStore& store_;
  profstore::api::Handle handle_ = nullptr;
};

bool MainBorderlessChecked() {
  // Reads the live check box, so a change not yet applied to the record counts as well. Without a
  // main page the answer is false.
  HWND main = Ui().pages[core::kMainPage];
  return main != nullptr && IsDlgButtonChecked(main, IDC_BORDERLESS) == BST_CHECKED;
}

// The main page's borderless box clicked off, as a click would.
void ClickOffMainBorderless() {
  HWND main = Ui().pages[core::kMainPage];
  if (!MainBorderlessChecked()) return;
  // CheckDlgButton sends no notification, so the click message follows by hand. It is sent, not
  // posted: the main page has dealt with it when this function returns.
  CheckDlgButton(main, IDC_BORDERLESS, BST_UNCHECKED);
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_BORDERLESS, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(main, IDC_BORDERLESS)));
}

std::u16string NoWatermarkText() {
  wchar_t text[kNameChars] = {};
  LoadUiString(Ui().resources, core::kStringNoWatermark, text, kNameChars, Ui().language);
  return U16(text);
}

class LayoutPage final : public PageDialog, public LayoutPageLink {
 public:
  explicit LayoutPage(QUINCEDEVMODE* record) : PageDialog(core::kLayoutPage, record) {}

  bool NupOrPosterChecked() override { return c_.nup || c_.poster; }
  void BorderlessChanged(bool on) override {
    core::SetBorderlessFromMain(&c_, on);
    ShowBoxes();
    Changed();
  }
  // Refreshes the icons but does not mark this page modified, unlike BorderlessChanged.
  void OrientationChanged(bool portrait) override {
    c_.portrait = portrait;
    ShowIcons();
  }

 protected:
  void Fill() override;
  void OnApply() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnDestroy() override;

 private:
  // Painting the model into the controls is not a user's change, so it must not mark the page
  // modified.
  void Changed() {
    if (!filling_) SetModified(true);
  }
  // `allDisabled` outranks the single flag, so a later repaint cannot enable a control on a page
  // that is switched off.
  void Enable(int id, bool on) { EnableWindow(GetDlgItem(Handle(), id), on && !c_.allDisabled ? TRUE : FALSE); }
  void Check(int id, bool on) { CheckDlgButton(Handle(), id, on ? BST_CHECKED : BST_UNCHECKED); }
  void ShowBoxes();
  void ShowIcons();
  void ShowWatermarks();
  void Show();
  void StoreFailed();
  void AddClicked();
  void DeleteClicked();
  void Command(int id, int code);

  core::LayoutControls c_;
  SettingsStore store_;
  bool filling_ = false;
};

void LayoutPage::ShowBoxes() {
  Check(IDC_NUP, c_.nup);
  Check(IDC_POSTER, c_.poster);
  Enable(IDC_NUP, c_.nupEnabled);
  Enable(IDC_POSTER, c_.posterEnabled);
  for (int id : {IDC_NUP_2, IDC_NUP_4, IDC_NUP_6, IDC_PAGE_BORDER}) Enable(id, c_.nupGroupEnabled);
  for (int id : {IDC_POSTER_2, IDC_POSTER_3, IDC_POSTER_4}) Enable(id, c_.posterGroupEnabled);
}

void LayoutPage::ShowIcons() {
  SetPicture(Handle(), IDC_NUP_ICON, ResourceIcon(core::NupIcon(c_)));
  SetPicture(Handle(), IDC_POSTER_ICON, ResourceIcon(core::PosterIcon(c_)));
}

void LayoutPage::ShowWatermarks() {
  HWND combo = GetDlgItem(Handle(), IDC_WATERMARK);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const core::WatermarkEntry& e : c_.watermarks) {
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(e.text).c_str()));
    // The watermark's number travels with the item at the index the combo box reported; a negative
    // result means that the text was not added.
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(e.number));
  }
  // The model's selection is used directly as a combo index, and other methods read the index back
  // into it. The items therefore have to keep the order of `c_.watermarks`.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(c_.watermarkSelected), 0);
  Enable(IDC_WM_DELETE, c_.deleteEnabled);
}

void LayoutPage::Show() {
  HWND page = Handle();
  // While this is set, OnCommand drops notifications and Changed does nothing.
  filling_ = true;
  ShowBoxes();
  // The model stores the choice as an offset from the first button, so the three ids must be
  // consecutive: 0 gives IDC_NUP_2 and 2 gives IDC_NUP_6. A negative value leaves the radio
  // buttons alone.
  if (c_.nupButton >= 0) CheckRadioButton(page, IDC_NUP_2, IDC_NUP_6, IDC_NUP_2 + c_.nupButton);
  if (c_.posterButton >= 0) CheckRadioButton(page, IDC_POSTER_2, IDC_POSTER_4, IDC_POSTER_2 + c_.posterButton);
  Check(IDC_PAGE_BORDER, c_.border);
  Check(IDC_ROTATE, c_.rotate);
  Check(IDC_MIRROR, c_.mirror);
  ShowIcons();
  ShowWatermarks();
  SendDlgItemMessageW(page, IDC_WATERMARK, CB_LIMITTEXT, core::kWatermarkTextLimit, 0);
  if (c_.allDisabled) {
    for (int id : kControls) EnableWindow(GetDlgItem(page, id), FALSE);
  }
  filling_ = false;
}

void LayoutPage::Fill() {
  BindSettingsStore(&store_);
  const QUINCEDEVMODE* record = Record();
  if (record != nullptr && core::UsableRecord(*record) && IsWindow(Handle())) {
    // The main page's box wins over the record when that page exists, because it may hold a change
    // that has not been applied yet.
    const bool borderless =
        Ui().pages[core::kMainPage] != nullptr ? MainBorderlessChecked() : core::RecordBorderless(*record);
    c_ = core::FillLayoutPage(*record, borderless, IsNetworkPrinter(*record));
    ProfstoreWatermarks store(store_);
    core::FillWatermarks(&c_, *record, NoWatermarkText(), &store);
    Show();
  }
  // Registered last, so a call from the main page finds the model already filled. This happens for
  // an unusable record too.
  SetLayoutPageLink(this);
}

void LayoutPage::StoreFailed() {
  UiMessageBox(Ui().resources, Handle(), core::kStringWatermarkFailed, core::kStringLayoutTitle,
               MB_OK | MB_ICONEXCLAMATION, Ui().language);
}

void LayoutPage::AddClicked() {
  wchar_t typed[core::kAddTextChars + 1] = {};
  GetDlgItemTextW(Handle(), IDC_WATERMARK, typed, core::kAddTextChars + 1);
  ProfstoreWatermarks store(store_);
  const core::StoreResult result = core::AddWatermark(&c_, U16(typed), &store);
  // A store failure is reported and leaves the list on screen alone. kNothing ends silently, and
  // only a real change rebuilds the list and marks the page modified.
  if (result == core::StoreResult::kStoreFailed) return StoreFailed();
  if (result == core::StoreResult::kNothing) return;
  ShowWatermarks();
  Changed();
}

void LayoutPage::DeleteClicked() {
  // The combo box is asked for its current index first, so the model deletes what the user sees
  // selected. It is -1 when no item is selected.
  c_.watermarkSelected = static_cast<int>(SendDlgItemMessageW(Handle(), IDC_WATERMARK, CB_GETCURSEL, 0, 0));
  ProfstoreWatermarks store(store_);
  const core::StoreResult result = core::DeleteWatermark(&c_, &store);
  if (result == core::StoreResult::kStoreFailed) return StoreFailed();
  if (result == core::StoreResult::kNothing) return;
  ShowWatermarks();
  Changed();
}

void LayoutPage::Command(int id, int code) {
  HWND page = Handle();
  const bool checked = IsDlgButtonChecked(page, id) == BST_CHECKED;
  switch (id) {
    case IDC_NUP: case IDC_POSTER:
      if (code != BN_CLICKED) return;
      // The model switches first; a true result means that borderless printing on the main page
      // has to go. ShowBoxes comes last, so it also shows whatever the simulated click changed in
      // the model.
      if (id == IDC_NUP ? core::SetNup(&c_, checked) : core::SetPoster(&c_, checked)) ClickOffMainBorderless();
      ShowBoxes();
      return Changed();
    case IDC_NUP_2: case IDC_NUP_4: case IDC_NUP_6:
      // The offset from the first id is the model's button index. A false result means that
      // nothing is to be updated, and the page is not marked modified.
      if (code != BN_CLICKED || !core::SelectNupButton(&c_, id - IDC_NUP_2)) return;
      CheckRadioButton(page, IDC_NUP_2, IDC_NUP_6, id);
      ShowIcons();
      return Changed();
    case IDC_POSTER_2: case IDC_POSTER_3: case IDC_POSTER_4:
      if (code != BN_CLICKED || !core::SelectPosterButton(&c_, id - IDC_POSTER_2)) return;
      CheckRadioButton(page, IDC_POSTER_2, IDC_POSTER_4, id);
      ShowIcons();
      return Changed();
    case IDC_PAGE_BORDER:
      if (code != BN_CLICKED) return;
      c_.border = checked;
      ShowIcons();
      return Changed();
    case IDC_ROTATE: case IDC_MIRROR:
      if (code != BN_CLICKED) return;
      (id == IDC_ROTATE ? c_.rotate : c_.mirror) = checked;
      return Changed();
    case IDC_WATERMARK:
      // Only choosing a list item counts here. Text typed into the box has no effect until
      // IDC_WM_ADD is clicked.
      if (code != CBN_SELCHANGE) return;
      core::SelectWatermark(&c_, static_cast<int>(SendDlgItemMessageW(page, IDC_WATERMARK, CB_GETCURSEL, 0, 0)));
      Enable(IDC_WM_DELETE, c_.deleteEnabled);
      return Changed();
    case IDC_WM_ADD:
      if (code == BN_CLICKED) AddClicked();
      return;
    case IDC_WM_DELETE:
      if (code == BN_CLICKED) DeleteClicked();
      return;
    case IDC_APPLY_NOW:
      if (code == BN_CLICKED) PressApply();
      return;
    default:
      return;
  }
}

bool LayoutPage::OnCommand(WORD id, WORD code, HWND) {
  if (!filling_) Command(id, code);
  return true;
}

void WriteProfile(const core::WatermarkProfile& profile) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  // A result of MAX_PATH or more is the size the buffer would have needed, not a length, so the
  // folder would be unusable.
  if (length == 0 || length >= MAX_PATH) return;
  const std::wstring file = std::wstring(folder, length) + L"\\" + kProfileFile;
  WritePrivateProfileStringW(kProfileSection, L"Watermark", profile.on ? L"1" : L"0", file.c_str());
  // When the watermark is off, an older WMIndex stays in the file and only the flag changes. For
  // index 3 the section gets Watermark=1 and WMIndex=3.
  if (profile.on) {
    WritePrivateProfileStringW(kProfileSection, L"WMIndex", std::to_wstring(profile.index).c_str(), file.c_str());
  }
}

void LayoutPage::OnApply() {
  QUINCEDEVMODE* record = Record();
  if (record == nullptr || !core::UsableRecord(*record)) return;
  // Takes the index from the combo box before applying, so record and profile follow the selection
  // on screen. ApplyLayoutPage fills the record and returns what WriteProfile needs.
  c_.watermarkSelected = static_cast<int>(SendDlgItemMessageW(Handle(), IDC_WATERMARK, CB_GETCURSEL, 0, 0));
  WriteProfile(core::ApplyLayoutPage(c_, record));
}

void LayoutPage::OnDestroy() {
  // The link is cleared only if it is still this page's, so another page that registered since
  // then keeps its own. Afterwards the main page can no longer reach this object.
  if (GetLayoutPageLink() == this) SetLayoutPageLink(nullptr);
  SetPicture(Handle(), IDC_NUP_ICON, nullptr);
  SetPicture(Handle(), IDC_POSTER_ICON, nullptr);
  ReleaseSettingsStore(&store_);
  PageDialog::OnDestroy();
}

// A plain pointer that owns nothing: the layout page sets it at the end of Fill and clears it in
// OnDestroy.
LayoutPageLink* g_layoutLink = nullptr;

}  // namespace

void SetLayoutPageLink(LayoutPageLink* link) { g_layoutLink = link; }

LayoutPageLink* GetLayoutPageLink() { return g_layoutLink; }

std::unique_ptr<PageDialog> NewLayoutPage(QUINCEDEVMODE* record) { return std::make_unique<LayoutPage>(record); }

}  // namespace driverui
