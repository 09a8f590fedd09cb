// The job's start of the job status window and its new-cartridge question.
#include <string>

#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/shell/status.h"
#include "printer/langmon/core/new_cart.h"
#include "printer/langmon/shell/maintenance_entry.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/clock.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace langmon {
namespace {

constexpr int kCloseRounds = 60;
constexpr DWORD kCloseRoundMs = 500;
// Each round also lets the window's own thread run (under virtual time the
// round itself takes none).
constexpr DWORD kCloseYieldMs = 10;
constexpr int kFindTries = 10;
constexpr DWORD kFindPauseMs = 200;
constexpr DWORD kNewCartridgeDialog = 0x1f0000;

// The job was printed from this computer: its machine name is "\\" + ours.
bool FromThisComputer(const wchar_t* machine) {
  wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(computer, &size)) {
    dbg::DebugPrint("LaunchControlPrg: GetComputerName fail, error %lu\n", static_cast<unsigned long>(GetLastError()));
    return false;
  }
  if (machine == nullptr || machine[0] != L'\\' || machine[1] != L'\\') return false;
  return lstrcmpiW(machine + 2, computer) == 0;
}

// Closes an earlier window of the title; false when one stays.
bool CloseOldWindow(const wchar_t* title) {
  for (int round = 0; round < kCloseRounds; ++round) {
    HWND old = FindWindowW(nullptr, title);
    if (old == nullptr) return true;
    SendNotifyMessageW(old, WM_CLOSE, 0, 0);
    clk::Sleep(kCloseRoundMs);
    Sleep(kCloseYieldMs);
  }
  return FindWindowW(nullptr, title) == nullptr;
}

bool StartJobWatch() {
  // The application name is the full path: no search for the program.
  const std::wstring path = DriverFolderFile(L"jobwatch.EXE");
  if (path.empty()) return false;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWDEFAULT;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                      nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// The new-cartridge maintenance inside this job.
class JobSteps : public newcart::Steps {
 public:
  explicit JobSteps(COneJob* job) : job_(job) {}
  std::int32_t Align() override { return DoAlignHeadJob(&job_->DataRec, FALSE, FALSE, job_); }
  std::int32_t Clean() override { return DoCleanNozzleJob(&job_->DataRec, FALSE, FALSE, job_); }
  std::int32_t TestPage(bool askFirst) override { return DoTestPageJob(&job_->DataRec, askFirst, job_); }

 private:
  COneJob* job_;
};

}  // namespace

BOOL COneJob::LaunchControlPrg() {
  auto* job = static_cast<JOB_INFO_1W*>(GetJobInfo(pPort->hPrinter, dwJobId, 1));
  if (job == nullptr) {
    dbg::DebugPrint("LaunchControlPrg: GetJobInfo fail\n");
    return FALSE;
  }
  const bool ours = job->TotalPages != 0 && FromThisComputer(job->pMachineName);
  mem::SmallFree(job);
  if (!ours) return FALSE;
  const std::wstring title = GetLocalString(kJobWindowTitle);
  if (!CloseOldWindow(title.c_str())) {
    dbg::DebugPrint("LaunchControlPrg: There exists a progress bar already\n");
    return FALSE;
  }
  if (!StartJobWatch()) {
    dbg::DebugPrint("LaunchControlPrg: CreateProcess fail\n");
    return FALSE;
  }
  // Another process starting: real time, whatever clock the job runs on.
  for (int tries = 0; tries < kFindTries; ++tries) {
    if (FindWindowW(nullptr, title.c_str()) != nullptr) return TRUE;
    Sleep(kFindPauseMs);
  }
  dbg::DebugPrint("LaunchControlPrg: Can not find the window after 2 seconds\n");
  return FALSE;
}

BOOL COneJob::CheckNewCart() {
  BOOL leftNew = FALSE, rightNew = FALSE;
  if (!QueryCartChange(&DataRec, &leftNew, &rightNew)) {
    dbg::DebugPrint("COneJob::CheckNewCart: QueryCartChange fail\n");
    return FALSE;
  }
  if (!leftNew && !rightNew) return FALSE;
  const newcart::Choice choice = newcart::ChoiceFor(WaitForDialog(kNewCartridgeDialog, &DataRec, 0xFFFFFFFF));
  if (newcart::ResetsAlignment(choice) && !ResetAlignment(&DataRec))
    dbg::DebugPrint("COneJob::CheckNewCart: ResetAlignment fail\n");
  if (!newcart::Maintains(choice)) return FALSE;
  JobSteps steps(this);
  newcart::RunMaintenance(steps);
  return TRUE;
}

}  // namespace langmon
