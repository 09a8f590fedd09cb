// The language monitor's entry points: the table InitializePrintMonitor
// gives the spooler and the six port functions in it.
#pragma once

#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

namespace langmon {

// The monitor table, or null (error 87 for a null or empty registry root).
LPMONITOREX InitializeMonitor(LPWSTR registryRoot);

BOOL WINAPI VantorMonOpenPortEx(LPWSTR portName, LPWSTR printerName, PHANDLE handle, MONITOR* portMonitor);
BOOL WINAPI VantorMonStartDocPort(HANDLE port, LPWSTR printerName, DWORD jobId, DWORD level, LPBYTE docInfo);
BOOL WINAPI VantorMonWritePort(HANDLE port, LPBYTE data, DWORD size, LPDWORD written);
BOOL WINAPI VantorMonReadPort(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD read);
BOOL WINAPI VantorMonEndDocPort(HANDLE port);
BOOL WINAPI VantorMonClosePort(HANDLE port);

// Documents of the maintenance functions: they never ask the new-cartridge
// question.
bool IsMaintenanceDocument(const wchar_t* documentName);

}  // namespace langmon
