// A language monitor loaded by the despooling host as the spooler loads it:
// the DLL from the system directory, InitializePrintMonitor once with the
// monitor's registry root, and the table it returns checked before use.
#pragma once

#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <string>

namespace qhost {

// Relative to HKLM: where the monitor keeps its settings.
std::wstring MonitorRegistryRoot(const std::wstring& name);

class Monitor {
 public:
  Monitor() = default;
  ~Monitor();
  Monitor(const Monitor&) = delete;
  Monitor& operator=(const Monitor&) = delete;

  // Loads <system dir>\<name> (".dll" added when the name has none) and
  // takes its table. The size member must be sizeof(MONITOR) and the port
  // entries the host calls (OpenPortEx, StartDocPort, WritePort,
  // EndDocPort, ClosePort) present; otherwise the monitor is refused with
  // the reason in `error`.
  bool Load(const std::wstring& name, std::string* error);
  const MONITOR& Table() const { return *table_; }
  const std::wstring& Name() const { return name_; }

 private:
  HMODULE module_ = nullptr;
  const MONITOR* table_ = nullptr;
  std::wstring name_;
  // InitializePrintMonitor may keep the pointer: it lives as long as the module.
  std::wstring root_;
};

}  // namespace qhost
