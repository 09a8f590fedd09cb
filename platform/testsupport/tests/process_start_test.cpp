// Starting a program from a test: tried again only where Wine failed the
// start, every such failure written out, any other error returned at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/testsupport/process_start.h"

namespace {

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
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=-*";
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

}  // namespace
