// Test helper: takes the device lock, signals the named event given as its
// argument, and waits to be killed (so that the lock is left abandoned).
// With "--try" it only tries the lock for 100 ms: exit code 0 when it got it.
#include <windows.h>

#include <cstring>

#include "printer/devlib/shell/device_lock.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--try") == 0) {
    if (!langmon::LockUSB(100)) return 1;
    langmon::UnlockUSB();
    return 0;
  }
  if (argc < 2 || !langmon::LockUSB(INFINITE)) return 1;
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
  if (ready == nullptr) return 2;
  SetEvent(ready);
  Sleep(INFINITE);
  return 0;
}
