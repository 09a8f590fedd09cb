// InitializePrintMonitor and the opening and closing of ports.
#include "printer/langmon/shell/monitor.h"

#include <new>

#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/shell/security.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/debug_print.h"
#include "shared/win/export_guard.h"

namespace langmon {
namespace {

// Builds the function table the spooler calls, prepares what the monitor shares, and opens, reads
// and closes ports on top of a port monitor. InitializeMonitor sets up the job mapping, the port
// list, the registry keys and two zeroed values before it returns the table. Opening a port wraps
// the port monitor's handle in a CPort, whose address becomes the spooler's handle; later calls
// check that address with ValidatePort, then cast it back. Errors reach the spooler through the
// thread's last error.
MONITOREX MakeTable() {
  MONITOREX table = {};
  // The size covers the MONITOR part alone, without the size field in front of it.
  table.dwMonitorSize = sizeof(MONITOR);
  table.Monitor.pfnOpenPortEx = VantorMonOpenPortEx;
  table.Monitor.pfnStartDocPort = VantorMonStartDocPort;
  table.Monitor.pfnWritePort = VantorMonWritePort;
  table.Monitor.pfnReadPort = VantorMonReadPort;
  table.Monitor.pfnEndDocPort = VantorMonEndDocPort;
  table.Monitor.pfnClosePort = VantorMonClosePort;
  return table;
}

#if defined(_WIN32) && !defined(_WIN64)
// 17 function pointers of 4 bytes each make 68; another packing or header would shift the members
// the spooler reads.
static_assert(sizeof(MONITOR) == 68);
#endif

// Setting and Status exist, each open to the users for reading and setting
// values (the status programs run as the user); nothing else is granted.
void PrepareKeys() {
  struct KeyGrant {
    const wchar_t* path;
    Grant grant;
    const wchar_t* object;
  };
  const KeyGrant keys[] = {
      {reg::kSetting, Grant::kSettingKey, kSettingKeyObject},
      {reg::kStatus, Grant::kStatusKey, kStatusKeyObject},
  };
  for (const KeyGrant& k : keys) {
    HKEY key = nullptr;
    // An existing key is opened rather than replaced, so a later start goes through here too. A
    // failure skips the grant for this key and goes on to the next.
    const LONG made =
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, k.path, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr);
    if (made != ERROR_SUCCESS) {
      dbg::DebugPrint("InitializePrintMonitor: RegCreateKeyEx fail, error %ld\n", static_cast<long>(made));
      continue;
    }
    RegCloseKey(key);
    if (const DWORD error = GrantAccess(k.grant, k.object))
      dbg::DebugPrint("InitializePrintMonitor: AddAceToObjectsSecurityDescriptor fail, error %lu\n",
                      static_cast<unsigned long>(error));
  }
}

// Checked once at open, so later calls use these pointers untested. Plain pfnOpenPort is required,
// not pfnOpenPortEx, because the open below calls it.
bool HasPortFunctions(const MONITOR* m) {
  return m != nullptr && m->pfnOpenPort != nullptr && m->pfnClosePort != nullptr && m->pfnReadPort != nullptr &&
         m->pfnWritePort != nullptr && m->pfnStartDocPort != nullptr && m->pfnEndDocPort != nullptr;
}

// The last error is set after the debug line, so that printing cannot overwrite it.
BOOL Fail(DWORD error, const char* line) {
  dbg::DebugPrint("%s", line);
  SetLastError(error);
  return FALSE;
}

}  // namespace

LPMONITOREX InitializeMonitor(LPWSTR registryRoot) {
  if (CreateJobDataMapping() == nullptr) {
    dbg::DebugPrint("InitializePrintMonitor: CreateFileMapping fail\n");
    return nullptr;
  }
  InitPortList();
  if (registryRoot == nullptr || registryRoot[0] == L'\0') {
    Fail(ERROR_INVALID_PARAMETER, "InitializePrintMonitor: pszRegistryRoot is NULL\n");
    return nullptr;
  }
  PrepareKeys();
  // MonDoMaintain holds PausePolling at 1 while it runs; a process ended in between would leave it
  // there, so each start resets it. A failed write is logged and does not stop the start.
  const DWORD zero = 0;
  if (!SetRegData(reg::kSetting, reg::kPausePolling, REG_DWORD, &zero, sizeof zero))
    dbg::DebugPrint("InitializePrintMonitor: SetRegData fail for PAUSE_POLLING\n");
  if (!SetRegData(reg::kSetting, reg::kStmExit, REG_DWORD, &zero, sizeof zero))
    dbg::DebugPrint("InitializePrintMonitor: SetRegData fail for STM_EXIT\n");
  // Static because the spooler uses the table after this call returns; repeated calls get the same
  // address.
  static MONITOREX table = MakeTable();
  return &table;
}

BOOL WINAPI VantorMonOpenPortEx(LPWSTR portName, LPWSTR, PHANDLE handle, MONITOR* portMonitor) {
  return qwin::Guarded("VantorMonOpenPortEx", FALSE, [&]() -> BOOL {
    if (!HasPortFunctions(portMonitor))
      return Fail(ERROR_INVALID_PRINT_MONITOR, "VantorMonOpenPortEx: Validate port monitor fail\n");
    if (handle == nullptr || portName == nullptr || portName[0] == L'\0')
      return Fail(ERROR_INVALID_PARAMETER, "VantorMonOpenPortEx: Invalid parameter\n");
    // One open per port name: a second gets ERROR_BUSY until the first is gone from the port list.
    if (FindPHEntry(portName) != nullptr) return Fail(ERROR_BUSY, "VantorMonOpenPortEx: This port is open already\n");
    CPort* port = new (std::nothrow) CPort(portName, *portMonitor);
    if (port == nullptr)
      return Fail(ERROR_NOT_ENOUGH_MEMORY, "VantorMonOpenPortEx: Fail to create a CPort object\n");
    // A constructor has no return value, so its failure comes back as this flag.
    if (port->dwFlags & cport::PH_INITFAIL) {
      delete port;
      return Fail(ERROR_NOT_ENOUGH_MEMORY, "VantorMonOpenPortEx: PH_INITFAIL flag is set\n");
    }
    HANDLE opened = nullptr;
    if (!portMonitor->pfnOpenPort(portName, &opened)) {
      // Saved at once, since the debug line and the delete may change the last error.
      const DWORD error = GetLastError();
      dbg::DebugPrint("VantorMonOpenPortEx: OpenPort %ls fail\n", portName);
      delete port;
      SetLastError(error);
      return FALSE;
    }
    port->hPort = opened;
    *handle = port;
    return TRUE;
  });
}

BOOL WINAPI VantorMonReadPort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD read) {
  return qwin::Guarded("VantorMonReadPort", FALSE, [&]() -> BOOL {
    if (!ValidatePort(handle) || read == nullptr)
      return Fail(ERROR_INVALID_PARAMETER, "VantorMonReadPort: ValidatePort fail\n");
    CPort* port = static_cast<CPort*>(handle);
    *read = 0;
    return port->PortMonitor().pfnReadPort(port->hPort, buffer, size, read);
  });
}

BOOL WINAPI VantorMonClosePort(HANDLE handle) {
  return qwin::Guarded("VantorMonClosePort", FALSE, [&]() -> BOOL {
    if (!ValidatePort(handle)) return Fail(ERROR_INVALID_PARAMETER, "VantorMonClosePort: ValidatePort fail\n");
    CPort* port = static_cast<CPort*>(handle);
    // EndDocPort and a failed StartDocPort both clear pJob, so a job found here was never ended.
    // CloseJob stops the status thread, which works on the job, before the delete.
    if (COneJob* job = port->Job()) {
      dbg::DebugPrint("VantorMonClosePort: pJob is not NULL\n");
      job->CloseJob();
      delete job;
      port->pJob = nullptr;
    }
    // A document left open still holds the device lock.
    if (port->dwFlags & cport::PH_INDOC) port->EndDoc();
    // Comes after the job and document have ended, as ending them may still use the port, and
    // before the delete, as hPort lives in the object.
    port->PortMonitor().pfnClosePort(port->hPort);
    delete port;
    return TRUE;
  });
}

}  // namespace langmon
