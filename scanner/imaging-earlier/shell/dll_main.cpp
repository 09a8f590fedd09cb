// PixCore.dll's entry point and build choices: the library keeps no
// per-load state, so loading and unloading only answer success.
#include <windows.h>

#include "scanner/imaging-earlier/core/early_state.h"
#include "scanner/imaging/shell/export_frame.h"

const pix::DescreenTable& pix::shell::LibraryDescreenTable() { return pixcore::kEarlyDescreenTable; }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
