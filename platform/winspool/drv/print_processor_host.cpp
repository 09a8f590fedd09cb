// Print processors hosted by the stand-in spooler, as the Windows spooler
// runs them: OpenPrintProcessor with the job's open data, then
// PrintDocumentOnPrintProcessor on a thread of its own with the job's name
// for ReadPrinter, ControlPrintProcessor on SetJob, ClosePrintProcessor.
#include "platform/winspool/drv/print_processor_host.h"

#include <winsplp.h>

#include <algorithm>

#include "shared/module_lock.h"
#include "shared/win/proc_lookup.h"

namespace qspool {
namespace {

// Runs each job through its printer's print processor DLL on a separate thread. The thread copies
// what it needs of the job, loads the module, opens, prints and closes the document, then records
// the result in the database. Two lists guarded by HostLock link it to the API calls: one lets
// SetJob reach the running processor, the other lets StartDocPrinter recognise a despooling thread
// and send its output to the port file. The API lock is not held while the processor prints, since
// the processor calls back into the API.
struct Processor {
  HMODULE module = nullptr;
  HANDLE(WINAPI* open)(LPWSTR, PPRINTPROCESSOROPENDATA) = nullptr;
  BOOL(WINAPI* print)(HANDLE, LPWSTR) = nullptr;
  BOOL(WINAPI* control)(HANDLE, DWORD) = nullptr;
  BOOL(WINAPI* close)(HANDLE) = nullptr;
};

// An entry lives from Publish to Withdraw, within the time the processor's handle is open and its
// module loaded.
struct Running {
  std::uint32_t job = 0;
  HANDLE handle = nullptr;
  BOOL(WINAPI* control)(HANDLE, DWORD) = nullptr;
};

// Marks a thread that is inside a processor's print call, with the printer and job it works for.
struct Despooling {
  DWORD thread = 0;
  std::u16string printer;
  std::uint32_t job = 0;
};

// Taken after the API lock where both are held.
plat::ModuleLock& HostLock() {
  static plat::ModuleLock lock;
  return lock;
}
std::vector<Running>& RunningJobs() {
  static std::vector<Running> jobs;
  return jobs;
}
std::vector<Despooling>& DespoolingThreads() {
  static std::vector<Despooling> threads;
  return threads;
}

// What the thread needs of the job, read once.
struct JobSnapshot {
  std::u16string printer;
  std::u16string processor;
  std::u16string parameters;
  std::u16string document;
  std::u16string datatype;
  Bytes devmode;
};

// Copies the fields so that the thread can go on without the API lock or the Session. Returns
// false when the job or its printer is gone.
bool Snapshot(std::uint32_t id, JobSnapshot* out) {
  ApiLock lock;
  Session s;
  if (s.Open() != ERROR_SUCCESS) return false;
  const Job* job = FindJob(s.db(), id);
  const Printer* p = job ? FindPrinter(s.db(), job->printer) : nullptr;
  if (!p) return false;
  out->printer = p->name;
  out->processor = p->print_processor;
  out->parameters = p->parameters;
  out->document = job->document;
  out->datatype = job->datatype;
  out->devmode = job->devmode;
  return true;
}

bool LoadProcessor(const std::u16string& name, Processor* p) {
  const std::wstring path = PrintProcessorDir() + L"\\" + W(name) + L".dll";
  p->module = LoadLibraryW(path.c_str());
  if (!p->module) return false;
  // All four entry points are required; if one is missing the module is unloaded again, so a
  // failure leaves the caller nothing to free.
  if (qwin::BindProc(p->module, "OpenPrintProcessor", p->open) &&
      qwin::BindProc(p->module, "PrintDocumentOnPrintProcessor", p->print) &&
      qwin::BindProc(p->module, "ControlPrintProcessor", p->control) &&
      qwin::BindProc(p->module, "ClosePrintProcessor", p->close)) {
    return true;
  }
  FreeLibrary(p->module);
  p->module = nullptr;
  return false;
}

// Makes the running job known to SetJob, then passes on what SetJob did
// before it was known.
void Publish(std::uint32_t id, HANDLE handle, const Processor& p) {
  // Held from reading the status until the job is listed, so a SetJob falls on one side or the
  // other: its change is seen in the status, or it finds the job in the list.
  ApiLock lock;
  DWORD status = 0;
  Session s;
  if (s.Open() == ERROR_SUCCESS) {
    if (const Job* job = FindJob(s.db(), id)) status = job->status;
  }
  plat::LockGuard guard(HostLock());
  RunningJobs().push_back({id, handle, p.control});
  // Cancelling outranks pausing when a job is marked with both.
  if (status & job::kDeleting) {
    p.control(handle, JOB_CONTROL_CANCEL);
  } else if (status & job::kPaused) {
    p.control(handle, JOB_CONTROL_PAUSE);
  }
}

// Must run before the handle is closed: control calls are made under the same lock, so once this
// returns none can still be using the handle.
void Withdraw(std::uint32_t id) {
  plat::LockGuard guard(HostLock());
  std::vector<Running>& jobs = RunningJobs();
  jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [id](const Running& r) { return r.job == id; }), jobs.end());
}

// Replaces the calling thread's mark; an id of 0 only removes it.
void SetDespooling(const std::u16string& printer, std::uint32_t id) {
  plat::LockGuard guard(HostLock());
  std::vector<Despooling>& threads = DespoolingThreads();
  const DWORD self = GetCurrentThreadId();
  threads.erase(std::remove_if(threads.begin(), threads.end(), [self](const Despooling& d) { return d.thread == self; }),
                threads.end());
  if (id != 0) threads.push_back({self, printer, id});
}

bool PrintThroughProcessor(std::uint32_t id) {
  JobSnapshot job;
  if (!Snapshot(id, &job)) return false;
  // StartPortDocument appends, so output left from an earlier print of this job has to go first.
  DeleteFileW(PortFilePath(id).c_str());
  Processor p;
  if (!LoadProcessor(job.processor, &p)) return false;
  PRINTPROCESSOROPENDATA open = {};
  // Points into the snapshot, which therefore has to outlive the processor's handle.
  open.pDevMode = job.devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(job.devmode.data());
  open.pDatatype = const_cast<wchar_t*>(W(job.datatype));
  open.pParameters = job.parameters.empty() ? nullptr : const_cast<wchar_t*>(W(job.parameters));
  open.pDocumentName = const_cast<wchar_t*>(W(job.document));
  open.JobId = id;
  open.pPrinterName = const_cast<wchar_t*>(W(job.printer));
  bool printed = false;
  HANDLE handle = p.open(open.pPrinterName, &open);
  if (handle) {
    Publish(id, handle, p);
    // Builds a name such as "Office, Job 12", for the processor to open a job handle with and read
    // the spool file.
    std::wstring name = std::wstring(W(job.printer)) + L", Job " + std::to_wstring(id);
    // The mark covers just the print call and must be set on this thread, as DespoolingJob
    // compares thread ids.
    SetDespooling(job.printer, id);
    printed = p.print(handle, &name[0]) != FALSE;
    SetDespooling(job.printer, 0);
    Withdraw(id);
    p.close(handle);
  }
  FreeLibrary(p.module);
  return printed;
}

void Finish(std::uint32_t id, bool printed) {
  ApiLock lock;
  Session s;
  if (s.Open() != ERROR_SUCCESS) return;
  const Outcome out = FinishPrinting(s.db(), id, printed);
  if (s.Save() == ERROR_SUCCESS) Session::DropSpoolFiles(out.removed);
}

DWORD WINAPI DespoolThread(void* arg) {
  // The id travels in the pointer value itself, so there is no argument to free.
  const auto id = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(arg));
  bool printed = false;
  try {
    printed = PrintThroughProcessor(id);
    Finish(id, printed);
  } catch (...) {
    // Out of memory: the job stays marked printing.
  }
  return printed ? 0 : 1;
}

}  // namespace

void StartPrintProcessors(const std::vector<std::uint32_t>& job_ids) {
  for (std::uint32_t id : job_ids) {
    HANDLE thread = CreateThread(nullptr, 0, &DespoolThread, reinterpret_cast<void*>(std::uintptr_t{id}), 0, nullptr);
    if (thread) {
      // Closing the handle does not stop the thread; nobody waits for it.
      CloseHandle(thread);
    } else {
      // Without a thread the job is finished as not printed, or it would stay marked printing.
      Finish(id, false);
    }
  }
}

void ControlPrintProcessorOf(std::uint32_t job_id, std::uint32_t command) {
  // Delete reaches the processor as a cancel, and pause and resume go through as they are. Other
  // commands leave 0 and are not passed on.
  DWORD control = 0;
  if (command == JOB_CONTROL_PAUSE || command == JOB_CONTROL_RESUME) control = command;
  if (command == JOB_CONTROL_CANCEL || command == JOB_CONTROL_DELETE) control = JOB_CONTROL_CANCEL;
  if (control == 0) return;
  // Held during the control calls, so that Withdraw, and with it the closing of the handle, waits
  // for them.
  plat::LockGuard guard(HostLock());
  for (const Running& r : RunningJobs()) {
    if (r.job == job_id) r.control(r.handle, control);
  }
}

std::uint32_t DespoolingJob(const std::u16string& printer) {
  plat::LockGuard guard(HostLock());
  const DWORD self = GetCurrentThreadId();
  for (const Despooling& d : DespoolingThreads()) {
    // The printer has to match as well: a processor that starts a document on another printer
    // spools an ordinary job there.
    if (d.thread == self && SameName(d.printer, printer)) return d.job;
  }
  return 0;
}

DWORD StartPortDocument(Handle* h, std::uint32_t job_id) {
  HANDLE file = CreateFileW(PortFilePath(job_id).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(GetLastError());
  // Writing starts at the end, so several documents from one print call follow each other in the
  // port file.
  SetFilePointer(file, 0, nullptr, FILE_END);
  h->job = job_id;
  h->file = file;
  h->port = true;
  h->in_page = false;
  return job_id;
}

void WaitAtPortGate(HANDLE printer) {
  {
    ApiLock lock;
    const Handle* h = FindHandle(printer);
    // Only port output waits. The lock is released with this block, before the wait begins.
    if (!h || !h->port) return;
  }
  HANDLE gate = OpenEventW(SYNCHRONIZE, FALSE, PortGateEventName(GetCurrentProcessId()).c_str());
  if (!gate) return;
  HANDLE reached = OpenEventW(EVENT_MODIFY_STATE, FALSE, PortGateReachedEventName(GetCurrentProcessId()).c_str());
  if (reached) {
    SetEvent(reached);
    CloseHandle(reached);
  }
  // The wait ends after 60 seconds at the latest, and the write then goes ahead even if the gate
  // was not signalled.
  WaitForSingleObject(gate, 60000);
  CloseHandle(gate);
}

}  // namespace qspool
