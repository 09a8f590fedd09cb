// What every Windows shell shares: the export guard, the typed procedure
// lookup and the message box's test switch.
#include <windows.h>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/testsupport/debug_capture.h"
#include "shared/win/export_guard.h"
#include "shared/win/message_box.h"
#include "shared/win/proc_lookup.h"

namespace {

TEST(ExportGuard, ExceptionsBecomeTheFailureValueWithTheirLineAndError) {
  testsupport::DebugCapture capture;
  // Cleared first, so the check after the successful call shows that the guard leaves the last
  // error alone when nothing is thrown.
  SetLastError(0);
  EXPECT_EQ(qwin::Guarded("Export", 7, [] { return 3; }), 3);
  EXPECT_EQ(GetLastError(), 0u);

  // The return type is spelled out because a lambda that only throws would be deduced as void and
  // could not yield the int fallback.
  EXPECT_EQ(qwin::Guarded("AllocExport", 7, []() -> int { throw std::bad_alloc(); }), 7);
  EXPECT_TRUE(capture.Has("AllocExport: out of memory\n")) << capture.Text();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));

  // Set inside the body, so the test can tell a caught exception from a body that was never run.
  bool ran = false;
  qwin::GuardedVoid("OtherExport", [&] {
    ran = true;
    throw std::runtime_error("x");
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(capture.Has("OtherExport: unexpected exception\n")) << capture.Text();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNAL_ERROR));
}

TEST(ProcLookup, TypedExportOrNull) {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  using TickFn = DWORD(WINAPI*)();
  auto tick = qwin::ProcAddress<TickFn>(kernel, "GetTickCount");
  ASSERT_NE(tick, nullptr);
  EXPECT_NE(tick(), 0u);
  EXPECT_EQ(qwin::ProcAddress<TickFn>(kernel, "NoSuchExport"), nullptr);
  EXPECT_EQ(qwin::ProcAddress<TickFn>(nullptr, "GetTickCount"), nullptr);

  // The slot starts out filled, so the failed bind must be seen to clear it and not merely leave
  // it as it was.
  TickFn slot = tick;
  EXPECT_FALSE(qwin::BindProc(kernel, "NoSuchExport", slot));
  EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(qwin::BindProc(kernel, "GetTickCount", slot));
  EXPECT_EQ(slot, tick);
}

TEST(MessageBoxSeam, TheSwitchAnswersWithoutAWindow) {
  // switch value, answer
  const struct {
    const wchar_t* value;
    int answer;
  } cases[] = {
      {L"1", IDOK}, {L"6", IDYES}, {L"7", IDNO}, {L"yes", IDOK},  // not a number: the box is acknowledged
  };
  // The answer comes from the switch and not from the button set: "1" gives IDOK although MB_YESNO
  // offers no such button.
  for (const auto& c : cases) {
    SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", c.value);
    // A new capture for each case keeps a line logged by an earlier one from satisfying the
    // checks.
    testsupport::DebugCapture capture;
    EXPECT_EQ(qwin::MessageBoxSeamW(nullptr, L"Wide missing\n", L"t", MB_YESNO), c.answer);
    EXPECT_EQ(qwin::MessageBoxSeamA(nullptr, "Plain\n", "t", MB_YESNO), c.answer);
    EXPECT_TRUE(capture.Has("MessageBox: Wide missing\n")) << capture.Text();
    EXPECT_TRUE(capture.Has("MessageBox: Plain\n")) << capture.Text();
  }
  // The variable belongs to the whole process, so it is removed before other tests can run into
  // it.
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
}

// A detached thread keeps its library loaded after the caller's FreeLibrary
// until it ends; then the library goes.
TEST(ModuleThread, TheThreadHoldsItsLibraryUntilItEnds) {
  HMODULE probe = LoadLibraryW(L"qthread_probe.dll");
  ASSERT_NE(probe, nullptr);
  using StartFn = BOOL(WINAPI*)(HANDLE);
  const auto start = qwin::ProcAddress<StartFn>(probe, "StartWaiter");
  ASSERT_NE(start, nullptr);
  // Manual-reset and unsignalled, so the thread stays blocked inside the library until SetEvent.
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(start(release));
  // Gives up the reference taken by LoadLibraryW; start points into the library and must not be
  // called from here on.
  FreeLibrary(probe);
  EXPECT_NE(GetModuleHandleW(L"qthread_probe.dll"), nullptr);
  SetEvent(release);
  bool gone = false;
  // The unload follows on the other thread some time after the event is set, so the test polls,
  // for about 5 s at most (500 waits of 10 ms).
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = GetModuleHandleW(L"qthread_probe.dll") == nullptr;
    if (!gone) Sleep(10);
  }
  EXPECT_TRUE(gone);
  // Closed last, because the thread waits on this very handle.
  CloseHandle(release);
}

}  // namespace
