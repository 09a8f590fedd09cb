// The despooling host: ports opened through their printer's language
// monitor, one thread per port taking that port's jobs in queue order, and
// each job's spool file fed to the monitor in pieces, as the spooler
// service does on Windows.
#include "platform/winspool/host/host.h"

#include <winspool.h>

#include "platform/winspool/core/spool_model.h"
#include "platform/winspool/db/spool_db.h"
#include "platform/winspool/host/monitor_host.h"
#include "platform/winspool/host/usb_port.h"

namespace qhost {
namespace {

using qspool::Session;

struct JobView {
  std::wstring printer;
  std::wstring document;
  std::wstring datatype;
};

bool ReadJob(std::uint32_t id, JobView* view) {
  Session s;
  if (s.Open() != ERROR_SUCCESS) return false;
  const qspool::Job* job = qspool::FindJob(s.db(), id);
  if (!job) return false;
  view->printer = qspool::W(job->printer);
  view->document = qspool::W(job->document);
  view->datatype = qspool::W(job->datatype);
  return true;
}

// The job's JOB_STATUS_* bits; false once it has left the queue.
bool JobStatus(std::uint32_t id, DWORD* status) {
  Session s;
  if (s.Open() != ERROR_SUCCESS) return false;
  const qspool::Job* job = qspool::FindJob(s.db(), id);
  if (!job) return false;
  *status = job->status;
  return true;
}

bool Deleted(std::uint32_t id) {
  DWORD status = 0;
  return !JobStatus(id, &status) || (status & JOB_STATUS_DELETING);
}

// The spooler's end of a job: printed, in error, or gone when deleted.
void Finish(std::uint32_t id, bool printed) {
  Session s;
  if (s.Open() != ERROR_SUCCESS) return;
  const qspool::Outcome out = qspool::FinishPrinting(s.db(), id, printed);
  if (s.Save() == ERROR_SUCCESS) Session::DropSpoolFiles(out.removed);
}

// The language monitor GetPrinterDriver (level 3) names for a printer.
std::wstring MonitorName(const std::wstring& printer) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &h, nullptr)) return std::wstring();
  DWORD needed = 0;
  GetPrinterDriverW(h, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  std::wstring name;
  if (needed && GetPrinterDriverW(h, nullptr, 3, buffer.data(), needed, &needed)) {
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
    if (info->pMonitorName) name = info->pMonitorName;
  }
  ClosePrinter(h);
  return name;
}

std::string Result(BOOL ok, DWORD error) {
  return ok ? " -> 1" : " -> 0, error " + std::to_string(error);
}

std::string Quoted(const std::wstring& text) { return "\"" + Utf8(text) + "\""; }

}  // namespace

struct Host::Port {
  Host* host = nullptr;
  std::wstring name;
  Monitor* monitor = nullptr;
  HANDLE handle = nullptr;  // the monitor's
  HANDLE thread = nullptr;
};

Host::Host(const HostOptions& options) : options_(options) {
  if (options_.piece == 0) options_.piece = 1;
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

Host::~Host() {
  if (stop_) CloseHandle(stop_);
}

void Host::Stop() { SetEvent(stop_); }

int Host::Run() {
  if (!stop_) return 1;
  if (!options_.callLog.empty() && !calls_.Open(options_.callLog)) return 1;
  if (!options_.debugLog.empty() && !debug_.Open(options_.debugLog)) return 1;
  if (!options_.timesLog.empty() && !times_.Open(options_.timesLog)) return 1;
  std::unique_ptr<DebugLines> lines;
  if (!options_.debugLog.empty()) lines = std::make_unique<DebugLines>(&debug_);
  HANDLE named = nullptr;
  if (!options_.stopEvent.empty()) {
    named = CreateEventW(nullptr, TRUE, FALSE, options_.stopEvent.c_str());
    if (!named) return 1;
  }
  last_active_ = GetTickCount();
  for (;;) {
    Scan();
    const HANDLE waits[2] = {stop_, named};
    const DWORD r = WaitForMultipleObjects(named ? 2 : 1, waits, FALSE, options_.pollMs);
    if (r == WAIT_OBJECT_0 || r == WAIT_OBJECT_0 + 1) break;
    if (options_.idleMs && busy_ == 0 && GetTickCount() - last_active_ >= options_.idleMs) break;
    if (options_.jobs && despooled_ >= options_.jobs) break;
  }
  SetEvent(stop_);
  for (const auto& port : ports_) {
    if (!port->thread) continue;
    WaitForSingleObject(port->thread, INFINITE);
    CloseHandle(port->thread);
  }
  for (const auto& port : ports_) {
    if (!port->handle) continue;
    const BOOL ok = port->monitor->Table().pfnClosePort(port->handle);
    const DWORD error = GetLastError();
    calls_.Line("ClosePort(" + Utf8(port->name) + ")" + Result(ok, error));
  }
  ports_.clear();
  monitors_.clear();
  if (named) CloseHandle(named);
  return 0;
}

// Opens the ports of printers that print through a monitor, each once.
void Host::Scan() {
  std::vector<std::pair<std::wstring, std::wstring>> wanted;  // port, printer
  {
    Session s;
    if (s.Open() != ERROR_SUCCESS) return;
    for (const qspool::Printer& p : s.db().printers) {
      if (qspool::PrintsThroughMonitor(p)) wanted.emplace_back(qspool::W(p.port), qspool::W(p.name));
    }
  }
  for (const auto& [port, printer] : wanted) {
    bool open = false;
    for (const auto& known : ports_) open = open || _wcsicmp(known->name.c_str(), port.c_str()) == 0;
    if (!open) OpenPort(port, printer);
  }
}

Monitor* Host::MonitorFor(const std::wstring& printer) {
  const std::wstring name = MonitorName(printer);
  if (name.empty()) return nullptr;
  for (const auto& m : monitors_) {
    if (_wcsicmp(m->Name().c_str(), name.c_str()) == 0) return m.get();
  }
  for (const auto& r : refused_) {
    if (_wcsicmp(r.c_str(), name.c_str()) == 0) return nullptr;
  }
  auto monitor = std::make_unique<Monitor>();
  std::string error;
  if (!monitor->Load(name, &error)) {
    calls_.Line("InitializePrintMonitor(" + Utf8(name) + "): refused, " + error);
    refused_.push_back(name);
    return nullptr;
  }
  calls_.Line("InitializePrintMonitor(" + Utf8(name) + ") -> table");
  monitors_.push_back(std::move(monitor));
  return monitors_.back().get();
}

void Host::OpenPort(const std::wstring& name, const std::wstring& printer) {
  auto port = std::make_unique<Port>();
  port->host = this;
  port->name = name;
  port->monitor = MonitorFor(printer);
  // A port whose monitor is refused or fails to open it is remembered, so
  // that it is not tried again: its jobs stay queued.
  if (port->monitor) {
    HANDLE handle = nullptr;
    std::wstring printer_copy = printer;
    const BOOL ok = port->monitor->Table().pfnOpenPortEx(&port->name[0], &printer_copy[0], &handle, UsbPortMonitor());
    const DWORD error = GetLastError();
    calls_.Line("OpenPortEx(" + Utf8(name) + ", " + Quoted(printer) + ")" + Result(ok, error));
    if (ok) {
      port->handle = handle;
      port->thread = CreateThread(nullptr, 0, &PortThread, port.get(), 0, nullptr);
    }
  }
  ports_.push_back(std::move(port));
}

DWORD WINAPI Host::PortThread(void* arg) {
  Port& port = *static_cast<Port*>(arg);
  Host& host = *port.host;
  while (WaitForSingleObject(host.stop_, 0) == WAIT_TIMEOUT) {
    ++host.busy_;
    std::uint32_t id = 0;
    try {
      id = host.TakeJob(port);
      if (id) host.Despool(port, id);
    } catch (...) {
      // Out of memory: the job stays marked printing, the port goes on.
    }
    if (id) host.last_active_ = GetTickCount(), ++host.despooled_;
    --host.busy_;
    if (!id) WaitForSingleObject(host.stop_, host.options_.pollMs);
  }
  return 0;
}

std::uint32_t Host::TakeJob(Port& port) {
  Session s;
  if (s.Open() != ERROR_SUCCESS) return 0;
  const std::uint32_t id = qspool::NextJobForPort(s.db(), qspool::U(port.name), options_.early);
  if (!id || !qspool::StartDespooling(s.db(), id) || s.Save() != ERROR_SUCCESS) return 0;
  last_active_ = GetTickCount();
  return id;
}

void Host::Despool(Port& port, std::uint32_t id) {
  JobView job;
  if (!ReadJob(id, &job)) return;
  const MONITOR& m = port.monitor->Table();
  const std::string where = Utf8(port.name);
  // Without a print processor only RAW data can go to the port as it is.
  if (_wcsicmp(job.datatype.c_str(), L"RAW") != 0) {
    calls_.Line("job " + std::to_string(id) + ": datatype " + Utf8(job.datatype) + " is not RAW, job in error");
    Finish(id, false);
    return;
  }
  DOC_INFO_1W doc = {&job.document[0], nullptr, const_cast<wchar_t*>(L"RAW")};
  const DWORD started = GetTickCount();
  BOOL ok = m.pfnStartDocPort(port.handle, &job.printer[0], id, 1, reinterpret_cast<LPBYTE>(&doc));
  DWORD error = GetLastError();
  calls_.Line("StartDocPort(" + where + ", " + Quoted(job.printer) + ", " + std::to_string(id) + ", 1, {" +
              Quoted(job.document) + ", RAW})" + Result(ok, error));
  if (!ok) {
    Finish(id, false);
    return;
  }
  HANDLE spool = CreateFileW(qspool::SpoolFilePath(id).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD feeding = GetTickCount();
  bool fed = false;
  if (spool != INVALID_HANDLE_VALUE) {
    fed = Feed(port, id, spool);
    CloseHandle(spool);
  }
  const DWORD ending = GetTickCount();
  ok = m.pfnEndDocPort(port.handle);
  error = GetLastError();
  calls_.Line("EndDocPort(" + where + ")" + Result(ok, error));
  times_.Line("job " + std::to_string(id) + ": StartDocPort " + std::to_string(feeding - started) + " ms, WritePort " +
              std::to_string(ending - feeding) + " ms, EndDocPort " + std::to_string(GetTickCount() - ending) + " ms");
  Finish(id, fed);
}

// The job's bytes to the monitor, as they are written. True when they all
// went (or the job was deleted meanwhile); false when WritePort kept failing.
bool Host::Feed(Port& port, std::uint32_t id, HANDLE spool) {
  const MONITOR& m = port.monitor->Table();
  const std::string where = Utf8(port.name);
  std::vector<BYTE> piece(options_.piece);
  DWORD failures = 0;
  for (;;) {
    // The status first: bytes read after it saw the writer done are all.
    DWORD status = 0;
    if (!JobStatus(id, &status) || (status & JOB_STATUS_DELETING)) return true;
    DWORD got = 0;
    if (!ReadFile(spool, piece.data(), options_.piece, &got, nullptr)) return false;
    if (got == 0) {
      if (!(status & JOB_STATUS_SPOOLING)) return true;
      Sleep(options_.pollMs);
      continue;
    }
    for (DWORD done = 0; done < got;) {
      DWORD written = 0;
      const BOOL ok = m.pfnWritePort(port.handle, piece.data() + done, got - done, &written);
      const DWORD error = GetLastError();
      calls_.Line("WritePort(" + where + ", " + std::to_string(got - done) + ")" + Result(ok, error) + ", " +
                  std::to_string(written) + " written");
      // A success that takes nothing (or claims more than offered) would
      // never end: it counts as a failure.
      if (ok && written > 0 && written <= got - done) {
        done += written;
        failures = 0;
        continue;
      }
      if (Deleted(id)) return true;
      if (++failures > options_.writeRetries) return false;
      Sleep(options_.retryDelayMs);
    }
  }
}

}  // namespace qhost
