// The wallpaper scan-to page.
#include "scanner/panel/shell/target_wallpaper_page.h"

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {

constexpr int kSizeChosenCode = 84;
constexpr int kJobAreaChangedCode = 47;

BOOL WallpaperTargetPage::OnInitDialog() {
  if (!StartPage() ||
      !model_.Init(*desktop_, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))) {
    PostMessageA(Handle(), WM_CLOSE, 0, 0);
    return FALSE;
  }
  for (int entry = 0; entry < 3; ++entry) AddEntry(9061, LoadPanelString(StyleStringId(entry)));
  ShowStyle(model_.StyleToApply());
  for (const WallpaperSize& size : kWallpaperSizeTable) AddEntry(9025, LoadPanelString(size.stringId));
  SendMessageA(Item(9025), CB_SETCURSEL, static_cast<WPARAM>(model_.SizeEntry()), 0);
  restore_.SubclassDlgItem(9062, Handle());
  restore_.SetColor(LayoutColour());
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

void WallpaperTargetPage::ShowStyle(std::uint32_t style) {
  SendMessageA(Item(9061), CB_SETCURSEL, static_cast<WPARAM>(StyleEntry(style)), 0);
  if (picture_.Load(StylePicture(style)))
    SendMessageA(Item(9223), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_.Get()));
}

void WallpaperTargetPage::RecomputeResolution() { model_.Recompute(*context_); }

bool WallpaperTargetPage::OnCommand(WORD id, WORD code, HWND control) {
  if (id == 9025 && code == CBN_SELCHANGE) {
    model_.PickSize(Selection(9025));
    RecomputeResolution();
    SendMessageA(GetParent(Handle()), kPageChangeMessage, kSizeChosenCode, 1);
    return true;
  }
  if (id == 9061 && code == CBN_SELCHANGE) {
    model_.PickStyle(Selection(9061));
    ShowStyle(model_.StyleToApply());
    return true;
  }
  if (id == 9024 && code == CBN_SELCHANGE) {
    model_.PickFormat(Selection(9024));
    return true;
  }
  if (id == 9062 && code == BN_CLICKED) {
    OnRestore();
    return true;
  }
  return TargetPage::OnCommand(id, code, control);
}

int WallpaperTargetPage::Commit(const std::string& catalogPath) {
  return model_.Commit(*context_, *desktop_, catalogPath);
}

void WallpaperTargetPage::AfterScan() {
  if (restore_.Handle() == nullptr || !model_.AfterScan(*desktop_)) return;
  EnableWindow(Item(9062), TRUE);
}

void WallpaperTargetPage::OnRestore() {
  model_.Restore(*desktop_);
  EnableWindow(Item(9062), FALSE);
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
