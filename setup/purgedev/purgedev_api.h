// PurgeDev.dll's exports: device removal, INF clean-up, driver
// pre-installation and update, called by the package's set-up program.
#pragma once

#include <windows.h>

// Removes every device (all classes, present or not) one of whose hardware
// ids equals the text, ignoring case: 1 when one was removed, else 0.
using PFN_PurgeDevNT = BOOL(WINAPI*)(LPCSTR hardware_id);
// Windows 9x: deletes the HKLM "Enum" device keys whose "HardwareID",
// upper-cased, contains the text: 1 when something went, else 0.
using PFN_PurgeDev9x = BOOL(WINAPI*)(LPCSTR text);
// Windows 9x: deletes the Image class keys whose "MatchingDeviceId",
// upper-cased, contains the text: 1 (0 for a blank text).
using PFN_RMImage9x = BOOL(WINAPI*)(LPCSTR text);
// Deletes <Windows>\INF\DRVIDX.BIN: 1, or 0 when it could not.
using PFN_RMINFIndex9x = BOOL(WINAPI*)();
// Deletes the folder's INF files containing the text (RMINF) or one of the
// comma-separated texts (RMINFEx), with their .PNF files: 1, or 0 when the
// folder has no INF file or there is no text to look for.
using PFN_RMINF = BOOL(WINAPI*)(LPCSTR folder, LPCSTR text);
using PFN_RMINFEx = BOOL(WINAPI*)(LPCSTR folder, LPCSTR texts);
// Pre-installs the INF into the system's INF store; the name it got there
// into `installed_name` (260 bytes, may be null): 1, or 0 on failure.
using PFN_RegisterDriver = BOOL(WINAPI*)(LPCSTR inf_path, LPSTR installed_name);
// Updates the driver of the present devices with the hardware id from the
// INF: 4 done, 1 file not found, 2 no such device, 3 bad flags, 0xFFFF
// anything else (the new-device library missing too).
using PFN_UpdateDriver = DWORD(WINAPI*)(HWND parent, LPCSTR hardware_id, LPCSTR inf_path, DWORD install_flags,
                                        PBOOL reboot_required);
