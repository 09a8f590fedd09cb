// PixCoreS.dll's entry point: the library keeps no per-load state, so
// loading and unloading do nothing.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
