// Test helper: takes the device lock, signals the named event given as its
// argument, and waits to be killed (so that the lock is left abandoned).
#include <windows.h>

#include "printer/langmon/shell/device_lock.h"

int main(int argc, char** argv) {
  if (argc < 2 || !langmon::LockUSB(INFINITE)) return 1;
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
  if (ready == nullptr) return 2;
  SetEvent(ready);
  Sleep(INFINITE);
  return 0;
}
