// The wallpaper scan-to page.
#include "scanner/panel/shell/target_wallpaper_page.h"

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {

// Lets the user choose wallpaper size and style, applies the choice to the scan, and offers to put
// the former wallpaper back. Picks arrive in OnCommand and go into model_, which computes the
// jobs' resolution on context_ and talks to the desktop through desktop_. The parent drives the
// rest by message: size or area changes recompute the resolution, and the scanned code leads to
// AfterScan, which enables the button that OnRestore serves and disables again.
constexpr int kSizeChosenCode = 84;
constexpr int kJobAreaChangedCode = 47;

BOOL WallpaperTargetPage::OnInitDialog() {
  if (!StartPage() ||
      !model_.Init(*desktop_, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))) {
    // Posted rather than sent, so the window is destroyed after dialog creation has finished and
    // not in the middle of it.
    PostMessageA(Handle(), WM_CLOSE, 0, 0);
    return FALSE;
  }
  for (int entry = 0; entry < 3; ++entry) AddEntry(IDC_TARGET_WALLPAPER_STYLE, LoadPanelString(StyleStringId(entry)));
  ShowStyle(model_.StyleToApply());
  for (const WallpaperSize& size : kWallpaperSizeTable)
    AddEntry(IDC_TARGET_WALLPAPER_SIZE, LoadPanelString(size.stringId));
  SendMessageA(Item(IDC_TARGET_WALLPAPER_SIZE), CB_SETCURSEL, static_cast<WPARAM>(model_.SizeEntry()), 0);
  restore_.SubclassDlgItem(IDC_TARGET_WALLPAPER_RESTORE, Handle());
  restore_.SetColor(LayoutColour());
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

void WallpaperTargetPage::ShowStyle(std::uint32_t style) {
  // CB_SETCURSEL raises no CBN_SELCHANGE, so showing a style does not come back through OnCommand.
  SendMessageA(Item(IDC_TARGET_WALLPAPER_STYLE), CB_SETCURSEL, static_cast<WPARAM>(StyleEntry(style)), 0);
  if (picture_.Load(StylePicture(style)))
    SendMessageA(Item(IDC_TARGET_WALLPAPER_PICTURE), STM_SETIMAGE, IMAGE_BITMAP,
                 reinterpret_cast<LPARAM>(picture_.Get()));
}

void WallpaperTargetPage::RecomputeResolution() { model_.Recompute(*context_); }

bool WallpaperTargetPage::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_TARGET_WALLPAPER_SIZE && code == CBN_SELCHANGE) {
    model_.PickSize(Selection(IDC_TARGET_WALLPAPER_SIZE));
    // The jobs are updated before the parent is told; the message is sent synchronously, so the
    // parent's handler already finds the new values.
    RecomputeResolution();
    SendMessageA(GetParent(Handle()), kPageChangeMessage, kSizeChosenCode, 1);
    return true;
  }
  if (id == IDC_TARGET_WALLPAPER_STYLE && code == CBN_SELCHANGE) {
    model_.PickStyle(Selection(IDC_TARGET_WALLPAPER_STYLE));
    ShowStyle(model_.StyleToApply());
    return true;
  }
  if (id == IDC_TARGET_FORMAT && code == CBN_SELCHANGE) {
    model_.PickFormat(Selection(IDC_TARGET_FORMAT));
    return true;
  }
  if (id == IDC_TARGET_WALLPAPER_RESTORE && code == BN_CLICKED) {
    OnRestore();
    return true;
  }
  return TargetPage::OnCommand(id, code, control);
}

int WallpaperTargetPage::Commit(const std::string& catalogPath) {
  return model_.Commit(*context_, *desktop_, catalogPath);
}

void WallpaperTargetPage::AfterScan() {
  // Without the subclassed button, or when the model reports nothing to restore, the button stays
  // as it is.
  if (restore_.Handle() == nullptr || !model_.AfterScan(*desktop_)) return;
  EnableWindow(Item(IDC_TARGET_WALLPAPER_RESTORE), TRUE);
}

void WallpaperTargetPage::OnRestore() {
  model_.Restore(*desktop_);
  EnableWindow(Item(IDC_TARGET_WALLPAPER_RESTORE), FALSE);
  // The model must be told explicitly, because ShowStyle changes just the controls and a later
  // commit would use the old pick.
  model_.PickStyle(StyleEntry(model_.FormerStyle()));
  ShowStyle(model_.FormerStyle());
  InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT WallpaperTargetPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPageCommandMessage) {
    if (wParam == kWallpaperScannedCode) AfterScan();
    if (wParam == kJobAreaChangedCode || wParam == kSizeChosenCode) RecomputeResolution();
  }
  return TargetPage::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
