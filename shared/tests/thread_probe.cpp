// A library whose detached thread waits for an event: shows whether the
// thread keeps the library loaded after its caller has let it go.
#include <windows.h>

#include "shared/win/module_thread.h"

namespace {

DWORD Wait(void* event) {
  WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
  return 0;
}

}  // namespace

extern "C" BOOL WINAPI StartWaiter(HANDLE event) { return qwin::StartDetachedThread(Wait, event); }
