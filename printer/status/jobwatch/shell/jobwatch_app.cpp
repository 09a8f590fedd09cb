// jobwatch.exe: the job status window as a program of its own, which langmon
// starts without arguments at the first page of a job from this computer.
#include <windows.h>

#include "printer/devlib/shell/mlg.h"
#include "printer/status/jobwatch/shell/prn_stat_dlg.h"
#include "shared/ui/app.h"

namespace jobwatch {
namespace {

class CJobStatusApp : public qui::App {
 public:
  // The dialog is the whole program: InitInstance answers false so that no
  // message loop follows it. The templates ask for the three-dimensional
  // look themselves (DS_3DLOOK).
  bool InitInstance() override {
    CPrnStatDlg dialog;
    dialog.DoModal();
    langmon::FreeMlgModule();
    return false;
  }
};

}  // namespace
}  // namespace jobwatch

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  jobwatch::CJobStatusApp app;
  return qui::RunProgram(app, instance);
}
