// Test helper (Windows): a process start tried again where Wine failed it.
#include "platform/testsupport/process_start.h"

#include <cstdio>
#include <string>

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

std::string Narrow(const wchar_t* text) {
  if (text == nullptr) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 1, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
  out.resize(out.find('\0'));
  return out;
}

}  // namespace

BOOL StartProcessW(const wchar_t* application, wchar_t* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                   SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD flags, void* environment,
                   const wchar_t* folder, STARTUPINFOW* startup, PROCESS_INFORMATION* process) {
  const std::string what = Narrow(commandLine != nullptr ? commandLine : application);
  return StartTrying(
      [&] {
        return CreateProcessW(application, commandLine, processAttributes, threadAttributes, inheritHandles, flags,
                              environment, folder, startup, process);
      },
      what.c_str());
}

BOOL StartProcessA(const char* application, char* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                   SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD flags, void* environment,
                   const char* folder, STARTUPINFOA* startup, PROCESS_INFORMATION* process) {
  const std::string what = commandLine != nullptr ? commandLine : (application != nullptr ? application : "");
  return StartTrying(
      [&] {
        return CreateProcessA(application, commandLine, processAttributes, threadAttributes, inheritHandles, flags,
                              environment, folder, startup, process);
      },
      what.c_str());
}

}  // namespace testsupport
