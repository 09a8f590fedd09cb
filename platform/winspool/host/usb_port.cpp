// The USB port monitor's stand-in: a port is a name and a number until a
// document opens the device path of the interface linked on that number;
// reads and writes are overlapped with the time-outs the language monitor
// set, so a silent device ends a read in time instead of hanging the job.
#include "platform/winspool/host/usb_port.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "shared/module_lock.h"

namespace qhost {
namespace {

constexpr const wchar_t* kInterfaceClass =
    L"System\\CurrentControlSet\\Control\\DeviceClasses\\{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";

struct UsbPort {
  std::wstring name;
  DWORD number = 0;
  HANDLE device = INVALID_HANDLE_VALUE;
  // Until the language monitor sets its own: generous, but never endless.
  COMMTIMEOUTS timeouts = {0, 0, 15500, 0, 67500};
  // An event kept for the next transfer of each direction (a job makes
  // thousands): a transfer takes it, or makes one when another transfer
  // holds it, and puts it back.
  HANDLE spareEvent[2] = {nullptr, nullptr};
  ~UsbPort() {
    for (HANDLE e : spareEvent)
      if (e) CloseHandle(e);
  }
};

plat::ModuleLock& PortLock() {
  static plat::ModuleLock lock;
  return lock;
}
std::vector<std::unique_ptr<UsbPort>>& Ports() {
  static std::vector<std::unique_ptr<UsbPort>> ports;
  return ports;
}

// The write fault of FailUsbWritesFrom (under the port lock).
struct WriteFault {
  BYTE command = 0;
  DWORD occurrence = 0;  // 0: none
  DWORD seen = 0;        // writes of the command so far
  bool failing = false;
  std::vector<DWORD> refusedAt;  // GetTickCount at each write refused
};
WriteFault& Fault() {
  static WriteFault fault;
  return fault;
}

// The refusals of RefuseUsbPortStep (under the port lock), by step.
DWORD& StepRefusal(UsbPortStep step) {
  static DWORD refusals[2] = {0, 0};
  return refusals[step == UsbPortStep::kStartDoc ? 0 : 1];
}

// Whether the step is refused (its error set as the last error).
bool StepRefused(UsbPortStep step) {
  plat::LockGuard guard(PortLock());
  const DWORD error = StepRefusal(step);
  if (error == 0) return false;
  SetLastError(error);
  return true;
}

// The action of AtUsbWrite (under the port lock).
struct WriteAction {
  BYTE command = 0;
  DWORD occurrence = 0;  // 0: none
  DWORD seen = 0;
  void (*action)(void*) = nullptr;
  void* context = nullptr;
};
WriteAction& Action() {
  static WriteAction action;
  return action;
}

// Calls the action when this write is its occurrence (outside the lock:
// the action may call the spooler, whose threads write too).
void RunWriteAction(const BYTE* buffer, DWORD size) {
  void (*action)(void*) = nullptr;
  void* context = nullptr;
  {
    plat::LockGuard guard(PortLock());
    WriteAction& a = Action();
    if (a.occurrence == 0 || size < 2 || buffer[0] != 0x1B || buffer[1] != a.command || ++a.seen != a.occurrence)
      return;
    action = a.action;
    context = a.context;
    a = WriteAction{};
  }
  if (action != nullptr) action(context);
}

// Whether this write meets the fault (it counts the writes of its command).
bool WriteRefused(const BYTE* buffer, DWORD size) {
  plat::LockGuard guard(PortLock());
  WriteFault& f = Fault();
  if (f.occurrence == 0) return false;
  if (!f.failing && size >= 2 && buffer[0] == 0x1B && buffer[1] == f.command && ++f.seen >= f.occurrence)
    f.failing = true;
  if (f.failing) f.refusedAt.push_back(GetTickCount());
  return f.failing;
}

// Transfers under way in each direction, and the overlaps seen: each side
// counts itself in before it looks at the other, so two transfers that
// overlap are seen by at least one of them.
volatile LONG g_inFlight[2] = {0, 0};
volatile LONG g_overlaps = 0;

class InFlight {
 public:
  explicit InFlight(bool write) : side_(write ? 1 : 0) {
    InterlockedIncrement(&g_inFlight[side_]);
    if (InterlockedCompareExchange(&g_inFlight[1 - side_], 0, 0) > 0) InterlockedIncrement(&g_overlaps);
  }
  ~InFlight() { InterlockedDecrement(&g_inFlight[side_]); }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;

 private:
  int side_;
};

// The port behind a handle this stand-in gave out (compared, never followed).
UsbPort* FindPort(HANDLE handle) {
  plat::LockGuard guard(PortLock());
  for (const auto& p : Ports()) {
    if (p.get() == handle) return p.get();
  }
  return nullptr;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool ReadDword(HKEY root, const std::wstring& key, const wchar_t* name, DWORD* value) {
  DWORD size = sizeof *value;
  DWORD type = 0;
  return RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD, &type, value, &size) == ERROR_SUCCESS;
}

// Time-out of one transfer: the constant plus the multiplier per byte;
// both 0 means none, as with serial ports.
DWORD TimeoutFor(DWORD multiplier, DWORD constant, DWORD size) {
  const unsigned long long total = static_cast<unsigned long long>(multiplier) * size + constant;
  if (total == 0) return INFINITE;
  return total >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(total);
}

// One overlapped read or write. A transfer that runs out of time is
// cancelled and fails with ERROR_SEM_TIMEOUT, reporting what moved.
BOOL Transfer(UsbPort* port, bool write, void* buffer, DWORD size, DWORD* done) {
  *done = 0;
  if (port->device == INVALID_HANDLE_VALUE) return Fail(ERROR_INVALID_HANDLE);
  OVERLAPPED ov = {};
  HANDLE* spare = &port->spareEvent[write ? 1 : 0];
  ov.hEvent = InterlockedExchangePointer(spare, nullptr);
  if (!ov.hEvent) ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!ov.hEvent) return FALSE;
  const BOOL started = write ? WriteFile(port->device, buffer, size, nullptr, &ov)
                             : ReadFile(port->device, buffer, size, nullptr, &ov);
  DWORD error = started ? ERROR_SUCCESS : GetLastError();
  DWORD moved = 0;
  if (started) {
    // Done at once: nothing to wait for.
    error = GetOverlappedResult(port->device, &ov, &moved, FALSE) ? ERROR_SUCCESS : GetLastError();
  } else if (error == ERROR_IO_PENDING || error == ERROR_MORE_DATA) {
    const DWORD timeout = write ? TimeoutFor(port->timeouts.WriteTotalTimeoutMultiplier,
                                             port->timeouts.WriteTotalTimeoutConstant, size)
                                : TimeoutFor(port->timeouts.ReadTotalTimeoutMultiplier,
                                             port->timeouts.ReadTotalTimeoutConstant, size);
    if (WaitForSingleObject(ov.hEvent, timeout) == WAIT_TIMEOUT) {
      CancelIo(port->device);
      GetOverlappedResult(port->device, &ov, &moved, TRUE);
      error = ERROR_SEM_TIMEOUT;
    } else {
      error = GetOverlappedResult(port->device, &ov, &moved, FALSE) ? ERROR_SUCCESS : GetLastError();
    }
  }
  if (InterlockedCompareExchangePointer(spare, ov.hEvent, nullptr) != nullptr) CloseHandle(ov.hEvent);
  *done = moved;
  // The rest of a longer message stays for the next read, as a stream.
  if (error == ERROR_SUCCESS || error == ERROR_MORE_DATA) return TRUE;
  return Fail(error);
}

BOOL WINAPI DoOpenPort(LPWSTR name, PHANDLE handle) {
  if (!handle) return Fail(ERROR_INVALID_PARAMETER);
  auto port = std::make_unique<UsbPort>();
  if (!UsbPortNumber(name, &port->number)) return Fail(ERROR_UNKNOWN_PORT);
  port->name = name;
  plat::LockGuard guard(PortLock());
  *handle = port.get();
  Ports().push_back(std::move(port));
  return TRUE;
}

BOOL WINAPI DoStartDocPort(HANDLE handle, LPWSTR, DWORD, DWORD, LPBYTE) {
  UsbPort* port = FindPort(handle);
  if (!port) return Fail(ERROR_INVALID_HANDLE);
  if (port->device != INVALID_HANDLE_VALUE) return Fail(ERROR_BUSY);
  if (StepRefused(UsbPortStep::kStartDoc)) return FALSE;
  std::wstring path;
  if (!LinkedDevicePath(port->number, &path)) return Fail(ERROR_DEV_NOT_EXIST);
  port->device = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  return port->device != INVALID_HANDLE_VALUE;
}

BOOL WINAPI DoWritePort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD written) {
  UsbPort* port = FindPort(handle);
  if (!port || !written) return Fail(port ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  if (buffer) RunWriteAction(buffer, size);
  if (buffer && WriteRefused(buffer, size)) {
    *written = 0;
    return Fail(ERROR_GEN_FAILURE);
  }
  InFlight flight(true);
  return Transfer(port, true, buffer, size, written);
}

BOOL WINAPI DoReadPort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD read) {
  UsbPort* port = FindPort(handle);
  if (!port || !read) return Fail(port ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  InFlight flight(false);
  return Transfer(port, false, buffer, size, read);
}

BOOL WINAPI DoEndDocPort(HANDLE handle) {
  UsbPort* port = FindPort(handle);
  if (!port) return Fail(ERROR_INVALID_HANDLE);
  if (port->device != INVALID_HANDLE_VALUE) CloseHandle(port->device);
  port->device = INVALID_HANDLE_VALUE;
  return TRUE;
}

BOOL WINAPI DoClosePort(HANDLE handle) {
  if (!FindPort(handle) || !DoEndDocPort(handle)) return Fail(ERROR_INVALID_HANDLE);
  plat::LockGuard guard(PortLock());
  auto& ports = Ports();
  ports.erase(std::remove_if(ports.begin(), ports.end(), [handle](const auto& p) { return p.get() == handle; }),
              ports.end());
  return TRUE;
}

BOOL WINAPI DoSetPortTimeOuts(HANDLE handle, LPCOMMTIMEOUTS timeouts, DWORD) {
  UsbPort* port = FindPort(handle);
  if (!port || !timeouts) return Fail(port ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  if (StepRefused(UsbPortStep::kSetTimeOuts)) return FALSE;
  port->timeouts = *timeouts;
  return TRUE;
}

}  // namespace

void FailUsbWritesFrom(BYTE command, DWORD occurrence) {
  plat::LockGuard guard(PortLock());
  Fault() = WriteFault{command, occurrence, 0, false, {}};
}

void RefuseUsbPortStep(UsbPortStep step, DWORD error) {
  plat::LockGuard guard(PortLock());
  StepRefusal(step) = error;
}

void AtUsbWrite(BYTE command, DWORD occurrence, void (*action)(void* context), void* context) {
  plat::LockGuard guard(PortLock());
  Action() = WriteAction{command, occurrence, 0, occurrence != 0 ? action : nullptr, context};
}

std::vector<DWORD> RefusedUsbWriteTicks() {
  plat::LockGuard guard(PortLock());
  return Fault().refusedAt;
}

DWORD UsbReadWriteOverlaps() { return static_cast<DWORD>(InterlockedCompareExchange(&g_overlaps, 0, 0)); }

MONITOR* UsbPortMonitor() {
  static MONITOR table = [] {
    MONITOR m = {};
    m.pfnOpenPort = &DoOpenPort;
    m.pfnStartDocPort = &DoStartDocPort;
    m.pfnWritePort = &DoWritePort;
    m.pfnReadPort = &DoReadPort;
    m.pfnEndDocPort = &DoEndDocPort;
    m.pfnClosePort = &DoClosePort;
    m.pfnSetPortTimeOuts = &DoSetPortTimeOuts;
    return m;
  }();
  return &table;
}

bool UsbPortNumber(const wchar_t* port, DWORD* number) {
  if (!port || _wcsnicmp(port, L"USB", 3) != 0 || !port[3]) return false;
  unsigned long long n = 0;
  for (const wchar_t* c = port + 3; *c; ++c) {
    if (*c < L'0' || *c > L'9' || n > 0xFFFFFFFFull / 10) return false;
    n = n * 10 + static_cast<unsigned>(*c - L'0');
  }
  if (n > 0xFFFFFFFFull) return false;
  *number = static_cast<DWORD>(n);
  return true;
}

bool LinkedDevicePath(DWORD number, std::wstring* path) {
  HKEY cls = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInterfaceClass, 0, KEY_READ, &cls) != ERROR_SUCCESS) return false;
  bool found = false;
  wchar_t sub[256];
  for (DWORD i = 0; !found; ++i) {
    DWORD chars = 256;
    if (RegEnumKeyExW(cls, i, sub, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::wstring base = std::wstring(sub) + L"\\#";
    DWORD port = 0;
    DWORD linked = 0;
    if (!ReadDword(cls, base + L"\\Device Parameters", L"Port Number", &port) || port != number) continue;
    if (!ReadDword(cls, base + L"\\Control", L"Linked", &linked) || linked != 1) continue;
    wchar_t link[260];
    DWORD size = sizeof link;
    if (RegGetValueW(cls, base.c_str(), L"SymbolicLink", RRF_RT_REG_SZ, nullptr, link, &size) != ERROR_SUCCESS)
      continue;
    *path = link;
    found = true;
  }
  RegCloseKey(cls);
  return found;
}

}  // namespace qhost
