// TryCreateMutex, LockMutex, UnlockMutex and the device lock over them.
#include "printer/devlib/shell/device_lock.h"

#include "printer/devlib/core/library_options.h"
#include "printer/devlib/shell/security.h"
#include "shared/debug_print.h"
#include "shared/module_lock.h"

namespace langmon {
namespace {

plat::ModuleLock& KeptLock() {
  static plat::ModuleLock* lock = new plat::ModuleLock;
  return *lock;
}

// A handle that created its mutex stays open until the process ends, so that
// the object (and the access entry it was given) persists between holders.
void KeepOrClose(HANDLE mutex, BOOL created) {
  if (!created) {
    CloseHandle(mutex);
    return;
  }
  plat::LockGuard guard(KeptLock());
  static HANDLE kept[8];
  for (HANDLE& slot : kept) {
    if (slot == nullptr) {
      slot = mutex;
      return;
    }
  }
  // More names than slots: still never closed.
}

}  // namespace

HANDLE TryCreateMutex(const wchar_t* name, BOOL* created) {
  *created = FALSE;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (mutex == nullptr) {
    dbg::DebugPrint("TryCreateMutex: CreateMutex fail, error %lu\n", static_cast<unsigned long>(GetLastError()));
    return nullptr;
  }
  if (GetLastError() != ERROR_ALREADY_EXISTS) {
    *created = TRUE;
    GrantAccess(Grant::kDeviceLock, name);
  }
  return mutex;
}

BOOL LockMutex(const wchar_t* name, DWORD timeout) {
  BOOL created = FALSE;
  HANDLE mutex = TryCreateMutex(name, &created);
  if (mutex == nullptr) {
    dbg::DebugPrint("LockMutex: TryCreateMutex fail\n");
    return FALSE;
  }
  BOOL taken = FALSE;
  switch (const DWORD result = WaitForSingleObject(mutex, timeout)) {
    case WAIT_OBJECT_0:
      taken = TRUE;
      break;
    case WAIT_ABANDONED:
      // The last holder died holding it; the device is ours now.
      dbg::DebugPrint("LockMutex: WaitForSingleObject fail, WAIT_ABANDONED\n");
      taken = TRUE;
      break;
    case WAIT_TIMEOUT:
      dbg::DebugPrint("LockMutex: WaitForSingleObject fail, WAIT_TIMEOUT\n");
      break;
    case WAIT_FAILED:
      dbg::DebugPrint("LockMutex: WaitForSingleObject fail, WAIT_FAILED, error %lu\n",
                      static_cast<unsigned long>(GetLastError()));
      break;
    default:
      dbg::DebugPrint("LockMutex: WaitForSingleObject fail, error %lu\n", static_cast<unsigned long>(result));
      break;
  }
  KeepOrClose(mutex, created);
  return taken;
}

BOOL UnlockMutex(const wchar_t* name) {
  BOOL created = FALSE;
  HANDLE mutex = TryCreateMutex(name, &created);
  if (mutex == nullptr) {
    dbg::DebugPrint("UnlockMutex: TryCreateMutex fail\n");
    return FALSE;
  }
  BOOL released = ReleaseMutex(mutex);
  if (!released)
    dbg::DebugPrint("UnlockMutex: ReleaseMutex fail, error %lu\n", static_cast<unsigned long>(GetLastError()));
  KeepOrClose(mutex, created);
  return released ? TRUE : FALSE;
}

namespace {

// The device lock's takes this thread holds. A mutex belongs to the thread
// that took it: a release without a take of its own is refused here, so no
// path can hand ReleaseMutex a lock it does not hold.
thread_local unsigned t_deviceLockTakes = 0;

}  // namespace

BOOL LockUSB(DWORD timeout) {
  const BOOL taken = LockMutex(Library().lockName, timeout);
  if (taken) ++t_deviceLockTakes;
  return taken;
}

BOOL UnlockUSB() {
  if (t_deviceLockTakes == 0) {
    dbg::DebugPrint("UnlockUSB: the device lock is not held by this thread\n");
    return FALSE;
  }
  const BOOL released = UnlockMutex(Library().lockName);
  if (released) --t_deviceLockTakes;
  return released;
}

}  // namespace langmon
