// The wallpaper scan-to page (712): wallpaper size and style, the scan
// resolution they give, the commit, and "Restore" after a scan.
#pragma once

#include "scanner/panel/core/target_wallpaper.h"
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
      : TargetPage(kWallpaperPageTemplate, {{9024, 9196}, {9025, 9194}, {9061, 9195}, {9062, 9197}},
                   {9061, 9025, 9024}),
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
