// langmon.dll's language-monitor exports: InitializePrintMonitor and the
// six port functions of its table.
#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include "printer/langmon/shell/monitor.h"
#include "shared/win/export_guard.h"

extern "C" {

// Gives the monitor's functions C linkage and forwards each call to the langmon namespace.
// InitializePrintMonitor goes through Guarded here because InitializeMonitor has no guard of its
// own; the port functions carry theirs inside.
LPMONITOREX WINAPI InitializePrintMonitor(LPWSTR registryRoot) {
  return qwin::Guarded("InitializePrintMonitor", static_cast<LPMONITOREX>(nullptr),
                       [&] { return langmon::InitializeMonitor(registryRoot); });
}

// The langmon:: qualifier matters: without it the call would name this export itself and recurse.
BOOL WINAPI VantorMonOpenPortEx(LPWSTR portName, LPWSTR printerName, PHANDLE handle, MONITOR* portMonitor) {
  return langmon::VantorMonOpenPortEx(portName, printerName, handle, portMonitor);
}

BOOL WINAPI VantorMonStartDocPort(HANDLE port, LPWSTR printerName, DWORD jobId, DWORD level, LPBYTE docInfo) {
  return langmon::VantorMonStartDocPort(port, printerName, jobId, level, docInfo);
}

BOOL WINAPI VantorMonWritePort(HANDLE port, LPBYTE data, DWORD size, LPDWORD written) {
  return langmon::VantorMonWritePort(port, data, size, written);
}

BOOL WINAPI VantorMonReadPort(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD read) {
  return langmon::VantorMonReadPort(port, buffer, size, read);
}

// Returns late by design: the inner function sleeps 8000 ms after closing the document.
BOOL WINAPI VantorMonEndDocPort(HANDLE port) { return langmon::VantorMonEndDocPort(port); }

BOOL WINAPI VantorMonClosePort(HANDLE port) { return langmon::VantorMonClosePort(port); }

}  // extern "C"
