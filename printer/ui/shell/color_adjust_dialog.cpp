// The colour adjustment dialog (105) on the main page's working copy, with
// its live preview through inkcolor's adjustments.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "printer/inkcolor/inkcolor_api.h"
#include "printer/ui/core/color_adjust_model.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/main_page.h"
#include "printer/ui/shell/page_dialog.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"
#include "shared/win/proc_lookup.h"

namespace driverui {
namespace {

// Lets the user tune four colour levels, a vivid switch and a mode, and shows their effect on a
// sample icon. Opening fills the state from the caller's record, sets up the controls and draws
// the first preview. From then on the trackbars carry the levels: each event moves or reads them,
// and the preview copies them into the state, recolours a fresh image and rewrites the number
// fields. The record is written on OK alone, so cancelling leaves it as it was. The adjustment
// library is held from opening until the window is destroyed.
enum DialogEnd : INT_PTR { kEndOk = 1, kEndCancel = 2 };
constexpr UINT kPreviewIcon = 177;
constexpr wchar_t kInkColor[] = L"inkcolor.DLL";
// Trackbar and number field of each level; the field's id is 43 above.
constexpr int kTrackbars[] = {IDC_BRIGHTNESS, IDC_CONTRAST, IDC_SATURATION, IDC_TONE};
// 1062 - 1019 = 43; adding it turns a trackbar id into its field's id, subtracting it goes back.
constexpr int kFieldOffset = IDC_BRIGHTNESS_NUM - IDC_BRIGHTNESS;
static_assert(IDC_TONE_NUM - IDC_TONE == kFieldOffset);

// inkcolor while the dialog is open.
struct InkColor {
  HMODULE module = nullptr;
  PFN_vtAdjBrightness brightness = nullptr;
  PFN_vtAdjContrast contrast = nullptr;
  PFN_vtAdjSaturation saturation = nullptr;
  PFN_vtAdjTone tone = nullptr;

  void Load() {
    // A second load would overwrite the handle and leave one library reference unreleased.
    if (module != nullptr) return;
    module = LoadFromFolder(Ui().driverDir, kInkColor);
    qwin::BindProc(module, "vtAdjBrightness", brightness);
    qwin::BindProc(module, "vtAdjContrast", contrast);
    qwin::BindProc(module, "vtAdjSaturation", saturation);
    qwin::BindProc(module, "vtAdjTone", tone);
  }
  // Clearing the pointers along with the handle keeps Has from reporting functions of an unloaded
  // library, and makes a repeated call harmless.
  void Release() {
    if (module != nullptr) FreeLibrary(module);
    *this = {};
  }
};

// inkcolor's functions on the preview's pixels.
class InkAdjuster : public core::PreviewAdjuster {
 public:
  // Owns neither argument, so both must outlive the adjuster; Preview builds it on the stack for a
  // single run.
  InkAdjuster(const InkColor& ink, BITMAP* bitmap) : ink_(ink), bitmap_(bitmap) {}
  bool Has(Function f) const override {
    switch (f) {
      case kSaturation: return ink_.saturation != nullptr;
      case kBrightness: return ink_.brightness != nullptr;
      case kTone: return ink_.tone != nullptr;
      case kContrast: return ink_.contrast != nullptr;
    }
    return false;
  }
  // Calls through the pointer unchecked, so Has must have said true for the function first. The
  // order matters to saturation and tone; the other two take no such argument.
  void Adjust(Function f, int level, int order) override {
    switch (f) {
      case kSaturation: return ink_.saturation(level, bitmap_, order);
      case kBrightness: return ink_.brightness(level, bitmap_);
      case kTone: return ink_.tone(level, bitmap_, order);
      case kContrast: return ink_.contrast(level, bitmap_);
    }
  }

 private:
  const InkColor& ink_;
  BITMAP* bitmap_;
};

class ColorAdjustDialog final : public ModalDialog {
 public:
  // The record is borrowed and may be null; the dialog then opens unfilled and OK stores nothing.
  explicit ColorAdjustDialog(QUINCEDEVMODE* copy) : copy_(copy) {}

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override { EndDialog(kEndCancel); }
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int& Level(int trackbar);
  void ReadTrackbars();
  void ShowLevels();
  void Preview();
  int CheckedMode() const;
  void CopyOwnerLook();
  void Open(const QUINCEDEVMODE& copy);
  void FieldLeft(int field);

  QUINCEDEVMODE* copy_;
  InkColor ink_;
  core::ColorAdjustState state_;
};

// Returns a reference, so the same lookup serves reading and writing. It expects a trackbar id: a
// field id would fall through to tone.
int& ColorAdjustDialog::Level(int trackbar) {
  switch (trackbar) {
    case IDC_BRIGHTNESS: return state_.levels.brightness;
    case IDC_CONTRAST: return state_.levels.contrast;
    case IDC_SATURATION: return state_.levels.saturation;
    default: return state_.levels.tone;
  }
}

void ColorAdjustDialog::ReadTrackbars() {
  for (int id : kTrackbars) Level(id) = static_cast<int>(SendDlgItemMessageW(Handle(), id, TBM_GETPOS, 0, 0));
}

// Leaves the number fields' text alone; Preview writes it from the trackbars afterwards.
void ColorAdjustDialog::ShowLevels() {
  HWND dialog = Handle();
  for (int id : kTrackbars) {
    SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, Level(id));
    EnableWindow(GetDlgItem(dialog, id), state_.levelsEnabled);
    EnableWindow(GetDlgItem(dialog, id + kFieldOffset), state_.levelsEnabled);
  }
  CheckDlgButton(dialog, IDC_VIVID, state_.vivid ? BST_CHECKED : BST_UNCHECKED);
}

void ColorAdjustDialog::Preview() {
  HWND dialog = Handle();
  ReadTrackbars();
  // The image is loaded anew each time, so adjustments start from the original pixels and do not
  // pile up as a trackbar moves.
  std::vector<BYTE> image = IconImageBits(Ui().resources, kPreviewIcon);
  core::IconPixels pixels;
  // Images of another depth are shown unadjusted.
  if (core::ReadIconPixels(image.data(), image.size(), &pixels) && pixels.bitsPixel == 24) {
    // The bitmap points into the image buffer, so the adjustments change it in place and the icon
    // made below shows them. The buffer must not be resized in between.
    BITMAP bitmap = {0, pixels.width, pixels.height, pixels.widthBytes, pixels.planes, pixels.bitsPixel,
                     image.data() + pixels.bitsOffset};
    InkAdjuster adjuster(ink_, &bitmap);
    core::AdjustPreview(state_.levels, state_.vivid, &adjuster);
  }
  HICON icon = IconFromImageBits(image);
  const auto old = reinterpret_cast<HICON>(
      SendDlgItemMessageW(dialog, IDC_PREVIEW, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
  // STM_SETICON hands back the previous icon, which the dialog owns; without this each preview
  // would leak one.
  if (old != nullptr && old != icon) DestroyIcon(old);
  for (int id : {IDC_SATURATION, IDC_BRIGHTNESS, IDC_TONE, IDC_CONTRAST}) {
    SetDlgItemInt(dialog, id + kFieldOffset, static_cast<UINT>(Level(id)), TRUE);
  }
}

// Relies on the three mode ids being consecutive: 1013 checked gives 1. With none checked the
// answer is 0.
int ColorAdjustDialog::CheckedMode() const {
  for (int i = 0; i < 3; ++i) {
    if (IsDlgButtonChecked(Handle(), IDC_MODE_1 + i) == BST_CHECKED) return i;
  }
  return 0;
}

void ColorAdjustDialog::CopyOwnerLook() {
  HWND owner = GetParent(Handle());
  if (owner == nullptr) return;
  wchar_t caption[256] = {};
  GetWindowTextW(owner, caption, 256);
  SetWindowTextW(Handle(), caption);
  // The icon still belongs to the owner window, so it is never destroyed here.
  const LRESULT icon = SendMessageW(owner, WM_GETICON, ICON_SMALL, 0);
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, icon);
}

void ColorAdjustDialog::Open(const QUINCEDEVMODE& copy) {
  HWND dialog = Handle();
  ink_.Load();
  if (copy.dmPublic.dmSize != devmode::kPublicSize || copy.dmPublic.dmDriverExtra != devmode::kPrivateSize) return;
  state_ = core::FillColorAdjust(copy, CheckedMode());
  // The ranges must be set before ShowLevels, because a trackbar clips a position to its current
  // range.
  for (int id : kTrackbars) {
    SendDlgItemMessageW(dialog, id, TBM_SETRANGEMIN, FALSE, core::kLevelMin);
    SendDlgItemMessageW(dialog, id, TBM_SETRANGEMAX, FALSE, core::kLevelMax);
    SendDlgItemMessageW(dialog, id, TBM_SETTICFREQ, 1, 0);
  }
  CheckRadioButton(dialog, IDC_MODE_1, IDC_MODE_3, IDC_MODE_1 + state_.mode);
  ShowLevels();
  Preview();
  CopyOwnerLook();
}

// A number field left: its value bounded, written back and given to its
// trackbar.
void ColorAdjustDialog::FieldLeft(int field) {
  HWND dialog = Handle();
  BOOL ok = FALSE;
  const int typed = static_cast<int>(GetDlgItemInt(dialog, field, &ok, TRUE));
  // Empty or unreadable text counts as 0 before bounding.
  const int level = core::BoundLevel(ok ? typed : 0);
  SetDlgItemInt(dialog, field, static_cast<UINT>(level), TRUE);
  // The trackbar must be moved before Preview, which reads the levels back from it: field 1063
  // sets trackbar 1020.
  SendDlgItemMessageW(dialog, field - kFieldOffset, TBM_SETPOS, TRUE, level);
  Preview();
}

BOOL ColorAdjustDialog::OnInitDialog() {
  SetWindowLongPtrW(Handle(), DWLP_USER, reinterpret_cast<LONG_PTR>(copy_));
  state_ = {};
  if (copy_ != nullptr) Open(*copy_);
  AttachHelp();
  return TRUE;
}

// Mode and vivid are read from the buttons here because a click on a mode does not update the
// state.
void ColorAdjustDialog::OnOK() {
  ReadTrackbars();
  state_.mode = CheckedMode();
  state_.vivid = IsDlgButtonChecked(Handle(), IDC_VIVID) == BST_CHECKED;
  if (copy_ != nullptr) core::StoreColorAdjust(state_, copy_);
  EndDialog(kEndOk);
}

bool ColorAdjustDialog::OnCommand(WORD id, WORD code, HWND control) {
  if (id >= IDC_BRIGHTNESS_NUM && id <= IDC_TONE_NUM) {
    // Other notifications are swallowed, including the EN_CHANGE that SetDlgItemInt causes, so
    // writing a field does not start another preview.
    if (code == EN_KILLFOCUS) FieldLeft(id);
  } else if (id == IDC_VIVID || id == IDC_RESET) {
    // Brings the state up to date with the trackbars before the model changes it.
    ReadTrackbars();
    if (id == IDC_VIVID) {
      core::SetVivid(&state_, IsDlgButtonChecked(Handle(), IDC_VIVID) == BST_CHECKED);
    } else {
      core::ResetColorAdjust(&state_);
    }
    // Must precede Preview, which would otherwise read the old positions back over the new levels.
    ShowLevels();
    Preview();
  } else if (id >= IDC_MODE_1 && id <= IDC_MODE_3) {
    Preview();
  } else {
    ModalDialog::OnCommand(id, code, control);
  }
  return true;
}

void ColorAdjustDialog::OnDestroy() {
  // Setting no icon detaches the last preview and returns it for destruction.
  const auto icon = reinterpret_cast<HICON>(SendDlgItemMessageW(Handle(), IDC_PREVIEW, STM_SETICON, 0, 0));
  if (icon != nullptr) DestroyIcon(icon);
  ink_.Release();
  ModalDialog::OnDestroy();
}

LRESULT ColorAdjustDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Horizontal trackbars report movement to their parent through WM_HSCROLL, not WM_COMMAND, so
  // the preview follows a drag.
  if (message == WM_HSCROLL) {
    Preview();
    return TRUE;
  }
  return ModalDialog::WindowProc(message, wParam, lParam);
}

}  // namespace

// The dialog object lives on this stack frame, so the window must be gone before RunDialog
// returns.
INT_PTR RunColorAdjustDialog(HWND owner, QUINCEDEVMODE* copy) {
  ColorAdjustDialog dialog(copy);
  return RunDialog(Ui().resources, core::kDialogColorAdjust, owner, dialog, Ui().language);
}

}  // namespace driverui
