// printhook.dll's exports: the printer's device co-installer and the two
// routines it shares with its callers.
#pragma once

#include <windows.h>
#include <setupapi.h>

// DIF_INSTALLDEVICE without post-processing answers
// ERROR_DI_POSTPROCESSING_REQUIRED; in post-processing the printer set-up
// extension is copied from the media, loaded and called; every other
// function answers NO_ERROR at once.
using PFN_PrintCoInstaller = DWORD(WINAPI*)(DI_FUNCTION, HDEVINFO, PSP_DEVINFO_DATA, PCOINSTALLER_CONTEXT_DATA);
// The selected driver's INF file name into `path` (MAX_PATH bytes): 1, or 0
// when there is no selected driver.
using PFN_GetSelectedInfPath = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, LPSTR path);
// The printer source folder of an INF path into `folder` (MAX_PATH bytes),
// empty when it cannot be found.
using PFN_GetPrinterSourcePath = void(WINAPI*)(LPCSTR inf_path, LPSTR folder);

// The set-up extension's exports (PrintAssist): ANSI paths, result 1.
using PFN_ExtensionTwoPaths = int(WINAPI*)(LPCSTR source, LPCSTR destination);
using PFN_ExtensionOnePath = int(WINAPI*)(LPCSTR source);
