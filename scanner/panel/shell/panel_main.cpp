// ScanPanel.dll's entry: the application object made at load, and the one
// export the scanner host program calls.
#include <windows.h>

#include "scanner/panel/core/records.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/main_window.h"
#include "scanner/panel/shell/panel_layouts.h"
#include "shared/win/export_guard.h"

namespace panel::shell {
namespace {
PanelApp gApp;
bool gLoaded = false;
}  // namespace

PanelApp* TheApp() { return gLoaded ? &gApp : nullptr; }

}  // namespace panel::shell

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  using panel::shell::gApp;
  if (reason == DLL_PROCESS_ATTACH) {
    panel::shell::gLoaded = qui::DllAttach(gApp, instance) != FALSE;
    return panel::shell::gLoaded ? TRUE : FALSE;
  }
  if (reason == DLL_PROCESS_DETACH && panel::shell::gLoaded) {
    panel::shell::gLoaded = false;
    qui::DllDetach(gApp);
  }
  return TRUE;
}

// Shows the scan dialog modally: 1 when it was shown and closed, 0 when the
// device's record could not be read (nothing is shown).
extern "C" int __cdecl ScanPanel(panel::PanelLaunchInfo* launch) {
  return qwin::Guarded("ScanPanel", 0, [&]() -> int {
    panel::shell::PanelApp* app = panel::shell::TheApp();
    if (launch == nullptr || app == nullptr || app->Context() == nullptr) return 0;
    if (!app->Context()->LoadDeviceInfo(launch)) return 0;
    panel::shell::PanelLayouts parts;
    panel::shell::MainWindow window(*app, launch->device.hostKind, parts);
    window.DoModal();
    return 1;
  });
}
