// Starting a program from a test: tried again only where Wine failed the
// start, every such failure written out, any other error returned at once;
// what was started ends with the program that started it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testsupport/process_start.h"

namespace {

// This program started again plays a part before any test runs:
// "--sleeper" sleeps for ever; "--middle end|hang [plain]" starts a sleeper
// through the helper (or with CreateProcessW itself, as code under test
// does), writes its process id on the standard output and then ends or
// waits for ever.
[[maybe_unused]] const int kRole = [] {
  const std::wstring command = GetCommandLineW();
  if (command.find(L" --sleeper") != std::wstring::npos) Sleep(INFINITE);
  const std::size_t middle = command.find(L" --middle ");
  if (middle == std::wstring::npos) return 0;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring sleeper = L"\"" + std::wstring(self) + L"\" --sleeper";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  const BOOL started =
      command.find(L" plain") != std::wstring::npos
          ? CreateProcessW(nullptr, &sleeper[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)
          : testsupport::StartProcessW(nullptr, &sleeper[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                       &process);
  if (!started) ExitProcess(2);
  std::printf("%lu\n", static_cast<unsigned long>(process.dwProcessId));
  std::fflush(stdout);
  if (command.find(L" --middle hang") != std::wstring::npos) Sleep(INFINITE);
  ExitProcess(0);
}();

TEST(ProcessStartTest, OnlyWinesStartFailureIsTriedAgain) {
  // Columns: the errors of the tries that fail (then one that starts,
  // while there are tries left), whether it started, how many tries were
  // made, the error left, how many failures were written.
  struct Case {
    std::vector<DWORD> failures;
    BOOL started;
    int tries;
    DWORD error;
    int written;
  };
  const Case cases[] = {
      {{}, TRUE, 1, 0, 0},
      {{ERROR_INTERNAL_ERROR}, TRUE, 2, 0, 1},
      {{ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR}, TRUE, 3, 0, 2},
      {{ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR}, FALSE, 3, ERROR_INTERNAL_ERROR, 3},
      {{ERROR_FILE_NOT_FOUND}, FALSE, 1, ERROR_FILE_NOT_FOUND, 0},
      {{ERROR_ACCESS_DENIED}, FALSE, 1, ERROR_ACCESS_DENIED, 0},
      {{ERROR_INTERNAL_ERROR, ERROR_BAD_EXE_FORMAT}, FALSE, 2, ERROR_BAD_EXE_FORMAT, 1},
  };
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const Case& k = cases[c];
    int tries = 0;
    SetLastError(0);
    testing::internal::CaptureStderr();
    const BOOL started = testsupport::StartTrying(
        [&] {
          const std::size_t at = static_cast<std::size_t>(tries++);
          if (at < k.failures.size()) {
            SetLastError(k.failures[at]);
            return FALSE;
          }
          SetLastError(0);
          return TRUE;
        },
        "prog.exe arg");
    const DWORD error = GetLastError();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(started, k.started) << "case " << c;
    EXPECT_EQ(tries, k.tries) << "case " << c;
    if (!started) {
      EXPECT_EQ(error, k.error) << "case " << c;
    }
    int lines = 0;
    for (std::size_t at = written.find("error 1359"); at != std::string::npos; at = written.find("error 1359", at + 1))
      ++lines;
    EXPECT_EQ(lines, k.written) << "case " << c << ": " << written;
    if (k.written > 0) {
      EXPECT_NE(written.find(": prog.exe arg\n"), std::string::npos) << "case " << c << ": " << written;
    }
  }
}

// The real calls: a program that is there runs (this one, listing no test),
// one that is not fails at once with its own error.
TEST(ProcessStartTest, StartsAProgramAndReturnsTheErrorOfAMissingOne) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_list_tests --gtest_filter=-*";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(testsupport::StartProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                         &process))
      << GetLastError();
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  std::string missing = "\"" + std::string("C:\\no such folder\\absent.exe") + "\"";
  STARTUPINFOA startupA = {};
  startupA.cb = sizeof(startupA);
  testing::internal::CaptureStderr();
  const BOOL started =
      testsupport::StartProcessA(nullptr, &missing[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startupA, &process);
  const DWORD error = GetLastError();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(started);
  EXPECT_TRUE(error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) << error;
}

// A program started through the helper, or by the code under test with
// CreateProcessW itself, ends with the test program that started it,
// whether that one ends of itself or is ended from outside (a crash, the
// time limit's kill). The middle program is started without the helper, as
// the test command starts a test program.
TEST(ProcessStartTest, WhatAProgramStartedEndsWithTheProgram) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  for (const wchar_t* way : {L"end", L"hang", L"end plain", L"hang plain"}) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --middle " + way;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION middle = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &middle))
        << GetLastError();
    CloseHandle(writeEnd);
    std::string line;
    char c = 0;
    DWORD got = 0;
    while (ReadFile(readEnd, &c, 1, &got, nullptr) && got == 1 && c != '\n') line += c;
    CloseHandle(readEnd);
    const DWORD sleeperId = std::strtoul(line.c_str(), nullptr, 10);
    ASSERT_NE(sleeperId, 0u) << "the middle program's line: \"" << line << "\"";
    const HANDLE sleeper = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, sleeperId);
    ASSERT_NE(sleeper, nullptr) << GetLastError();

    if (std::wstring(way).rfind(L"hang", 0) == 0) TerminateProcess(middle.hProcess, 9);
    EXPECT_EQ(WaitForSingleObject(middle.hProcess, 30000), WAIT_OBJECT_0);
    const DWORD ended = WaitForSingleObject(sleeper, 30000);
    EXPECT_EQ(ended, WAIT_OBJECT_0) << "the program the middle one started (" << way << ") still runs";
    if (ended != WAIT_OBJECT_0) TerminateProcess(sleeper, 1);
    CloseHandle(sleeper);
    CloseHandle(middle.hThread);
    CloseHandle(middle.hProcess);
  }
}

}  // namespace
