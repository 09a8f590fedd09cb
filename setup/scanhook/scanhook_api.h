// scanhook.dll's exports, the scanner set-up extension's (ScanAssist) and
// the Still Image registration entry scanhook calls.
#pragma once

#include <windows.h>
#include <setupapi.h>

// DIF_INSTALLDEVICE without post-processing answers
// ERROR_DI_POSTPROCESSING_REQUIRED; in post-processing the scanner's host
// program is registered, the scanner set-up extension copied from the media,
// loaded and called, and the printer INF pre-installed when the scanner came
// straight from the media; every other function answers NO_ERROR at once.
using PFN_ScanCoInstaller = DWORD(WINAPI*)(DI_FUNCTION, HDEVINFO, PSP_DEVINFO_DATA, PCOINSTALLER_CONTEXT_DATA);
// The scanner source folder of an INF path into `folder` (MAX_PATH bytes),
// empty when it cannot be found. (GetSelectedInfPath: printhook_api.h.)
using PFN_GetScannerSourcePath = void(WINAPI*)(LPCSTR inf_path, LPSTR folder);

// StiEnroll.dll: the "StiApPath" value and the program's full path.
using PFN_STI_RegApp = int(WINAPI*)(LPCSTR sti_ap_path, LPCSTR program);

// ScanAssist: ANSI arguments, result 1.
using PFN_CreateLinkAndMenu = int(WINAPI*)(LPCSTR program, LPCSTR description, LPCSTR uninstall_description,
                                           LPCSTR folder_name);
