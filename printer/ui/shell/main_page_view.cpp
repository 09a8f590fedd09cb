// The main page's controls set from its model.
#include <windows.h>
#include <commctrl.h>

#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/main_page.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"

namespace driverui {
namespace {

// Carries the main page's model into its window controls and changes nothing in the model.
// ShowMainPage sets everything, while the smaller functions repeat one part after a command has
// changed it. The two combo boxes are built from index lists that pick records out of the store's
// lists. The pictures own their icons: SetPicture destroys the one it replaces, and ReleaseIcons
// empties the pictures when the page goes.
constexpr int kMinCopies = 1, kMaxCopies = 99;
// ReleaseIcons goes through this list, so a picture added to the page has to be added here too, or
// its last icon would stay allocated.
constexpr int kPictures[] = {IDC_ORIENT_ICON, IDC_ORDER_ICON, IDC_DOC_ICON1, IDC_DOC_ICON2,
                             IDC_DOC_ICON3,   IDC_DOC_ICON4,  IDC_BORDERLESS_ICON};

void Enable(HWND page, int id, bool on) { EnableWindow(GetDlgItem(page, id), on ? TRUE : FALSE); }
void Check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The two vectors run in step: data[i] belongs to names[i], so they must have the same length.
void ShowList(HWND combo, const std::vector<std::wstring>& names, const std::vector<LPARAM>& data, int selected) {
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < names.size(); ++i) {
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i].c_str()));
    // CB_ADDSTRING returns the place of the new entry, or a negative error, in which case there is
    // no entry to attach the data to.
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data[i]);
  }
  // A selection of -1 leaves the combo box with nothing selected.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// On Windows wchar_t has 16 bits, so the units are copied one for one, surrogate pairs included.
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

void ShowMediaList(HWND page, const MainPageSession& s) {
  std::vector<std::wstring> names;
  std::vector<LPARAM> ids;
  // The model holds indexes into the store's list, so a combo position is not a record number:
  // with media {2, 5}, entry 0 shows record 2 and entry 1 record 5.
  for (size_t i : s.controls.media) {
    names.push_back(Wide(core::RecordName(s.lists.media[i].name)));
    ids.push_back(static_cast<LPARAM>(s.lists.media[i].mediaType));
  }
  ShowList(GetDlgItem(page, IDC_MEDIA), names, ids, s.controls.mediaSelected);
}

}  // namespace

// Puts the icon in the picture and destroys the one it replaces.
void SetPicture(HWND page, int id, HICON icon) {
  const auto old = reinterpret_cast<HICON>(SendDlgItemMessageW(page, id, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
  // The comparison keeps an icon that is set a second time from being destroyed while the picture
  // shows it.
  if (old != nullptr && old != icon) DestroyIcon(old);
}

HICON ResourceIcon(std::uint16_t id) {
  if (id == 0) return nullptr;
  if (Ui().resources == nullptr) return nullptr;
  // Loaded without LR_SHARED, so each call makes an icon of its own that SetPicture may destroy
  // later.
  return static_cast<HICON>(LoadImageW(Ui().resources, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
}

void ShowQuality(HWND page, const core::MainPageControls& c) {
  CheckRadioButton(page, IDC_QUALITY_DRAFT, IDC_QUALITY_BEST, IDC_QUALITY_DRAFT + c.quality);
  Enable(page, IDC_QUALITY_FINE, c.fineEnabled);
  Enable(page, IDC_QUALITY_BEST, c.fineEnabled);
}

void ShowDocType(HWND page, const core::MainPageControls& c) {
  CheckRadioButton(page, IDC_DOC_COLOR, IDC_DOC_MONO, c.mono ? IDC_DOC_MONO : IDC_DOC_COLOR);
  Enable(page, IDC_DOC_COLOR, c.colorEnabled);
  Enable(page, IDC_COLOR_ADJUST, c.colorAdjustEnabled);
  for (int i = 0; i < 4; ++i) SetPicture(page, core::kDocPictures[i], LoadUiIcon(Ui().resources, core::kDocIcons[i], c.mono));
}

void ShowPaperList(HWND page, const MainPageSession& s) {
  std::vector<std::wstring> names;
  std::vector<LPARAM> ids;
  for (size_t i : s.controls.paper) {
    names.push_back(Wide(core::RecordName(s.lists.forms[i].name)));
    ids.push_back(core::FormPaper(s.lists.forms[i]));
  }
  ShowList(GetDlgItem(page, IDC_PAPER), names, ids, s.controls.paperSelected);
}

void ShowBorderless(HWND page, const core::MainPageControls& c) {
  Check(page, IDC_BORDERLESS, c.borderless);
  Enable(page, IDC_BORDERLESS, c.borderlessEnabled);
  Check(page, IDC_FIT, c.fit);
  Enable(page, IDC_FIT, c.fitEnabled);
}

void ShowIcons(HWND page, const core::MainPageControls& c) {
  SetPicture(page, IDC_ORIENT_ICON, ResourceIcon(core::OrientationIcon(c)));
  SetPicture(page, IDC_ORDER_ICON, ResourceIcon(core::OrderIcon(c)));
  SetPicture(page, IDC_BORDERLESS_ICON, ResourceIcon(core::BorderlessIcon(c)));
}

void ReleaseIcons(HWND page) {
  for (int id : kPictures) SetPicture(page, id, nullptr);
}

void ShowMainPage(HWND page, const MainPageSession& s) {
  const core::MainPageControls& c = s.controls;
  ShowQuality(page, c);
  CheckRadioButton(page, IDC_PORTRAIT, IDC_LANDSCAPE, c.landscape ? IDC_LANDSCAPE : IDC_PORTRAIT);
  ShowDocType(page, c);
  Check(page, IDC_REVERSE, c.reverse);
  Check(page, IDC_COLLATE, c.collate);
  // This range limits the arrows, not what is typed into the field; a typed number is bounded when
  // the field loses the focus or the page is applied.
  SendDlgItemMessageW(page, IDC_COPIES_SPIN, UDM_SETRANGE32, kMinCopies, kMaxCopies);
  SetDlgItemInt(page, IDC_COPIES, static_cast<UINT>(c.copies), FALSE);
  ShowMediaList(page, s);
  ShowBorderless(page, c);
  ShowPaperList(page, s);
  ShowIcons(page, c);
}

}  // namespace driverui
