// The colour adjustment dialog (105) on the main page's working copy, with
// its live preview through inkcolor's adjustments.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "printer/inkcolor/inkcolor_api.h"
#include "printer/ui/core/color_adjust_model.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/help.h"
#include "printer/ui/shell/main_page.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"
#include "shared/win/proc_lookup.h"

namespace driverui {
namespace {

enum DialogEnd : INT_PTR { kEndOk = 1, kEndCancel = 2 };
constexpr UINT kPreviewIcon = 177;
constexpr wchar_t kInkColor[] = L"inkcolor.DLL";
// Trackbar and number field of each level; the field's id is 43 above.
constexpr int kTrackbars[] = {IDC_BRIGHTNESS, IDC_CONTRAST, IDC_SATURATION, IDC_TONE};
constexpr int kFieldOffset = IDC_BRIGHTNESS_NUM - IDC_BRIGHTNESS;
static_assert(IDC_TONE_NUM - IDC_TONE == kFieldOffset);

// inkcolor while a dialog is open.
struct InkColor {
  HMODULE module = nullptr;
  PFN_vtAdjBrightness brightness = nullptr;
  PFN_vtAdjContrast contrast = nullptr;
  PFN_vtAdjSaturation saturation = nullptr;
  PFN_vtAdjTone tone = nullptr;
};

InkColor g_ink;
core::ColorAdjustState g_state;

void LoadInkColor() {
  if (g_ink.module != nullptr) return;
  g_ink.module = LoadFromFolder(Ui().driverDir, kInkColor);
  qwin::BindProc(g_ink.module, "vtAdjBrightness", g_ink.brightness);
  qwin::BindProc(g_ink.module, "vtAdjContrast", g_ink.contrast);
  qwin::BindProc(g_ink.module, "vtAdjSaturation", g_ink.saturation);
  qwin::BindProc(g_ink.module, "vtAdjTone", g_ink.tone);
}

void ReleaseInkColor() {
  if (g_ink.module != nullptr) FreeLibrary(g_ink.module);
  g_ink = {};
}

// inkcolor's functions on the preview's pixels.
class InkAdjuster : public core::PreviewAdjuster {
 public:
  explicit InkAdjuster(BITMAP* bitmap) : bitmap_(bitmap) {}
  bool Has(Function f) const override {
    switch (f) {
      case kSaturation: return g_ink.saturation != nullptr;
      case kBrightness: return g_ink.brightness != nullptr;
      case kTone: return g_ink.tone != nullptr;
      case kContrast: return g_ink.contrast != nullptr;
    }
    return false;
  }
  void Adjust(Function f, int level, int order) override {
    switch (f) {
      case kSaturation: return g_ink.saturation(level, bitmap_, order);
      case kBrightness: return g_ink.brightness(level, bitmap_);
      case kTone: return g_ink.tone(level, bitmap_, order);
      case kContrast: return g_ink.contrast(level, bitmap_);
    }
  }

 private:
  BITMAP* bitmap_;
};

int& Level(core::ColorLevels& levels, int trackbar) {
  switch (trackbar) {
    case IDC_BRIGHTNESS: return levels.brightness;
    case IDC_CONTRAST: return levels.contrast;
    case IDC_SATURATION: return levels.saturation;
    default: return levels.tone;
  }
}

void ReadTrackbars(HWND dialog) {
  for (int id : kTrackbars) {
    Level(g_state.levels, id) = static_cast<int>(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
  }
}

void ShowLevels(HWND dialog) {
  for (int id : kTrackbars) {
    SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, Level(g_state.levels, id));
    EnableWindow(GetDlgItem(dialog, id), g_state.levelsEnabled);
    EnableWindow(GetDlgItem(dialog, id + kFieldOffset), g_state.levelsEnabled);
  }
  CheckDlgButton(dialog, IDC_VIVID, g_state.vivid ? BST_CHECKED : BST_UNCHECKED);
}

void Preview(HWND dialog) {
  ReadTrackbars(dialog);
  std::vector<BYTE> image = IconImageBits(Ui().resources, kPreviewIcon);
  core::IconPixels pixels;
  if (core::ReadIconPixels(image.data(), image.size(), &pixels) && pixels.bitsPixel == 24) {
    BITMAP bitmap = {0, pixels.width, pixels.height, pixels.widthBytes, pixels.planes, pixels.bitsPixel,
                     image.data() + pixels.bitsOffset};
    InkAdjuster adjuster(&bitmap);
    core::AdjustPreview(g_state.levels, g_state.vivid, &adjuster);
  }
  HICON icon = IconFromImageBits(image);
  const auto old = reinterpret_cast<HICON>(
      SendDlgItemMessageW(dialog, IDC_PREVIEW, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
  if (old != nullptr && old != icon) DestroyIcon(old);
  for (int id : {IDC_SATURATION, IDC_BRIGHTNESS, IDC_TONE, IDC_CONTRAST}) {
    SetDlgItemInt(dialog, id + kFieldOffset, static_cast<UINT>(Level(g_state.levels, id)), TRUE);
  }
}

int CheckedMode(HWND dialog) {
  for (int i = 0; i < 3; ++i) {
    if (IsDlgButtonChecked(dialog, IDC_MODE_1 + i) == BST_CHECKED) return i;
  }
  return 0;
}

void CopyOwnerLook(HWND dialog) {
  HWND owner = GetParent(dialog);
  if (owner == nullptr) return;
  wchar_t caption[256] = {};
  GetWindowTextW(owner, caption, 256);
  SetWindowTextW(dialog, caption);
  const LRESULT icon = SendMessageW(owner, WM_GETICON, ICON_SMALL, 0);
  SendMessageW(dialog, WM_SETICON, ICON_SMALL, icon);
}

void Open(HWND dialog, const QUINCEDEVMODE* copy) {
  LoadInkColor();
  if (copy->dmPublic.dmSize != devmode::kPublicSize || copy->dmPublic.dmDriverExtra != devmode::kPrivateSize) return;
  g_state = core::FillColorAdjust(*copy, CheckedMode(dialog));
  for (int id : kTrackbars) {
    SendDlgItemMessageW(dialog, id, TBM_SETRANGEMIN, FALSE, core::kLevelMin);
    SendDlgItemMessageW(dialog, id, TBM_SETRANGEMAX, FALSE, core::kLevelMax);
    SendDlgItemMessageW(dialog, id, TBM_SETTICFREQ, 1, 0);
  }
  CheckRadioButton(dialog, IDC_MODE_1, IDC_MODE_3, IDC_MODE_1 + g_state.mode);
  ShowLevels(dialog);
  Preview(dialog);
  CopyOwnerLook(dialog);
}

// A number field left: its value bounded, written back and given to its
// trackbar.
void FieldLeft(HWND dialog, int field) {
  BOOL ok = FALSE;
  const int typed = static_cast<int>(GetDlgItemInt(dialog, field, &ok, TRUE));
  const int level = core::BoundLevel(ok ? typed : 0);
  SetDlgItemInt(dialog, field, static_cast<UINT>(level), TRUE);
  SendDlgItemMessageW(dialog, field - kFieldOffset, TBM_SETPOS, TRUE, level);
  Preview(dialog);
}

void Command(HWND dialog, int id, int code) {
  auto* copy = reinterpret_cast<QUINCEDEVMODE*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (id >= IDC_BRIGHTNESS_NUM && id <= IDC_TONE_NUM) {
    if (code == EN_KILLFOCUS) FieldLeft(dialog, id);
  } else if (id == IDC_VIVID || id == IDC_RESET) {
    ReadTrackbars(dialog);
    if (id == IDC_VIVID) {
      core::SetVivid(&g_state, IsDlgButtonChecked(dialog, IDC_VIVID) == BST_CHECKED);
    } else {
      core::ResetColorAdjust(&g_state);
    }
    ShowLevels(dialog);
    Preview(dialog);
  } else if (id >= IDC_MODE_1 && id <= IDC_MODE_3) {
    Preview(dialog);
  } else if (id == IDOK) {
    ReadTrackbars(dialog);
    g_state.mode = CheckedMode(dialog);
    g_state.vivid = IsDlgButtonChecked(dialog, IDC_VIVID) == BST_CHECKED;
    if (copy != nullptr) core::StoreColorAdjust(g_state, copy);
    EndDialog(dialog, kEndOk);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, kEndCancel);
  }
}

}  // namespace

INT_PTR CALLBACK ColorAdjustProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      g_state = {};
      if (lParam != 0) Open(dialog, reinterpret_cast<const QUINCEDEVMODE*>(lParam));
      AttachDialogHelp(dialog);
      return TRUE;
    case WM_HSCROLL:
      Preview(dialog);
      return TRUE;
    case WM_COMMAND:
      Command(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_HELP:
    case WM_CONTEXTMENU:
      return DialogHelpMessage(dialog, message, lParam) ? TRUE : FALSE;
    case WM_DESTROY: {
      const auto icon = reinterpret_cast<HICON>(SendDlgItemMessageW(dialog, IDC_PREVIEW, STM_SETICON, 0, 0));
      if (icon != nullptr) DestroyIcon(icon);
      ReleaseInkColor();
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace driverui
