// The wallpaper scan-to page (712): wallpaper size and style, the scan
// resolution they give, the commit, and "Restore" after a scan.
#pragma once

#include "scanner/panel/core/target_wallpaper.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_controls.h"
#include "scanner/panel/shell/target_page.h"
#include "scanner/panel/shell/target_sources.h"
#include "shared/ui/gdi.h"

namespace panel::shell {

constexpr int kWallpaperScannedCode = 64;

class WallpaperTargetPage : public TargetPage {
 public:
  // `desktop`: the desktop settings the page reads and sets (the system's
  // by default).
  explicit WallpaperTargetPage(DesktopSettings* desktop = nullptr)
      : TargetPage(IDD_TARGET_WALLPAPER,
                   {{IDC_TARGET_FORMAT, 9196},
                    {IDC_TARGET_WALLPAPER_SIZE, 9194},
                    {IDC_TARGET_WALLPAPER_STYLE, 9195},
                    {IDC_TARGET_WALLPAPER_RESTORE, 9197}},
                   {IDC_TARGET_WALLPAPER_STYLE, IDC_TARGET_WALLPAPER_SIZE, IDC_TARGET_FORMAT}),
        desktop_(desktop ? desktop : &system_) {}
  int QueryTargetId() override { return 4300; }
  int Commit(const std::string& catalogPath) override;
  // Sets every job's resolution from the chosen size.
  void RecomputeResolution();
  const WallpaperTargetModel& Model() const { return model_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowStyle(std::uint32_t style);
  void AfterScan();
  void OnRestore();

  WindowsDesktop system_;
  DesktopSettings* desktop_;
  WallpaperTargetModel model_;
  CColorButton restore_;
  qui::Bitmap picture_;
};

}  // namespace panel::shell
