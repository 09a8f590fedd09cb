// The layout page's dialog procedure: pages per sheet, poster, rotate,
// mirror and the watermark list over profstore; its link to the main page;
// apply into the record and the private profile. The state lives in the model.
#include <windows.h>
#include <prsht.h>

#include <string>

#include "printer/settings/profstore.h"
#include "printer/ui/core/layout_page_model.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/layout_link.h"
#include "printer/ui/shell/main_page.h"
#include "printer/ui/shell/main_page_services.h"
#include "printer/ui/shell/pages.h"
#include "printer/ui/shell/settings_store.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"
#include "shared/watermark_record.h"

namespace driverui {
namespace {

constexpr wchar_t kProfileFile[] = L"pconfig.dat";
constexpr wchar_t kProfileSection[] = L"WB";
constexpr int kNameChars = 260;
constexpr int kControls[] = {IDC_NUP,      IDC_NUP_2,    IDC_NUP_4,    IDC_NUP_6,    IDC_PAGE_BORDER, IDC_POSTER,
                             IDC_POSTER_2, IDC_POSTER_3, IDC_POSTER_4, IDC_ROTATE,   IDC_MIRROR,      IDC_WATERMARK,
                             IDC_WM_ADD,   IDC_WM_DELETE, IDC_APPLY_NOW, IDC_NUP_ICON, IDC_POSTER_ICON};

std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
std::u16string U16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

// profstore's watermark stream, opened for one operation of the page.
class ProfstoreWatermarks final : public core::WatermarkStore {
 public:
  explicit ProfstoreWatermarks(const SettingsStore& store) : store_(store) {}

  bool Open() override {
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
    handle_ = nullptr;
  }

 private:
  const SettingsStore& store_;
  profstore::api::Handle handle_ = nullptr;
};

class LayoutPage final : public LayoutPageLink {
 public:
  HWND page = nullptr;
  core::LayoutControls c;
  SettingsStore store;
  bool filling = false;

  bool NupOrPosterChecked() override { return c.nup || c.poster; }
  void BorderlessChanged(bool on) override {
    core::SetBorderlessFromMain(&c, on);
    ShowBoxes();
    Changed();
  }
  void OrientationChanged(bool portrait) override {
    c.portrait = portrait;
    ShowIcons();
  }

  void Changed() {
    if (!filling) TellSheet(page, PSM_CHANGED);
  }
  void Enable(int id, bool on) { EnableWindow(GetDlgItem(page, id), on && !c.allDisabled ? TRUE : FALSE); }
  void Check(int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

  void ShowBoxes() {
    Check(IDC_NUP, c.nup);
    Check(IDC_POSTER, c.poster);
    Enable(IDC_NUP, c.nupEnabled);
    Enable(IDC_POSTER, c.posterEnabled);
    for (int id : {IDC_NUP_2, IDC_NUP_4, IDC_NUP_6, IDC_PAGE_BORDER}) Enable(id, c.nupGroupEnabled);
    for (int id : {IDC_POSTER_2, IDC_POSTER_3, IDC_POSTER_4}) Enable(id, c.posterGroupEnabled);
  }
  void ShowIcons() {
    SetPicture(page, IDC_NUP_ICON, ResourceIcon(core::NupIcon(c)));
    SetPicture(page, IDC_POSTER_ICON, ResourceIcon(core::PosterIcon(c)));
  }
  void ShowWatermarks() {
    HWND combo = GetDlgItem(page, IDC_WATERMARK);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const core::WatermarkEntry& e : c.watermarks) {
      const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(e.text).c_str()));
      if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(e.number));
    }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(c.watermarkSelected), 0);
    Enable(IDC_WM_DELETE, c.deleteEnabled);
  }
  void Show() {
    filling = true;
    ShowBoxes();
    if (c.nupButton >= 0) CheckRadioButton(page, IDC_NUP_2, IDC_NUP_6, IDC_NUP_2 + c.nupButton);
    if (c.posterButton >= 0) CheckRadioButton(page, IDC_POSTER_2, IDC_POSTER_4, IDC_POSTER_2 + c.posterButton);
    Check(IDC_PAGE_BORDER, c.border);
    Check(IDC_ROTATE, c.rotate);
    Check(IDC_MIRROR, c.mirror);
    ShowIcons();
    ShowWatermarks();
    SendDlgItemMessageW(page, IDC_WATERMARK, CB_LIMITTEXT, core::kWatermarkTextLimit, 0);
    if (c.allDisabled) {
      for (int id : kControls) EnableWindow(GetDlgItem(page, id), FALSE);
    }
    filling = false;
  }
};

LayoutPage& Layout() {
  static LayoutPage layout;
  return layout;
}

QUINCEDEVMODE* PageRecord(HWND page) {
  return reinterpret_cast<QUINCEDEVMODE*>(GetWindowLongPtrW(page, DWLP_USER));
}

bool MainBorderlessChecked() {
  HWND main = Ui().pages[core::kMainPage];
  return main != nullptr && IsDlgButtonChecked(main, IDC_BORDERLESS) == BST_CHECKED;
}

// The main page's borderless box clicked off, as a click would.
void ClickOffMainBorderless() {
  HWND main = Ui().pages[core::kMainPage];
  if (!MainBorderlessChecked()) return;
  CheckDlgButton(main, IDC_BORDERLESS, BST_UNCHECKED);
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_BORDERLESS, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(main, IDC_BORDERLESS)));
}

std::u16string NoWatermarkText() {
  wchar_t text[kNameChars] = {};
  LoadUiString(Ui().resources, core::kStringNoWatermark, text, kNameChars, Ui().language);
  return U16(text);
}

void Fill(LayoutPage& l, const QUINCEDEVMODE* record) {
  if (record == nullptr || !core::UsableRecord(*record) || !IsWindow(l.page)) return;
  const bool borderless =
      Ui().pages[core::kMainPage] != nullptr ? MainBorderlessChecked() : core::RecordBorderless(*record);
  l.c = core::FillLayoutPage(*record, borderless, IsNetworkPrinter(*record));
  ProfstoreWatermarks store(l.store);
  core::FillWatermarks(&l.c, *record, NoWatermarkText(), &store);
  l.Show();
}

void StoreFailed(HWND page) {
  UiMessageBox(Ui().resources, page, core::kStringWatermarkFailed, core::kStringLayoutTitle,
               MB_OK | MB_ICONEXCLAMATION, Ui().language);
}

void AddClicked(LayoutPage& l) {
  wchar_t typed[core::kAddTextChars + 1] = {};
  GetDlgItemTextW(l.page, IDC_WATERMARK, typed, core::kAddTextChars + 1);
  ProfstoreWatermarks store(l.store);
  const core::StoreResult result = core::AddWatermark(&l.c, U16(typed), &store);
  if (result == core::StoreResult::kStoreFailed) return StoreFailed(l.page);
  if (result == core::StoreResult::kNothing) return;
  l.ShowWatermarks();
  l.Changed();
}

void DeleteClicked(LayoutPage& l) {
  l.c.watermarkSelected = static_cast<int>(SendDlgItemMessageW(l.page, IDC_WATERMARK, CB_GETCURSEL, 0, 0));
  ProfstoreWatermarks store(l.store);
  const core::StoreResult result = core::DeleteWatermark(&l.c, &store);
  if (result == core::StoreResult::kStoreFailed) return StoreFailed(l.page);
  if (result == core::StoreResult::kNothing) return;
  l.ShowWatermarks();
  l.Changed();
}

void Command(LayoutPage& l, int id, int code) {
  const bool checked = IsDlgButtonChecked(l.page, id) == BST_CHECKED;
  switch (id) {
    case IDC_NUP: case IDC_POSTER:
      if (code != BN_CLICKED) return;
      if (id == IDC_NUP ? core::SetNup(&l.c, checked) : core::SetPoster(&l.c, checked)) ClickOffMainBorderless();
      l.ShowBoxes();
      return l.Changed();
    case IDC_NUP_2: case IDC_NUP_4: case IDC_NUP_6:
      if (code != BN_CLICKED || !core::SelectNupButton(&l.c, id - IDC_NUP_2)) return;
      CheckRadioButton(l.page, IDC_NUP_2, IDC_NUP_6, id);
      l.ShowIcons();
      return l.Changed();
    case IDC_POSTER_2: case IDC_POSTER_3: case IDC_POSTER_4:
      if (code != BN_CLICKED || !core::SelectPosterButton(&l.c, id - IDC_POSTER_2)) return;
      CheckRadioButton(l.page, IDC_POSTER_2, IDC_POSTER_4, id);
      l.ShowIcons();
      return l.Changed();
    case IDC_PAGE_BORDER:
      if (code != BN_CLICKED) return;
      l.c.border = checked;
      l.ShowIcons();
      return l.Changed();
    case IDC_ROTATE: case IDC_MIRROR:
      if (code != BN_CLICKED) return;
      (id == IDC_ROTATE ? l.c.rotate : l.c.mirror) = checked;
      return l.Changed();
    case IDC_WATERMARK:
      if (code != CBN_SELCHANGE) return;
      core::SelectWatermark(&l.c, static_cast<int>(SendDlgItemMessageW(l.page, IDC_WATERMARK, CB_GETCURSEL, 0, 0)));
      l.Enable(IDC_WM_DELETE, l.c.deleteEnabled);
      return l.Changed();
    case IDC_WM_ADD:
      if (code == BN_CLICKED) AddClicked(l);
      return;
    case IDC_WM_DELETE:
      if (code == BN_CLICKED) DeleteClicked(l);
      return;
    case IDC_APPLY_NOW:
      if (code == BN_CLICKED) TellSheet(l.page, PSM_APPLY);
      return;
    default:
      return;
  }
}

void WriteProfile(const core::WatermarkProfile& profile) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const std::wstring file = std::wstring(folder, length) + L"\\" + kProfileFile;
  WritePrivateProfileStringW(kProfileSection, L"Watermark", profile.on ? L"1" : L"0", file.c_str());
  if (profile.on) {
    WritePrivateProfileStringW(kProfileSection, L"WMIndex", std::to_wstring(profile.index).c_str(), file.c_str());
  }
}

void Apply(LayoutPage& l) {
  QUINCEDEVMODE* record = PageRecord(l.page);
  if (record == nullptr || !core::UsableRecord(*record)) return;
  l.c.watermarkSelected = static_cast<int>(SendDlgItemMessageW(l.page, IDC_WATERMARK, CB_GETCURSEL, 0, 0));
  WriteProfile(core::ApplyLayoutPage(l.c, record));
}

bool IsHostNotification(WPARAM wParam, LPARAM lParam, int code) {
  return wParam == 0 && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(code);
}

}  // namespace

INT_PTR CALLBACK LayoutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  LayoutPage& l = Layout();
  INT_PTR result = 0;
  switch (message) {
    case WM_INITDIALOG:
      l.page = page;
      l.c = {};
      BindSettingsStore(&l.store);
      Fill(l, reinterpret_cast<const QUINCEDEVMODE*>(lParam));
      SetLayoutPageLink(&l);
      break;
    case WM_COMMAND:
      if (l.page == page && !l.filling) Command(l, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      if (IsHostNotification(wParam, lParam, PSN_APPLY)) {
        if (l.page == page) Apply(l);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
      }
      break;
    case WM_DESTROY:
      if (l.page == page) {
        SetLayoutPageLink(nullptr);
        SetPicture(page, IDC_NUP_ICON, nullptr);
        SetPicture(page, IDC_POSTER_ICON, nullptr);
        ReleaseSettingsStore(&l.store);
        l.page = nullptr;
      }
      break;
    default:
      break;
  }
  return HandlePageFrame(core::kLayoutPage, page, message, wParam, lParam, &result) ? result : FALSE;
}

}  // namespace driverui
