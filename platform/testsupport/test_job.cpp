// Test helper (Windows), linked into every test program: the program runs
// in a job of its own that ends with it, so that whatever it starts, or the
// code under test starts (a status window the language monitor opens with
// CreateProcess), ends with it, whichever way it ends; and it names its
// process id to the test command's watchdog (cmake/wine-run.sh).
#include <windows.h>

#include <cstdio>

namespace testsupport {
namespace {

// Before every other initialiser of the program, which may start programs.
__attribute__((constructor(101))) void EnterOwnJob() {
  // The prefix's desktop process is started by the first program that needs
  // it and serves the programs beside it and after it: started from inside
  // the job it would end with this program, under their windows. So it is
  // asked for first.
  GetDesktopWindow();
  // The handle is never closed: the system closes it when the program ends,
  // and the job's processes end then.
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job == nullptr || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
      !AssignProcessToJobObject(job, GetCurrentProcess())) {
    std::fprintf(stderr, "the test program is in no job of its own (error %lu): what it starts may outlive it\n",
                 GetLastError());
    std::fflush(stderr);
  }
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"Q_TEST_PID_FILE", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  // The programs this one starts are not the test program.
  SetEnvironmentVariableW(L"Q_TEST_PID_FILE", nullptr);
  const HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char id[16];
  const int n = std::snprintf(id, sizeof id, "%08lx\n", GetCurrentProcessId());
  DWORD written = 0;
  WriteFile(file, id, static_cast<DWORD>(n), &written, nullptr);
  CloseHandle(file);
}

}  // namespace
}  // namespace testsupport
