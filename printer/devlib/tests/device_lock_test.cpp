// The device lock under Wine: results and lines of LockMutex and
// UnlockMutex, a second thread and a killed holder process.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/process_start.h"
#include "printer/devlib/shell/device_lock.h"
#include "printer/devlib/tests/devlib_fixture.h"

namespace {

// A name of this process's own, so that tests do not meet other holders.
std::wstring OwnName(const wchar_t* what) {
  return std::wstring(L"Global\\langmon_test_") + what + L"_" + std::to_wstring(GetCurrentProcessId());
}

TEST(DeviceLock, SignalledTimeOutAndRelease) {
  const std::wstring name = OwnName(L"mutex");
  testsupport::DebugCapture capture;
  // A timeout of 0 is enough, since nobody else knows the name.
  ASSERT_TRUE(langmon::LockMutex(name.c_str(), 0));
  EXPECT_TRUE(capture.Lines().empty()) << capture.Text();

  // Another thread cannot take it while this one holds it.
  struct Try {
    const wchar_t* name;
    // Starts as TRUE, so that only a call that really failed can satisfy the check below.
    BOOL result;
  } attempt = {name.c_str(), TRUE};
  // The attempt needs a second thread: a Windows mutex lets its owner take it again, so this
  // thread would succeed.
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void* p) -> DWORD {
        auto* t = static_cast<Try*>(p);
        t->result = langmon::LockMutex(t->name, 100);
        return 0;
      },
      &attempt, 0, nullptr);
  // Waits without limit because the thread writes into `attempt`, which lives on this stack.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  EXPECT_FALSE(attempt.result);
  EXPECT_TRUE(capture.Has("LockMutex: WaitForSingleObject fail, WAIT_TIMEOUT\n")) << capture.Text();

  EXPECT_TRUE(langmon::UnlockMutex(name.c_str()));
  // Drops the other thread's timeout line, so that only the second release is looked at.
  capture.Clear();
  EXPECT_FALSE(langmon::UnlockMutex(name.c_str())) << "no longer owned";
  // 288 is ERROR_NOT_OWNER, what Windows gives a thread that releases a mutex it does not own.
  EXPECT_TRUE(capture.Has("UnlockMutex: ReleaseMutex fail, error 288\n")) << capture.Text();
}

TEST(DeviceLock, CreatingHandleOutlivesTheCall) {
  const std::wstring name = OwnName(L"kept");
  // The name must not exist yet, or the check below would prove nothing about LockMutex.
  ASSERT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
  ASSERT_TRUE(langmon::LockMutex(name.c_str(), 0));
  ASSERT_TRUE(langmon::UnlockMutex(name.c_str()));
  // No holder any more, yet the object is still there.
  HANDLE still = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
  // Windows removes a named mutex with its last handle, so being able to open it shows that the
  // library has kept one.
  EXPECT_NE(still, nullptr);
  if (still) CloseHandle(still);

  // Later calls only open it.
  BOOL created = TRUE;
  HANDLE opened = langmon::TryCreateMutex(name.c_str(), &created);
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(created);
  CloseHandle(opened);
}

TEST(DeviceLock, NameOfAnotherKindOfObject) {
  const std::wstring name = OwnName(L"event");
  // Named events and mutexes share one namespace, so while this event is open a mutex of the same
  // name cannot be created.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(event, nullptr);
  testsupport::DebugCapture capture;
  EXPECT_FALSE(langmon::LockMutex(name.c_str(), 0));
  EXPECT_FALSE(langmon::UnlockMutex(name.c_str()));
  // One line from each of the two calls; the text stops before the error number, which is left
  // open.
  EXPECT_EQ(lmtest::CountLines(capture.Lines(), "TryCreateMutex: CreateMutex fail, error ", true), 2) << capture.Text();
  EXPECT_TRUE(capture.Has("LockMutex: TryCreateMutex fail\n")) << capture.Text();
  EXPECT_TRUE(capture.Has("UnlockMutex: TryCreateMutex fail\n")) << capture.Text();
  CloseHandle(event);
}

// `call` made on a thread of its own; its result.
BOOL OnAnotherThread(BOOL (*call)()) {
  struct Run {
    BOOL (*call)();
    BOOL result;
  } run = {call, FALSE};
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void* p) -> DWORD {
        auto* r = static_cast<Run*>(p);
        r->result = r->call();
        return 0;
      },
      &run, 0, nullptr);
  // `run` lives on this stack, so the thread must have ended before the function returns.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return run.result;
}

// OnAnotherThread takes a function without arguments, so the short timeout is fixed here.
BOOL TakeBriefly() { return langmon::LockUSB(100); }

TEST(DeviceLock, OtherThreadsLockUSBFailsWhileHeld) {
  // Waits up to a second, because the lock is not of this test's own: another process can hold it.
  ASSERT_TRUE(langmon::LockUSB(1000));
  EXPECT_FALSE(OnAnotherThread(&TakeBriefly));
  EXPECT_TRUE(langmon::UnlockUSB());
}

// Every release matches a take of the releasing thread: one without a take
// of its own (another thread holds it, or nobody) never reaches
// ReleaseMutex, and the holder keeps the lock.
TEST(DeviceLock, UnlockUSBReleasesOnlyTheCallingThreadsTake) {
  testsupport::DebugCapture capture;
  EXPECT_FALSE(langmon::UnlockUSB()) << "nothing taken";
  ASSERT_TRUE(langmon::LockUSB(1000));
  EXPECT_FALSE(OnAnotherThread(&langmon::UnlockUSB));
  // Two lines: one from the release before any take, one from the other thread.
  EXPECT_EQ(lmtest::CountLines(capture.Lines(), "UnlockUSB: the device lock is not held by this thread\n", false), 2)
      << capture.Text();
  EXPECT_FALSE(capture.Contains("ReleaseMutex fail")) << capture.Text();
  // The refused release must not have freed the lock, so another thread's take still has to fail.
  EXPECT_FALSE(OnAnotherThread(&TakeBriefly)) << "still held by this thread";
  EXPECT_TRUE(langmon::UnlockUSB());
  EXPECT_FALSE(langmon::UnlockUSB()) << "taken once, released once";
}

TEST(DeviceLock, KilledHolderLeavesTheLockAbandonedAndTaken) {
  const std::wstring ready = L"langmon_test_holder_ready_" + std::to_wstring(GetCurrentProcessId());
  // Created before the holder starts, which gets the name on its command line; manual reset keeps
  // it signalled once set.
  HANDLE readyEvent = CreateEventW(nullptr, TRUE, FALSE, ready.c_str());
  ASSERT_NE(readyEvent, nullptr);
  std::wstring command = L"\"" + lmtest::BinFolder() + L"devlib_lock_holder.exe\" " + ready;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // The command line is passed as a writable buffer, since CreateProcessW may change it in place.
  ASSERT_TRUE(testsupport::StartProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                         &process));
  // Waiting for the process too ends the test at once if the holder exits early, instead of after
  // 20 seconds. The event comes first because the lowest signalled index is the one reported.
  HANDLE waits[] = {readyEvent, process.hProcess};
  ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 20000), WAIT_OBJECT_0) << "the holder did not take the lock";

  testsupport::DebugCapture capture;
  EXPECT_FALSE(langmon::LockUSB(100)) << "held by the other process";
  // Ends the holder without giving it a chance to release the lock.
  TerminateProcess(process.hProcess, 9);
  // TerminateProcess returns before the process is gone, and the mutex becomes abandoned only when
  // the owning thread has ended.
  WaitForSingleObject(process.hProcess, INFINITE);
  capture.Clear();
  // An abandoned wait still makes the caller the owner, so the result is TRUE although a line
  // reports the state; the release below is therefore due and must succeed.
  EXPECT_TRUE(langmon::LockUSB(100));
  EXPECT_TRUE(capture.Has("LockMutex: WaitForSingleObject fail, WAIT_ABANDONED\n")) << capture.Text();
  EXPECT_TRUE(langmon::UnlockUSB());
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(readyEvent);
}

}  // namespace
