// The module holding this code, and threads that keep it loaded until
// they end.
#pragma once

#include <windows.h>

namespace qwin {

// The module (DLL or EXE) this code is linked into, found from a code
// address; null when the address cannot be looked up.
HMODULE CodeModule();

// That module referenced once more by loading its own path again
// (GetModuleHandleEx would need Windows XP); null for the program's EXE,
// which is never unloaded, or when that fails.
HMODULE ReferenceCodeModule();

// Starts `body(argument)` on a thread nobody joins. The thread holds a
// reference on this code's module and lets it go as it ends
// (FreeLibraryAndExitThread): a DLL unloaded by its caller while such a
// thread still waits (for a dialog's answer, say) stays mapped until the
// thread is done. False when no thread could be started.
bool StartDetachedThread(DWORD (*body)(void*), void* argument);

}  // namespace qwin
