// What the GDI host tells the engine stand-in that GDI itself would know:
// which driver device belongs to an engine device, and whether the job was
// aborted. Exported by gdiengine.dll beside the Eng* services.
#pragma once

#include <windows.h>
#include <winddi.h>

extern "C" {
BOOL WINAPI GdiEngBindDevice(HDEV hdev, DHPDEV dhpdev);  // dhpdev null forgets the device
VOID WINAPI GdiEngSetAbort(BOOL abort);
BOOL WINAPI GdiEngSurfaceInfo(HSURF hsurf, FLONG* hooks, BOOL* banding);
}
