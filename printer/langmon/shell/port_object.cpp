// The port object's life: the port list, the handle check, the lookup by
// name and the mutex thread.
#include "printer/langmon/shell/port_object.h"

#include <cstring>

#include "printer/devlib/core/wide_text.h"
#include "printer/devlib/shell/device_lock.h"
#include "printer/devlib/shell/status.h"
#include "printer/langmon/shell/one_job.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace langmon {
namespace {

constexpr DWORD kMutexPollMs = 500;
constexpr DWORD kMutexThreadEndMs = 10000;

// kIdle is also the answer to a request: the thread sets the operation back to it when the work is
// done, and RequestMutex waits for that value.
enum MutexOp : DWORD { kIdle = 0, kLock = 1, kUnlock = 2, kQuit = 3 };

// The port list and its lock, made on first use and kept for the process.
struct PortList {
  PortList() { InitializeCriticalSection(&lock); }
  CRITICAL_SECTION lock;
  ::CPort* head = nullptr;
};

PortList& Ports() {
  // The list is allocated and never deleted, so the critical section stays valid for ports
  // destroyed late in the process. The language makes the initialisation of a local static happen
  // once even when threads race for it.
  static PortList* list = new PortList;
  return *list;
}

class ListGuard {
 public:
  ListGuard() { EnterCriticalSection(&Ports().lock); }
  ~ListGuard() { LeaveCriticalSection(&Ports().lock); }
  ListGuard(const ListGuard&) = delete;
  ListGuard& operator=(const ListGuard&) = delete;
};

HANDLE AsHandle(void* h) { return static_cast<HANDLE>(h); }

}  // namespace

// Failures here do not throw: they set PH_INITFAIL, and the port joins the list all the same, so
// the caller has to look at the flag. hPort stays invalid until it is set from outside.
CPort::CPort(const wchar_t* portName, const MONITOR& portMonitor) : typed_(portMonitor) {
  // The table is kept twice, as typed_ for calls and as raw bytes in the shared prefix; the memcpy
  // needs both types to be of one size.
  static_assert(sizeof(MONITOR) == sizeof(cport::PortMonitorTable));
  dwSignature = cport::kSignature;
  pszPortName = nullptr;
  std::memcpy(&monitor, &portMonitor, sizeof monitor);
  hPort = INVALID_HANDLE_VALUE;
  hFile = INVALID_HANDLE_VALUE;
  dwFlags = 0;
  pNext = nullptr;
  pJob = nullptr;
  pszPrinterName = nullptr;
  hPrinter = INVALID_HANDLE_VALUE;
  pMutexThread = nullptr;
  m_MutexOperation = kIdle;
  dwLockTimeout = 0;
  dwLockResult = 0;
  pfnWaitForDialog = PortWaitForDialog;
  pszPortName = AllocStringCopy(portName);
  wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // The thread reads m_MutexOperation as soon as it runs, so the field was set to kIdle above and
  // both events exist by now.
  if (wake_ != nullptr && done_ != nullptr)
    pMutexThread = CreateThread(nullptr, 0, &CPort::MutexThread, this, 0, nullptr);
  if (pszPortName == nullptr || pMutexThread == nullptr) dwFlags |= cport::PH_INITFAIL;
  ListGuard guard;
  pNext = Ports().head;
  Ports().head = this;
}

// The port leaves the list first, so that ValidatePort and FindPHEntry no longer find it while its
// strings and thread are taken down. The events go last because the thread uses them.
CPort::~CPort() {
  {
    ListGuard guard;
    ::CPort** link = &Ports().head;
    while (*link != nullptr && *link != this) link = &(*link)->pNext;
    if (*link == this) *link = pNext;
    else dbg::DebugPrint("~CPort: Not in list\n");
  }
  dwSignature = 0;
  mem::SmallFree(pszPortName);
  mem::SmallFree(pszPrinterName);
  if (pMutexThread != nullptr) {
    m_MutexOperation = kQuit;
    SetEvent(wake_);
    WaitForSingleObject(AsHandle(pMutexThread), kMutexThreadEndMs);
    CloseHandle(AsHandle(pMutexThread));
  }
  if (wake_ != nullptr) CloseHandle(wake_);
  if (done_ != nullptr) CloseHandle(done_);
}

COneJob* CPort::Job() const { return static_cast<COneJob*>(pJob); }

// The device lock belongs to the thread that took it, and the spooler may
// start and end a document on different threads: this thread holds it.
DWORD WINAPI CPort::MutexThread(void* self) {
  CPort* port = static_cast<CPort*>(self);
  for (;;) {
    const DWORD op = port->m_MutexOperation;
    switch (op) {
      case kIdle:
        // The wait ends after 500 ms even without a signal and the operation is read again, so a
        // request is picked up without depending on the event alone.
        WaitForSingleObject(port->wake_, kMutexPollMs);
        continue;
      // The result is stored before the operation goes back to kIdle, so whoever called
      // RequestMutex finds it in dwLockResult on return.
      case kLock: port->dwLockResult = LockUSB(port->dwLockTimeout); break;
      case kUnlock: UnlockUSB(); break;
      case kQuit:
        port->m_MutexOperation = kIdle;
        SetEvent(port->done_);
        return 0;
      default: dbg::DebugPrint("MutexThread: Unknown request %lu\n", static_cast<unsigned long>(op)); break;
    }
    port->m_MutexOperation = kIdle;
    SetEvent(port->done_);
  }
}

// The order matters: the timeout is in place before the operation that makes the thread read it,
// and done_ is reset first so that an old signal is dropped. There is a single request slot.
// Without a thread the call returns at once and dwLockResult keeps its value.
void CPort::RequestMutex(DWORD op, DWORD timeout) {
  if (pMutexThread == nullptr) return;
  dwLockTimeout = timeout;
  ResetEvent(done_);
  m_MutexOperation = op;
  SetEvent(wake_);
  while (m_MutexOperation != kIdle) {
    WaitForSingleObject(done_, kMutexPollMs);
    // A thread that has ended would never set kIdle, and without this check the loop would not
    // finish.
    if (WaitForSingleObject(AsHandle(pMutexThread), 0) == WAIT_OBJECT_0) {
      dbg::DebugPrint("CPort::RequestMutex: MutexThread is gone\n");
      return;
    }
  }
}

void InitPortList() { Ports(); }

BOOL ValidatePort(const void* handle) {
  if (handle != nullptr) {
    ListGuard guard;
    for (::CPort* p = Ports().head; p != nullptr; p = p->pNext) {
      // The pointer is compared first, and the signature is read through the list's own entry, not
      // through the handle.
      if (p == handle && p->dwSignature == cport::kSignature) return TRUE;
    }
  }
  dbg::DebugPrint("ValidatePort: Not a CPort object\n");
  return FALSE;
}

CPort* FindPHEntry(const wchar_t* portName) {
  if (portName == nullptr || portName[0] == L'\0') {
    dbg::DebugPrint("FindPHEntry: Invalid Port name\n");
    return nullptr;
  }
  ListGuard guard;
  for (::CPort* p = Ports().head; p != nullptr; p = p->pNext) {
    // A port whose name could not be copied is in the list with a null name, hence the check
    // before the comparison.
    if (p->pszPortName != nullptr && lstrcmpiW(p->pszPortName, portName) == 0) return static_cast<CPort*>(p);
  }
  return nullptr;
}

}  // namespace langmon
