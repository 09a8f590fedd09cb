// PixCoreS.dll's entry point and build choices: the library keeps no
// per-load state, so loading and unloading do nothing.
#include <windows.h>

#include "scanner/imaging/shell/export_frame.h"

const pix::DescreenTable& pix::shell::LibraryDescreenTable() { return pix::kDescreenTable; }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
