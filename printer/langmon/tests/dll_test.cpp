// langmon.dll under Wine: the message-dialog exports answer from the script
// file named in the environment and log what they showed (the real windows:
// msgdlg/tests/dll_dialogs_test.cpp).
#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/langmon/tests/dll_exports.h"


namespace {

using lmtest::Dll;

// GetTempPathA's result ends with a backslash, so the name is appended directly. The process id
// keeps test runs going on at the same time out of each other's files.
std::string Temp(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + name + std::to_string(GetCurrentProcessId());
}

TEST(LangmonDll, Exports) {
  ASSERT_NE(Dll().dll, nullptr);
  EXPECT_NE(Dll().show, nullptr);
  EXPECT_NE(Dll().peek, nullptr);
  EXPECT_NE(Dll().remove, nullptr);
}

TEST(LangmonDll, ScriptFromTheEnvironment) {
  ASSERT_NE(Dll().show, nullptr);
  const std::string script = Temp("langmon_dll_script_");
  const std::string log = Temp("langmon_dll_log_");
  // The whole log is compared at the end, so lines left by an earlier process with the same id
  // must not be in it.
  DeleteFileA(log.c_str());
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the first export is called.
  std::ofstream(script) << "0x50000 2 after 2\n0x1b0000 never\n";
  SetEnvironmentVariableA("QTEST_MSGDLG_SCRIPT", script.c_str());
  SetEnvironmentVariableA("QTEST_MSGDLG_LOG", log.c_str());

  EXPECT_EQ(Dll().show(0x1b0000, nullptr), 1);
  EXPECT_EQ(Dll().show(0x50000, nullptr), 1);
  // This peek is refused and must not use up one of the two unanswered polls in the script; the
  // count of 3 below depends on that.
  EXPECT_EQ(Dll().peek(0x50000, nullptr), 0) << "no place for the answer";
  std::int32_t answer = -1;
  // Counts the peek being made, hence the start at 1. With "after 2", peeks 1 and 2 return 0 and
  // peek 3 brings the answer, so polls ends at 3. The limit of 10 keeps a missing answer from
  // hanging the test.
  int polls = 1;
  while (!Dll().peek(0x50000, &answer) && polls < 10) ++polls;
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(Dll().peek(0x1b0000, &answer), 0);
  EXPECT_EQ(Dll().remove(0x50000), 1);
  EXPECT_EQ(Dll().remove(0x1b0000), 1);

  // The variables belong to the whole process, so they are removed before other tests run.
  SetEnvironmentVariableA("QTEST_MSGDLG_SCRIPT", nullptr);
  SetEnvironmentVariableA("QTEST_MSGDLG_LOG", nullptr);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // The lines follow the order of the calls. Peeks that brought no answer leave no line, and ids
  // are written in upper-case hex although the script gave 0x1b0000.
  EXPECT_EQ(text.str(), "show 0x1B0000\nshow 0x50000\nanswer 0x50000 2\ndelete 0x50000\ndelete 0x1B0000\n");
  DeleteFileA(script.c_str());
  DeleteFileA(log.c_str());
}

// The exports kept for their callers answer fixed values.
TEST(LangmonDll, FixedMonExports) {
  HMODULE dll = Dll().dll;
  ASSERT_NE(dll, nullptr);
  auto query = qwin::ProcAddress<PFN_MONQUERYALIGNMENT>(dll, "MonQueryAlignment");
  auto set = qwin::ProcAddress<PFN_MONSETALIGNMENT>(dll, "MonSetAlignment");
  auto counts = qwin::ProcAddress<PFN_MONQUERYDOTCOUNTS>(dll, "MonQueryDotCounts");
  auto clear = qwin::ProcAddress<PFN_MONSETDOTCOUNTCLEAR>(dll, "MonSetDotCountClear");
  auto change = qwin::ProcAddress<PFN_MONCHECKCARTCHANGE>(dll, "MonCheckCartChange");
  ASSERT_TRUE(query && set && counts && clear && change);
  testsupport::DebugCapture capture;
  // Starts with values that differ from all the expected ones, so an element left unwritten shows.
  std::uint8_t values[4] = {1, 1, 1, 1};
  EXPECT_EQ(query(L"any", L"USB001", values), 1);
  EXPECT_EQ(std::vector<std::uint8_t>(values, values + 4), (std::vector<std::uint8_t>{8, 8, 16, 8}));
  // The seventh element is a guard: six counts are set to zero, and the 7 must survive to show
  // that nothing is written past them.
  std::uint32_t dots[7] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(counts(L"any", L"USB001", dots), 1);
  EXPECT_EQ(std::vector<std::uint32_t>(dots, dots + 7), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 7}));
  std::uint8_t left = 9, right = 9;
  EXPECT_EQ(change(L"any", L"USB001", &left, &right), 1);
  // Both bytes are promoted to int before the addition, so the sum cannot wrap and is 0 only when
  // each one is 0.
  EXPECT_EQ(left + right, 0);
  EXPECT_EQ(set(L"any", L"USB001", values), 1);
  EXPECT_EQ(clear(L"any", L"USB001", nullptr, nullptr), 1);
  for (const char* line : {"MonQueryAlignment is a dumb function\n", "MonQueryDotCounts is a dumb function\n",
                           "MonCheckCartChange is a dumb function\n", "MonSetAlignment is a dumb function\n",
                           "MonSetDotCountClear is a dumb function\n"})
    EXPECT_TRUE(capture.Has(line)) << line << capture.Text();
  // Null outputs are refused rather than written through.
  EXPECT_EQ(query(L"any", L"USB001", nullptr), 0);
  EXPECT_EQ(counts(L"any", L"USB001", nullptr), 0);
  // One null pointer is enough for a refusal, even though the other output is valid.
  EXPECT_EQ(change(L"any", L"USB001", nullptr, &right), 0);
}

// The port functions under their own names (the spooler takes them from the
// monitor's table): each refuses a handle that is no port of its own.
TEST(LangmonDll, NamedPortExportsRefuseAForeignHandle) {
  HMODULE dll = Dll().dll;
  ASSERT_NE(dll, nullptr);
  // An export carries no type information, so each signature here, WINAPI included, has to match
  // the library's function.
  auto openPort = qwin::ProcAddress<BOOL(WINAPI*)(LPWSTR, LPWSTR, PHANDLE, MONITOR*)>(dll, "VantorMonOpenPortEx");
  auto startDoc = qwin::ProcAddress<BOOL(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD, LPBYTE)>(dll, "VantorMonStartDocPort");
  auto write = qwin::ProcAddress<BOOL(WINAPI*)(HANDLE, LPBYTE, DWORD, LPDWORD)>(dll, "VantorMonWritePort");
  auto read = qwin::ProcAddress<BOOL(WINAPI*)(HANDLE, LPBYTE, DWORD, LPDWORD)>(dll, "VantorMonReadPort");
  auto endDoc = qwin::ProcAddress<BOOL(WINAPI*)(HANDLE)>(dll, "VantorMonEndDocPort");
  auto close = qwin::ProcAddress<BOOL(WINAPI*)(HANDLE)>(dll, "VantorMonClosePort");
  ASSERT_TRUE(openPort && startDoc && write && read && endDoc && close);
  // A real, non-null address that no open returned, so a mere null check could not produce the
  // refusals below.
  int foreign = 0x5654;
  HANDLE handle = &foreign;
  BYTE buffer[8] = {};
  DWORD count = 0;
  wchar_t printer[] = L"TX6200";
  wchar_t port[] = L"USB001";
  DOC_INFO_1W doc = {printer, nullptr, nullptr};
  MONITOR empty = {};
  // export, its call, the debug line, the error
  const struct {
    const char* name;
    // The calls run later, in the loop, and capture by reference. They all share one handle, so a
    // failed open that changed it would also alter what the following rows pass.
    std::function<BOOL()> call;
    const char* line;
    DWORD error;
  } calls[] = {
      {"VantorMonOpenPortEx", [&] { return openPort(port, printer, &handle, &empty); },
       "VantorMonOpenPortEx: Validate port monitor fail\n", ERROR_INVALID_PRINT_MONITOR},
      {"VantorMonStartDocPort", [&] { return startDoc(handle, printer, 1, 1, reinterpret_cast<LPBYTE>(&doc)); },
       "VantorMonStartDocPort: Invalid parameter\n", ERROR_INVALID_PARAMETER},
      {"VantorMonWritePort", [&] { return write(handle, buffer, sizeof buffer, &count); },
       "VantorMonWritePort: ValidatePort fail\n", ERROR_INVALID_PARAMETER},
      {"VantorMonReadPort", [&] { return read(handle, buffer, sizeof buffer, &count); },
       "VantorMonReadPort: ValidatePort fail\n", ERROR_INVALID_PARAMETER},
      {"VantorMonEndDocPort", [&] { return endDoc(handle); }, "VantorMonEndDocPort: ValidatePH fail\n",
       ERROR_INVALID_PARAMETER},
      {"VantorMonClosePort", [&] { return close(handle); }, "VantorMonClosePort: ValidatePort fail\n",
       ERROR_INVALID_PARAMETER},
  };
  testsupport::DebugCapture capture;
  for (const auto& c : calls) {
    capture.Clear();
    // Five of the six rows expect the same error code, so without this reset a row could pass on
    // the code left by the one before.
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    EXPECT_TRUE(capture.Has(c.line)) << c.name << ": " << capture.Text();
  }
  EXPECT_EQ(handle, static_cast<HANDLE>(&foreign)) << "a refused open leaves the handle alone";
}

}  // namespace
