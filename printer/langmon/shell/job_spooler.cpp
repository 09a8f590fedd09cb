// What the job object asks of the spooler and the driver folder: the job's
// record, its page total, whether it is being deleted, and colorpipe.
#include <string>

#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/shell/pattern_spool.h"
#include "printer/devlib/shell/setup_message_box.h"
#include "printer/langmon/core/job_pages.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace langmon {

// Asks the spooler about the job and builds paths in the driver folder. The page total and the
// abort test each fetch a fresh level 1 job record through GetJobInfo, read it and free it with
// mem::SmallFree. The total goes into the page info of DataRec, and a flag in dwJobFlags ends the
// asking once it is final. DriverFolderFile gives an empty string when the system directory can't
// be had, so callers test for that before using the path.
std::wstring DriverFolderFile(const wchar_t* name) {
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::wstring();
  return std::wstring(system, n) + L"\\Spool\\Drivers\\W32x86\\3\\" + name;
}

void* COneJob::GetJobInfo(HANDLE printer, DWORD jobId, DWORD level) { return SpoolJobInfo(printer, jobId, level); }

void COneJob::GetTotalPages() {
  PageInfo* info = DataRec.pPageInfo;
  // Once JB_TOTALPAGES is set the spooler is not asked again.
  if ((dwJobFlags & JB_TOTALPAGES) || info == nullptr || !(info->dwFlags & pageinfo::PI_ACTIVE)) return;
  auto* job = static_cast<JOB_INFO_1W*>(GetJobInfo(pPort->hPrinter, dwJobId, 1));
  if (job == nullptr) {
    dbg::DebugPrint("GetTotalPages: GetJobInfo fail\n");
    return;
  }
  const jobpages::Total total =
      jobpages::TotalPages({job->TotalPages, job->PagesPrinted}, DataRec.wModel, dwNUPSkipPage, pdm);
  if (total.note == jobpages::LayoutNote::kUnknownNup) dbg::DebugPrint("GetTotalPages: Unknown NUP setting\n");
  if (total.note == jobpages::LayoutNote::kUnknownPoster) dbg::DebugPrint("GetTotalPages: Unknown Poster setting\n");
  if (total.pages > 0) info->dwTotalPages = total.pages;
  // Before the status counts as final, a later call may still overwrite the total. A final total
  // of 0 also ends the asking, but sets no PI_TOTAL_KNOWN and leaves dwTotalPages as it was.
  if (jobpages::TotalIsFinal(job->Status)) {
    dwJobFlags |= JB_TOTALPAGES;
    if (total.pages > 0) SetPageInfoFlags(info, pageinfo::PI_TOTAL_KNOWN);
    else dbg::DebugPrint("GetTotalPages: Total page provided by spooler is 0\n");
  }
  mem::SmallFree(job);
}

BOOL COneJob::SpoolerAbort() {
  auto* job = static_cast<JOB_INFO_1W*>(GetJobInfo(pPort->hPrinter, dwJobId, 1));
  // A failed query gives the same answer as a job that is not being deleted.
  if (job == nullptr) {
    dbg::DebugPrint("SpoolerAbort: GetJobInfo fail\n");
    return FALSE;
  }
  const BOOL deleting = (job->Status & JOB_STATUS_DELETING) ? TRUE : FALSE;
  mem::SmallFree(job);
  return deleting;
}

HMODULE COneJob::LoadPrinterModule(const wchar_t* name) {
  const std::wstring path = DriverFolderFile(name);
  HMODULE module = path.empty() ? nullptr : LoadLibraryW(path.c_str());
  if (module != nullptr) return module;
  // Read first, because the logging and the message box below can change the thread's last error.
  const DWORD error = GetLastError();
  dbg::DebugPrint("LoadPrinterModule: LoadLibrary fail, error %lu, path %ls\n", static_cast<unsigned long>(error),
                  path.c_str());
  const std::wstring text = L"LoadLibrary fail for " + path + L"\n";
  SetupMessageBox(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
  return nullptr;
}

}  // namespace langmon
