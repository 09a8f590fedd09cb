// The device lock: the named mutex whoever talks to the device holds (a
// print job, a maintenance function, the status monitor's polling). A
// mutex belongs to the thread that took it and is released by that thread.
#pragma once

#include <windows.h>

namespace langmon {

// CreateMutex (not owned) by name. When this call made the object, *created
// is TRUE and the others' access entry is added to it.
HANDLE TryCreateMutex(const wchar_t* name, BOOL* created);
// Waits for the mutex; an abandoned one counts as taken.
BOOL LockMutex(const wchar_t* name, DWORD timeout);
BOOL UnlockMutex(const wchar_t* name);

// The device lock (the library record's name, "Global\TX6200_JOBLOCK" for
// every holder in every logon session). UnlockUSB releases only a take
// of the calling thread's own (FALSE and a line otherwise).
BOOL LockUSB(DWORD timeout);
BOOL UnlockUSB();

}  // namespace langmon
