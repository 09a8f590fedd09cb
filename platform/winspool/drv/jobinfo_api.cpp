// GetJob, SetJob and EnumJobs of the stand-in spooler.
#include "platform/winspool/drv/print_processor_host.h"
#include "platform/winspool/drv/printer_info.h"

namespace qspool {

// Answers queries about jobs and carries out commands on them. Queries gather JobView records,
// which point into the Session's database and so must be packed into the caller's buffer while
// that Session lives. Commands change the database first, and only after a successful save are
// spool files dropped, a running print processor told and new ones started. Both look the job up
// under the handle's printer, so a job of another printer is out of reach.
JobView ViewJob(const Database& db, const Job& job) {
  JobView v;
  v.job = &job;
  v.position = JobPosition(db, job);
  v.printer = FindPrinter(db, job.printer);
  WIN32_FILE_ATTRIBUTE_DATA data;
  v.size = 0;
  // The size is read from the spool file itself, so it grows while a job is being written, and a
  // missing file leaves 0. From 4 GiB on it is capped: 5 GiB has a high part of 1 and gives
  // 0xFFFFFFFF.
  if (GetFileAttributesExW(SpoolFilePath(job.id).c_str(), GetFileExInfoStandard, &data)) {
    v.size = data.nFileSizeHigh ? 0xFFFFFFFFu : data.nFileSizeLow;
  }
  return v;
}

namespace {

template <typename Info1, typename Info2>
BOOL GetJobCommon(HANDLE hPrinter, DWORD job_id, DWORD level, LPBYTE buf, DWORD cb, LPDWORD needed) {
  ApiLock lock;
  const Handle* h = FindHandle(hPrinter);
  if (!h) return Fail(ERROR_INVALID_HANDLE);
  if (!needed) return Fail(RPC_X_NULL_REF_POINTER);
  *needed = 0;
  if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
  // A null buffer is accepted with a size of 0, the usual first call to learn the size needed.
  if (!buf && cb > 0) return Fail(ERROR_INVALID_USER_BUFFER);
  Session s;
  const Printer* p = PrinterOf(s, h);
  if (!p) return FALSE;
  const Job* job = FindJob(s.db(), job_id);
  // A job of another printer is answered just like one that does not exist.
  if (!job || !SameName(job->printer, p->name)) return Fail(ERROR_INVALID_PARAMETER);
  const JobView view = ViewJob(s.db(), *job);
  const DWORD error = PackJobs<Info1, Info2>({&view}, level, buf, cb, needed);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

BOOL SetJobCommon(HANDLE hPrinter, DWORD job_id, DWORD level, const void* info, DWORD command) {
  ApiLock lock;
  const Handle* h = FindHandle(hPrinter);
  if (!h) return Fail(ERROR_INVALID_HANDLE);
  // Levels 1 to 4 pass only with a null record, and then the call comes down to its command, as at
  // level 0.
  if (level > 4) return Fail(ERROR_INVALID_LEVEL);
  // Changing a job's properties is not something the package does.
  if (level != 0 && info) return Fail(ERROR_NOT_SUPPORTED);
  Session s;
  const Printer* p = PrinterOf(s, h);
  if (!p) return FALSE;
  // The name is copied so that it does not depend on the printer's record while ControlJob changes
  // the database.
  const std::u16string printer = p->name;
  // Without a command the call only checks that the job exists on this printer, and nothing is
  // saved.
  if (command == 0) {
    const Job* job = FindJob(s.db(), job_id);
    return job && SameName(job->printer, printer) ? TRUE : Fail(ERROR_INVALID_PARAMETER);
  }
  const Outcome out = ControlJob(s.db(), printer, job_id, command);
  if (out.error != ERROR_SUCCESS) return Fail(out.error);
  const DWORD error = s.Save();
  if (error != ERROR_SUCCESS) return Fail(error);
  Session::DropSpoolFiles(out.removed);
  // The running processor hears of the command after the save; commands it has no use for are
  // filtered out there.
  ControlPrintProcessorOf(job_id, command);
  StartPrintProcessors(out.started);
  return TRUE;
}

}  // namespace
}  // namespace qspool

using namespace qspool;

extern "C" {

BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
  return qwin::Guarded<BOOL>("GetJobW", FALSE, [&]() {
    return GetJobCommon<JOB_INFO_1W, JOB_INFO_2W>(hPrinter, JobId, Level, pJob, cbBuf, pcbNeeded);
  });
}

BOOL WINAPI GetJobA(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
  return qwin::Guarded<BOOL>("GetJobA", FALSE, [&]() {
    return GetJobCommon<JOB_INFO_1A, JOB_INFO_2A>(hPrinter, JobId, Level, pJob, cbBuf, pcbNeeded);
  });
}

BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  return qwin::Guarded<BOOL>("SetJobW", FALSE, [&]() { return SetJobCommon(hPrinter, JobId, Level, pJob, Command); });
}

// The record needs no ANSI conversion, since SetJobCommon only tests it for null and does not read
// it.
BOOL WINAPI SetJobA(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  return qwin::Guarded<BOOL>("SetJobA", FALSE, [&]() { return SetJobCommon(hPrinter, JobId, Level, pJob, Command); });
}

BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                      LPDWORD pcbNeeded, LPDWORD pcReturned) {
  return qwin::Guarded<BOOL>("EnumJobsW", FALSE, [&]() -> BOOL {
    ApiLock lock;
    const Handle* h = FindHandle(hPrinter);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    if (!pcbNeeded || !pcReturned) return Fail(RPC_X_NULL_REF_POINTER);
    *pcbNeeded = 0;
    *pcReturned = 0;
    if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
    if (!pJob && cbBuf > 0) return Fail(ERROR_INVALID_USER_BUFFER);
    Session s;
    const Printer* p = PrinterOf(s, h);
    if (!p) return FALSE;
    std::vector<JobView> views;
    DWORD index = 0;
    for (const Job& job : s.db().jobs) {
      if (!SameName(job.printer, p->name)) continue;
      // Only this printer's jobs advance the index. With its jobs A, B, C and D, FirstJob 1 and
      // NoJobs 2, A is skipped, B and C are taken and D ends the loop.
      if (index++ < FirstJob) continue;
      if (views.size() >= NoJobs) break;
      views.push_back(ViewJob(s.db(), job));
    }
    std::vector<const JobView*> list;
    // The pointers are taken only once views is complete, because a push_back that grows the
    // vector moves its elements.
    for (const JobView& v : views) list.push_back(&v);
    const DWORD error = PackJobs<JOB_INFO_1W, JOB_INFO_2W>(list, Level, pJob, cbBuf, pcbNeeded);
    // On failure *pcReturned keeps the 0 set above, even when jobs were found.
    if (error != ERROR_SUCCESS) return Fail(error);
    *pcReturned = static_cast<DWORD>(list.size());
    return TRUE;
  });
}

}  // extern "C"
