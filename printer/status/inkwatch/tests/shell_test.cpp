// The status monitor's shell: the registry switches and TX_SETUP, the
// printer search, the polling thread's idle rounds, and inkwatch.exe as a
// program (one instance, an invisible window, StmExit, power broadcasts).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/user_value.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/devlib/core/library.h"
#include "printer/devlib/shell/devlib_options.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/status/inkwatch/shell/polling.h"
#include "printer/status/inkwatch/shell/switches.h"
#include "printer/status/inkwatch/tests/settings_values.h"
#include "shared/clock.h"

namespace {

using iwtest::SetSetting;
using iwtest::Setting;

// Calls the monitor's switches, printer search and polling thread inside the test process and
// follows them through registry values, the leave flag and captured debug lines. The registry
// switches, the spooler's printers and g_leaveProgram outlast a single test, so the fixture resets
// them before and after each one. The thread tests run ThreadFunc on the virtual clock, wait for
// signs of its rounds, then set StmExit and join it before they switch the clock back. The Windows
// 2000 case needs a process of its own, because the version is set per program.
class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    langmon::SetUpLibrary(langmon::options::kLibrary);
    ASSERT_TRUE(spooladmin::Reset());
    SetSetting(langmon::reg::kStmExit, 0);
    SetSetting(langmon::reg::kPausePolling, 0);
    inkwatch::g_leaveProgram.store(0);
  }
  void TearDown() override {
    SetSetting(langmon::reg::kStmExit, 0);
    SetSetting(langmon::reg::kPausePolling, 0);
    inkwatch::g_leaveProgram.store(0);
    spooladmin::Reset();
  }
  testsupport::DebugCapture capture;
};

TEST_F(Shell, SwitchesAndTheSetupEvent) {
  EXPECT_FALSE(inkwatch::IsExitApplication());
  SetSetting(langmon::reg::kStmExit, 2);
  EXPECT_FALSE(inkwatch::IsExitApplication()) << "only 1 ends the program";
  EXPECT_EQ(inkwatch::g_leaveProgram.load(), 0);
  // Asking is not free of effects: when the value is 1, IsExitApplication also sets
  // g_leaveProgram, while the 2 above left it at 0.
  SetSetting(langmon::reg::kStmExit, 1);
  EXPECT_TRUE(inkwatch::IsExitApplication());
  EXPECT_EQ(inkwatch::g_leaveProgram.load(), 1);

  // Any nonzero argument is stored as 1: the 7 reads back as 1.
  EXPECT_TRUE(inkwatch::SetPausePolling(7));
  EXPECT_EQ(Setting(langmon::reg::kPausePolling), 1u);
  EXPECT_TRUE(inkwatch::IsPollingDisable());
  EXPECT_TRUE(capture.Has("inkwatch: IsPollingDisable is TRUE\n"));
  EXPECT_TRUE(inkwatch::SetPausePolling(FALSE));
  EXPECT_FALSE(inkwatch::IsPollingDisable());

  EXPECT_FALSE(inkwatch::IsSetupRunning());
  // The event is created unsignaled and is never set, so its mere existence counts as a running
  // setup. Closing the only handle destroys it, and the next check finds none.
  HANDLE setup = CreateEventA(nullptr, TRUE, FALSE, "TX_SETUP");
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(inkwatch::IsSetupRunning());
  CloseHandle(setup);
  EXPECT_FALSE(inkwatch::IsSetupRunning());
}

TEST_F(Shell, FindFinchTakesTheFirstLocalPrinterOfTheModelThatIsOnLine) {
  char name[inkwatch::kPrinterNameChars] = {};
  // No printer exists yet after the spooler's reset, so the search fails with the trace for an
  // empty list.
  EXPECT_FALSE(inkwatch::FindFinch(name));
  EXPECT_TRUE(capture.Has("FindFinch: cbNeeded is 0\n"));
  // Each entry has its own reason to be refused: another driver, the driver's name in lower case,
  // the offline bit, or the network bit beside the local one.
  const struct {
    const wchar_t* name;
    const wchar_t* driver;
    DWORD attributes;
  } printers[] = {
      {L"A other", L"Some Other Printer", PRINTER_ATTRIBUTE_LOCAL},
      {L"B lower case", L"vantor tx6200 series mfp", PRINTER_ATTRIBUTE_LOCAL},
      {L"C offline", spooladmin::kDriverName, PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_WORK_OFFLINE},
      {L"D network", spooladmin::kDriverName, PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK},
  };
  for (const auto& p : printers) {
    spooladmin::PrinterSetup setup;
    setup.name = p.name;
    setup.driver = p.driver;
    setup.attributes = p.attributes;
    ASSERT_TRUE(spooladmin::AddPrinter(setup));
  }
  EXPECT_FALSE(inkwatch::FindFinch(name));
  for (const wchar_t* watched : {L"E first", L"F second"}) {
    spooladmin::PrinterSetup setup;
    // Driver and attributes keep the defaults of PrinterSetup, which are enough for a match.
    setup.name = watched;
    ASSERT_TRUE(spooladmin::AddPrinter(setup));
  }
  ASSERT_TRUE(inkwatch::FindFinch(name));
  EXPECT_STREQ(name, "E first");
}

TEST_F(Shell, WithoutAPrinterThePollingThreadSearchesOnceASecondUntilStmExit) {
  clk::UseVirtualTime(true);
  HANDLE thread = CreateThread(nullptr, 0, inkwatch::ThreadFunc, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // The deadline uses the system's tick count, which runs on in real time while the thread's
  // pauses are virtual.
  const DWORD start = GetTickCount();
  while (lmtest::CountLines(capture.Lines(), "ThreadFunc: FindFinch fail\n") < 3 && GetTickCount() - start < 10000)
    Sleep(5);
  SetSetting(langmon::reg::kStmExit, 1);
  // Both totals below are read after the thread has ended. Read earlier, a search could already be
  // logged while its pause was not yet counted.
  EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  CloseHandle(thread);
  const std::uint64_t slept = clk::SleptMs();
  clk::UseVirtualTime(false);
  const int searches = lmtest::CountLines(capture.Lines(), "ThreadFunc: FindFinch fail\n");
  EXPECT_GE(searches, 3);
  // Every failed search is followed by exactly one pause, the last one included: 3 searches make
  // 3000 ms.
  EXPECT_EQ(slept, 1000u * static_cast<std::uint64_t>(searches)) << "one search a second";
  EXPECT_TRUE(capture.Has("ThreadFunc: IsExitApplication\n"));
}

// Run by UnderWindows2000ThePollingThreadOnlyIdles in a process that Wine
// gives the Windows version "win2k".
TEST_F(Shell, DISABLED_Windows2000Child) {
  // The DISABLED_ prefix keeps this test out of an ordinary run, where the process would not have
  // the version it needs.
  clk::UseVirtualTime(true);
  HANDLE thread = CreateThread(nullptr, 0, inkwatch::ThreadFunc, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // Without searches there are no trace lines to wait for, so three pauses show that the thread
  // has gone through its rounds.
  const DWORD start = GetTickCount();
  while (clk::SleepCount() < 3 && GetTickCount() - start < 10000) Sleep(5);
  SetSetting(langmon::reg::kStmExit, 1);
  EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  CloseHandle(thread);
  clk::UseVirtualTime(false);
  // Neither the thread's failure line nor a line from FindFinch itself may appear: the search must
  // not even be tried.
  EXPECT_EQ(lmtest::CountLines(capture.Lines(), "ThreadFunc: FindFinch fail\n"), 0);
  EXPECT_EQ(lmtest::CountLines(capture.Lines(), "FindFinch: ", true), 0);
  EXPECT_TRUE(capture.Has("ThreadFunc: IsExitApplication\n"));
}

TEST_F(Shell, UnderWindows2000ThePollingThreadOnlyIdles) {
  const wchar_t version[] = L"win2k";
  // Wine looks the version up by the program's file name, so the key must match the name of this
  // test's executable. The size includes the closing null: 6 characters of 2 bytes, 12 in all. The
  // object has to live until the child has ended.
  testsupport::ScopedUserValue win2k(L"Software\\Wine\\AppDefaults\\inkwatch_shell_test.exe", L"Version", REG_SZ,
                                version, sizeof version);
  // Google Test exits with 0 only when no test failed, so the child's exit code carries its
  // result.
  EXPECT_EQ(lmtest::RunChild(L"Shell.DISABLED_Windows2000Child"), 0u);
}

}  // namespace
