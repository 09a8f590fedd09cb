// Test helper (Windows): a process start tried again where Wine failed it,
// the started process tied to the caller's life.
#include "platform/testsupport/process_start.h"

#include <cstdio>
#include <string>

#include "shared/win/utf8.h"

namespace testsupport {

BOOL StartTrying(const std::function<BOOL()>& start, const char* what) {
  for (int attempt = 1;; ++attempt) {
    if (start()) return TRUE;
    const DWORD error = GetLastError();
    if (error != kWineStartFailure) return FALSE;
    std::fprintf(stderr,
                 "process start %d of %d failed (error %lu: the new process ended inside Wine's start, before the "
                 "program ran): %s\n",
                 attempt, kStartTries, static_cast<unsigned long>(error), what);
    std::fflush(stderr);
    if (attempt == kStartTries) {
      SetLastError(error);
      return FALSE;
    }
  }
}

namespace {

// The job of everything this program starts, made at the first start. Its
// handle is never closed: the system closes it when this program ends, and
// the job's processes end with it.
HANDLE StartedProgramsJob() {
  static const HANDLE job = [] {
    HANDLE made = CreateJobObjectW(nullptr, nullptr);
    if (made == nullptr) return made;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      CloseHandle(made);
      return HANDLE(nullptr);
    }
    return made;
  }();
  return job;
}

// Started suspended, into the job, then let run unless the caller wanted it
// suspended. A process that cannot join ours but is in a job already (this
// program runs in one that takes no other) ends with that job: it runs all
// the same, as does one that is in none, which is said.
BOOL Tied(BOOL started, DWORD flags, const PROCESS_INFORMATION* process, const std::string& what) {
  if (!started) return FALSE;
  const HANDLE job = StartedProgramsJob();
  if (job == nullptr || !AssignProcessToJobObject(job, process->hProcess)) {
    const DWORD error = GetLastError();
    BOOL inJob = FALSE;
    if (!IsProcessInJob(process->hProcess, nullptr, &inJob) || !inJob) {
      std::fprintf(stderr, "a started program is not tied to the test program's life (error %lu): %s\n",
                   static_cast<unsigned long>(error), what.c_str());
      std::fflush(stderr);
    }
  }
  if ((flags & CREATE_SUSPENDED) == 0) ResumeThread(process->hThread);
  return TRUE;
}

}  // namespace

BOOL StartProcessW(const wchar_t* application, wchar_t* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                   SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD flags, void* environment,
                   const wchar_t* folder, STARTUPINFOW* startup, PROCESS_INFORMATION* process) {
  const std::string what = qwin::Utf8(commandLine != nullptr ? commandLine : application);
  return Tied(StartTrying(
                  [&] {
                    return CreateProcessW(application, commandLine, processAttributes, threadAttributes,
                                          inheritHandles, flags | CREATE_SUSPENDED, environment, folder, startup,
                                          process);
                  },
                  what.c_str()),
              flags, process, what);
}

BOOL StartProcessA(const char* application, char* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                   SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD flags, void* environment,
                   const char* folder, STARTUPINFOA* startup, PROCESS_INFORMATION* process) {
  const std::string what = commandLine != nullptr ? commandLine : (application != nullptr ? application : "");
  return Tied(StartTrying(
                  [&] {
                    return CreateProcessA(application, commandLine, processAttributes, threadAttributes,
                                          inheritHandles, flags | CREATE_SUSPENDED, environment, folder, startup,
                                          process);
                  },
                  what.c_str()),
              flags, process, what);
}

}  // namespace testsupport
