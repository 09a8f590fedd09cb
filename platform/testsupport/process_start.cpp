// Test helper (Windows): a process start tried again where Wine failed it.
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

// The started process is in the test program's job (platform/testsupport/
// test_job.cpp), which a new process joins with its parent; one that is in
// no job would outlive a test program that ends by its time limit, which is
// said.
BOOL Tied(BOOL started, const PROCESS_INFORMATION* process, const std::string& what) {
  if (!started) return FALSE;
  BOOL inJob = FALSE;
  if (!IsProcessInJob(process->hProcess, nullptr, &inJob) || !inJob) {
    std::fprintf(stderr, "a started program is in no job: it may outlive the test program: %s\n", what.c_str());
    std::fflush(stderr);
  }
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
                                          inheritHandles, flags, environment, folder, startup, process);
                  },
                  what.c_str()),
              process, what);
}

BOOL StartProcessA(const char* application, char* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                   SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD flags, void* environment,
                   const char* folder, STARTUPINFOA* startup, PROCESS_INFORMATION* process) {
  const std::string what = commandLine != nullptr ? commandLine : (application != nullptr ? application : "");
  return Tied(StartTrying(
                  [&] {
                    return CreateProcessA(application, commandLine, processAttributes, threadAttributes,
                                          inheritHandles, flags, environment, folder, startup, process);
                  },
                  what.c_str()),
              process, what);
}

}  // namespace testsupport
