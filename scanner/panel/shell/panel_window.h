// The panel's main window as it stands until its full layouts join: the
// modal template-700 dialog with the Preview, Scan and Exit buttons, the
// job files, the libraries and the host link.
#pragma once

#include <windows.h>

#include "scanner/panel/core/host_environment.h"
#include "shared/ui/dialog.h"

namespace panel {
class HostLink;
class ScanContext;
}

namespace panel::shell {

class PanelApp;

// Controls and commands of the main window.
enum PanelCommand : int {
  kButtonLayout = 8000,
  kButtonPreview = 8001,
  kButtonScan = 8002,
  kButtonExit = 8003,
  kButtonMinimise = 8004,
  kButtonClose = 8005,
  kCommandEngineOptions = 9240,
  kCommandCalibration = 32792,
  kCommandHelp = 32777,
};
constexpr UINT kPanelCommandMessage = WM_USER + 100;  // wParam: internal code
constexpr int kCodeZoomPreview = 19;
constexpr int kStatusText = 8020;

class PanelMainWindow : public qui::Dialog, public PanelWindow {
 public:
  PanelMainWindow(PanelApp& app, int hostKind);

  // PanelWindow
  WindowId Id() override { return reinterpret_cast<WindowId>(Handle()); }
  void Enable(bool enable) override { EnableWindow(Handle(), enable ? TRUE : FALSE); }
  void BringToFront() override { SetForegroundWindow(Handle()); }
  void Close() override { EndDialog(IDCANCEL); }
  void Notify(int code, std::intptr_t value) override;
  void RefreshStatus() override {}
  void DrawRows(std::uint32_t) override {}

  bool PreTranslateMessage(MSG* message) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  // Escape never closes the panel; the Exit and close buttons do.
  void OnCancel() override {}
  void OnClose() override { EndDialog(IDCANCEL); }
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool LoadJobs();
  // The Thai factors and the large-font flag, once, before any dialog scales.
  void SetScaling();

  PanelApp& app_;
  ScanContext& ctx_;
  HostLink& link_;
  int hostKind_;
};

}  // namespace panel::shell
