// Test helper (Windows): starting a program from a test, past the start that
// Wine itself fails now and then, and ended with the test program.
#pragma once

#include <windows.h>

#include <functional>

namespace testsupport {

// Wine (without its preloader) sometimes cannot start a process at all: the
// kernel places the new loader's heap at random within a gigabyte above the
// loader, and about one start in four to five thousand finds it over the
// page Wine must map at 0x7ffe0000. The new process ends before any code of
// the program ran ("failed to map the shared user data") and CreateProcess
// fails with ERROR_INTERNAL_ERROR. The next start places the heap anew.
// scripts/install-deps.sh installs the preloader, which reserves that range
// first (no failure in 36,000 starts side by side under load); the retry
// stays for a machine set up without it.
constexpr DWORD kWineStartFailure = ERROR_INTERNAL_ERROR;
constexpr int kStartTries = 3;

// CreateProcessW / CreateProcessA with the same arguments, trying again only
// on kWineStartFailure, up to kStartTries in all; each such failure is
// written to the error stream with the command line. Any other failure
// returns at once, its error kept for GetLastError.
//
// What they start ends with the calling program, whatever way that ends (its
// own end, a crash, the time limit's kill): a test program runs in a job of
// its own from its start (test_job.cpp), which the started process joins
// with its parent, and whatever it starts in turn too.
BOOL StartProcessW(const wchar_t* application, wchar_t* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                   SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD flags, void* environment,
                   const wchar_t* folder, STARTUPINFOW* startup, PROCESS_INFORMATION* process);
BOOL StartProcessA(const char* application, char* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                   SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD flags, void* environment,
                   const char* folder, STARTUPINFOA* startup, PROCESS_INFORMATION* process);

// The policy of both, over any start: `start` sets the last error when it
// fails; `what` names the program in the lines written.
BOOL StartTrying(const std::function<BOOL()>& start, const char* what);

}  // namespace testsupport
