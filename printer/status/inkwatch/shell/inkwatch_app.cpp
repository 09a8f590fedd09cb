// inkwatch.exe: the status monitor of the logged-on user, one instance per
// logon, watching the printer while nothing prints.
#include <windows.h>
#include <ole2.h>

#include "printer/devlib/core/library.h"
#include "printer/devlib/shell/devlib_options.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/status/inkwatch/shell/dialogs.h"
#include "printer/status/inkwatch/shell/polling.h"
#include "printer/status/inkwatch/shell/prn_state_dlg.h"
#include "shared/ui/app.h"

namespace inkwatch {
namespace {

class CStatusMonitorApp : public qui::App {
 public:
  bool InitInstance() override {
    langmon::SetUpLibrary(langmon::options::kLibrary);
    OleInitialize(nullptr);  // the result does not matter to the monitor
    // The open handle marks the instance; ownership is not kept.
    instanceMutex_ = CreateMutexA(nullptr, TRUE, "TX6200_STMLOCK");
    const DWORD error = GetLastError();
    if (instanceMutex_ != nullptr) ReleaseMutex(instanceMutex_);
    if (error == ERROR_ALREADY_EXISTS) return false;
    InstallDialogs();
    HANDLE polling = CreateThread(nullptr, 0, ThreadFunc, nullptr, 0, nullptr);
    {
      CPrnStateDlg dialog;
      dialog.DoModal();
    }
    if (polling != nullptr) {
      WaitForSingleObject(polling, INFINITE);
      CloseHandle(polling);
    }
    return false;
  }

  int ExitInstance() override {
    if (instanceMutex_ != nullptr) CloseHandle(instanceMutex_);
    instanceMutex_ = nullptr;
    UninstallDialogs();
    langmon::FreeMlgModule();
    OleUninitialize();
    return qui::App::ExitInstance();
  }

 private:
  HANDLE instanceMutex_ = nullptr;
};

}  // namespace
}  // namespace inkwatch

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  inkwatch::CStatusMonitorApp app;
  return qui::RunProgram(app, instance);
}
