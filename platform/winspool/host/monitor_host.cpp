// Loading and checking a language monitor.
#include "platform/winspool/host/monitor_host.h"

#include "platform/winspool/host/host_log.h"
#include "shared/win/proc_lookup.h"

namespace qhost {

// Turns a monitor's name into a checked function table. Load gets the DLL, calls its
// InitializePrintMonitor with the registry root and tests the result before it sets table_. A
// failed step leaves table_ null, so Table() may be used only after Load returned true. The
// destructor unloads the DLL even when a later check refused it.
std::wstring MonitorRegistryRoot(const std::wstring& name) {
  return L"System\\CurrentControlSet\\Control\\Print\\Monitors\\" + name;
}

Monitor::~Monitor() {
  if (module_) FreeLibrary(module_);
}

bool Monitor::Load(const std::wstring& name, std::string* error) {
  name_ = name;
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  // A buffer that is too small is reported as the size needed, not as 0, hence the second test.
  if (n == 0 || n >= MAX_PATH) {
    *error = "GetSystemDirectory failed";
    return false;
  }
  std::wstring path = std::wstring(system) + L"\\" + name;
  if (name.find(L'.') == std::wstring::npos) path += L".dll";
  module_ = LoadLibraryW(path.c_str());
  if (!module_) {
    *error = "LoadLibrary " + Utf8(path) + " failed, error " + std::to_string(GetLastError());
    return false;
  }
  LPMONITOREX(WINAPI * initialize)(LPWSTR) = nullptr;
  if (!qwin::BindProc(module_, "InitializePrintMonitor", initialize)) {
    *error = "no InitializePrintMonitor";
    return false;
  }
  root_ = MonitorRegistryRoot(name);
  const MONITOREX* ex = initialize(&root_[0]);
  if (!ex) {
    *error = "InitializePrintMonitor failed, error " + std::to_string(GetLastError());
    return false;
  }
  // Tested before any entry is read, since a smaller table might not hold them all.
  if (ex->dwMonitorSize != sizeof(MONITOR)) {
    *error = "size member " + std::to_string(ex->dwMonitorSize) + ", expected " + std::to_string(sizeof(MONITOR));
    return false;
  }
  const MONITOR& m = ex->Monitor;
  if (!m.pfnOpenPortEx || !m.pfnStartDocPort || !m.pfnWritePort || !m.pfnEndDocPort || !m.pfnClosePort) {
    *error = "table without OpenPortEx, StartDocPort, WritePort, EndDocPort or ClosePort";
    return false;
  }
  // Points into the monitor's own memory, so it holds only while module_ stays loaded.
  table_ = &m;
  return true;
}

}  // namespace qhost
