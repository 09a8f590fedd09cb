// inkwatch.exe as a program: one instance per logon, a main window that is
// never visible, the power broadcasts, and the end by StmExit.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/testsupport/process_start.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/status/inkwatch/tests/settings_values.h"

namespace {

using iwtest::SetSetting;
using iwtest::Setting;

// Starts inkwatch.exe as separate processes and checks it through window messages, registry values
// and its exit. Search takes a process id into the EnumWindows callback and brings the window
// found back to MainWindow. The fixture keeps the handles from each successful Start, so TearDown
// can end those processes even after a failed assertion.
struct Search {
  DWORD pid;
  HWND window;
};

// EnumWindows also passes hidden top-level windows, which is why an invisible main window can be
// found. #32770 is the system's class for dialog boxes. TRUE goes on to the next window; FALSE
// stops at the first match.
BOOL CALLBACK FindMain(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t cls[32] = {};
  GetClassNameW(window, cls, 32);
  if (pid != search->pid || std::wstring(cls) != L"#32770") return TRUE;
  search->window = window;
  return FALSE;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(spooladmin::Reset());
    SetSetting(langmon::reg::kStmExit, 0);
    SetSetting(langmon::reg::kPausePolling, 0);
  }
  void TearDown() override {
    // Set before the first wait, so that all instances are asked to leave at once; each then has
    // up to 10 s before it is terminated.
    SetSetting(langmon::reg::kStmExit, 1);
    for (PROCESS_INFORMATION& p : started_) {
      if (WaitForSingleObject(p.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(p.hProcess, 1);
      CloseHandle(p.hProcess);
      CloseHandle(p.hThread);
    }
    SetSetting(langmon::reg::kStmExit, 0);
    SetSetting(langmon::reg::kPausePolling, 0);
    spooladmin::Reset();
  }
  // The handle returned still belongs to started_: TearDown closes it, so a test must not.
  HANDLE Start() {
    std::wstring exe = lmtest::BinFolder() + L"inkwatch.exe";
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION p = {};
    if (!testsupport::StartProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                    &p))
      return nullptr;
    started_.push_back(p);
    return p.hProcess;
  }
  // The program's main window, once it exists and has been hidden.
  HWND MainWindow(HANDLE process) {
    Search search = {GetProcessId(process), nullptr};
    const DWORD start = GetTickCount();
    // The unsigned difference stays right even when the tick count wraps round to 0.
    while (GetTickCount() - start < 10000) {
      // Cleared each round, so that a window found earlier and since destroyed is not returned.
      search.window = nullptr;
      EnumWindows(&FindMain, reinterpret_cast<LPARAM>(&search));
      if (search.window != nullptr && !IsWindowVisible(search.window)) return search.window;
      Sleep(20);
    }
    // After 10 s this is null or a window that is still visible, so the caller has to check both.
    return search.window;
  }

 private:
  std::vector<PROCESS_INFORMATION> started_;
};

TEST_F(Program, OneInstanceInvisibleWindowPowerBroadcastsAndStmExit) {
  HANDLE first = Start();
  ASSERT_NE(first, nullptr);
  HWND window = MainWindow(first);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  // SendMessageW returns only after the window has handled the message, so the result can be
  // checked at once.
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(window)) << "closing only hides it";
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  HANDLE second = Start();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(WaitForSingleObject(second, 5000), WAIT_OBJECT_0) << "a second instance ends at once";
  EXPECT_EQ(MainWindow(first), window);

  // Wine sends no power broadcasts: the test does.
  EXPECT_EQ(SendMessageW(window, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), TRUE);
  EXPECT_EQ(Setting(langmon::reg::kPausePolling), 1u);
  SendMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  EXPECT_EQ(Setting(langmon::reg::kPausePolling), 1u) << "only the resume from suspend resumes polling";
  SendMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
  EXPECT_EQ(Setting(langmon::reg::kPausePolling), 0u);
  // A suspend that was announced and then refused must also lift the pause.
  SendMessageW(window, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0);
  SendMessageW(window, WM_POWERBROADCAST, PBT_APMQUERYSUSPENDFAILED, 0);
  EXPECT_EQ(Setting(langmon::reg::kPausePolling), 0u);

  SetSetting(langmon::reg::kStmExit, 2);
  // 2.5 s is longer than two of the timer's one-second periods, so the value 2 has been there to
  // be read before the check ends.
  EXPECT_EQ(WaitForSingleObject(first, 2500), static_cast<DWORD>(WAIT_TIMEOUT)) << "StmExit 2 is ignored";
  SetSetting(langmon::reg::kStmExit, 1);
  const DWORD asked = GetTickCount();
  // The wait is longer than the 3 s allowed below, so a slow end shows as its measured time.
  EXPECT_EQ(WaitForSingleObject(first, 5000), WAIT_OBJECT_0);
  EXPECT_LE(GetTickCount() - asked, 3000u) << "the timer's second and the polling thread's last pause";
  // Starts as a value other than 0, so a failed query cannot pass for a normal exit.
  DWORD code = 0xDEAD;
  GetExitCodeProcess(first, &code);
  EXPECT_EQ(code, 0u);
}

}  // namespace
