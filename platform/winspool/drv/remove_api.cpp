// DeletePrinterDriver, DeleteMonitor and DeletePrintProcessor of the
// stand-in spooler: what an uninstaller takes back (the files stay, as the
// spooler leaves them).
#include "platform/winspool/drv/shell.h"

namespace qspool {
namespace {

// Removes a driver, a monitor or a print processor from the spooler database. The six exports go
// through RemoveW or RemoveA, which bring their arguments to one form, and end in RemoveCommon.
// That takes the lock, opens a session, takes the entry out, saves, and for a monitor also deletes
// its registry key.
constexpr char16_t kEnvironment[] = u"Windows NT x86";
constexpr wchar_t kMonitorsKey[] = L"System\\CurrentControlSet\\Control\\Print\\Monitors\\";

enum class Kind { kDriver, kMonitor, kProcessor };

// The arguments are checked before the lock is taken, and the first one that fails decides the
// error: server, then name, then environment.
BOOL RemoveCommon(Kind kind, bool local, const wchar_t* environment, const std::u16string& name) {
  if (!local) return Fail(RPC_S_SERVER_UNAVAILABLE);
  if (name.empty()) return Fail(ERROR_INVALID_PARAMETER);
  if (!IsOurEnvironment(environment)) return Fail(ERROR_INVALID_ENVIRONMENT);
  ApiLock lock;
  Session s;
  if (const DWORD error = s.Open()) return Fail(error);
  DWORD error = ERROR_SUCCESS;
  switch (kind) {
    // The constant can stand in for the caller's environment, because IsOurEnvironment has let
    // through only null, empty or that same name.
    case Kind::kDriver: error = TakeDriver(s.db(), name, kEnvironment); break;
    case Kind::kMonitor: error = TakeMonitor(s.db(), name); break;
    case Kind::kProcessor: error = TakePrintProcessor(s.db(), name, kEnvironment); break;
  }
  if (error) return Fail(error);
  if (const DWORD saved = s.Save()) return Fail(saved);
  // The key goes only after the save succeeded, so a failed save leaves it in place. A key that
  // does not exist does not fail the call.
  if (kind == Kind::kMonitor) {
    const std::wstring path = std::wstring(kMonitorsKey) + W(name);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
  }
  return TRUE;
}

BOOL RemoveW(const char* where, Kind kind, LPWSTR server, LPWSTR environment, LPWSTR name) {
  return qwin::Guarded<BOOL>(where, FALSE, [&]() {
    // A null name becomes an empty one, which RemoveCommon refuses with ERROR_INVALID_PARAMETER.
    return RemoveCommon(kind, IsLocalServer(server), environment, name ? U(name) : std::u16string());
  });
}

BOOL RemoveA(const char* where, Kind kind, LPSTR server, LPSTR environment, LPSTR name) {
  return qwin::Guarded<BOOL>(where, FALSE, [&]() {
    // These locals own the converted text; the pointers passed to RemoveCommon point into them, so
    // they must last until it returns.
    const std::u16string server_w = FromAnsi(server);
    const std::u16string environment_w = FromAnsi(environment);
    return RemoveCommon(kind, IsLocalServer(W(server_w)), environment ? W(environment_w) : nullptr,
                        FromAnsi(name));
  });
}

}  // namespace
}  // namespace qspool

using namespace qspool;

extern "C" {

BOOL WINAPI DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName) {
  return RemoveW("DeletePrinterDriverW", Kind::kDriver, pName, pEnvironment, pDriverName);
}

BOOL WINAPI DeletePrinterDriverA(LPSTR pName, LPSTR pEnvironment, LPSTR pDriverName) {
  return RemoveA("DeletePrinterDriverA", Kind::kDriver, pName, pEnvironment, pDriverName);
}

BOOL WINAPI DeleteMonitorW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pMonitorName) {
  return RemoveW("DeleteMonitorW", Kind::kMonitor, pName, pEnvironment, pMonitorName);
}

BOOL WINAPI DeleteMonitorA(LPSTR pName, LPSTR pEnvironment, LPSTR pMonitorName) {
  return RemoveA("DeleteMonitorA", Kind::kMonitor, pName, pEnvironment, pMonitorName);
}

BOOL WINAPI DeletePrintProcessorW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pPrintProcessorName) {
  return RemoveW("DeletePrintProcessorW", Kind::kProcessor, pName, pEnvironment, pPrintProcessorName);
}

BOOL WINAPI DeletePrintProcessorA(LPSTR pName, LPSTR pEnvironment, LPSTR pPrintProcessorName) {
  return RemoveA("DeletePrintProcessorA", Kind::kProcessor, pName, pEnvironment, pPrintProcessorName);
}

}  // extern "C"
