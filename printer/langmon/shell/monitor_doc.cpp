// The document entry points: a job's start, its data and its end.
#include <new>

#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/shell/status.h"
#include "printer/langmon/shell/monitor.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/page_copy.h"
#include "printer/langmon/shell/parse_entry.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/chrdata.h"
#include "shared/clock.h"
#include "shared/debug_print.h"
#include "shared/swath_state.h"
#include "shared/win/export_guard.h"

namespace langmon {
namespace {

constexpr DWORD kFailedWritePauseMs = 1000;
constexpr DWORD kEndDocPauseMs = 8000;

// document names of the maintenance functions' pattern jobs
constexpr const wchar_t* kMaintenanceDocuments[] = {L"Alignment", L"Clean Nozzles", L"Print Test Pattern"};

BOOL Fail(DWORD error, const char* line) {
  dbg::DebugPrint("%s", line);
  SetLastError(error);
  return FALSE;
}

// The job ends here, unprinted: the shared record says so (and why: the
// device lost, cancelled by the user or at the printer, the message shown)
// before the spooler lets it go.
void TellJobEnded(COneJob* job, DWORD jobId) {
  PageInfo* info = JobDataMapping();
  if (info == nullptr) return;
  PublishJobEnded(info, jobId, EndedJobStatus(job != nullptr ? &job->DataRec : nullptr));
}

void DeleteSpoolerJob(CPort* port, DWORD jobId, const char* where) {
  if (port->hPrinter == nullptr || port->hPrinter == INVALID_HANDLE_VALUE) return;
  if (!SetJobW(port->hPrinter, jobId, 0, nullptr, JOB_CONTROL_DELETE))
    dbg::DebugPrint("%s: SetJob fail, error %lu\n", where, static_cast<unsigned long>(GetLastError()));
}

// The job's steps after the port has its document: FALSE with the line.
BOOL PrepareJob(CPort* port, COneJob* job, const wchar_t* printerName, const wchar_t* documentName) {
  if (!job->InitJob()) return Fail(ERROR_GEN_FAILURE, "VantorMonStartDocPort: InitJob fail\n");
  // The record names this job with no message pending from the device's
  // first exchange on: a message shown from then on (an alert met there) is
  // this job's, and so is a cancel there.
  job->DataRec.pPageInfo = JobDataMapping();
  PublishJobStarted(job->DataRec.pPageInfo, job->dwJobId);
  if (!InitDataRecord(&job->DataRec, printerName, port))
    return Fail(ERROR_GEN_FAILURE, "VantorMonStartDocPort: InitDataRecord fail\n");
  job->dataRecordOpen = true;
  job->DataRec.pfnSendToParseBuffer = SendToParseBuffer;
  if (!QVP_StartJob(&job->DataRec)) return Fail(ERROR_GEN_FAILURE, "VantorMonStartDocPort: QVP_StartJob fail\n");
  if ((port->dwFlags & cport::PH_WRITE2PRN) || IsMaintenanceDocument(documentName)) return TRUE;
  // The user ran the new-cartridge maintenance instead of the document.
  return job->CheckNewCart() ? FALSE : TRUE;
}

}  // namespace

bool IsMaintenanceDocument(const wchar_t* documentName) {
  if (documentName == nullptr) return false;
  for (const wchar_t* name : kMaintenanceDocuments) {
    if (lstrcmpW(documentName, name) == 0) return true;
  }
  return false;
}

BOOL WINAPI VantorMonStartDocPort(HANDLE handle, LPWSTR printerName, DWORD jobId, DWORD level, LPBYTE docInfo) {
  return qwin::Guarded("VantorMonStartDocPort", FALSE, [&]() -> BOOL {
    if (!ValidatePort(handle) || docInfo == nullptr || printerName == nullptr || printerName[0] == L'\0')
      return Fail(ERROR_INVALID_PARAMETER, "VantorMonStartDocPort: Invalid parameter\n");
    CPort* port = static_cast<CPort*>(handle);
    if (!port->StartDoc(printerName, jobId, level, docInfo)) {
      dbg::DebugPrint("VantorMonStartDocPort: pPort->StartDoc fail\n");
      return FALSE;
    }
    // DOC_INFO_1 and DOC_INFO_2 both begin with the document name.
    const wchar_t* documentName = *reinterpret_cast<const wchar_t* const*>(docInfo);
    COneJob* job = new (std::nothrow) COneJob;
    BOOL ok = FALSE;
    if (job != nullptr) {
      job->dwJobId = jobId;
      job->pPort = port;
      port->pJob = job;
      ok = PrepareJob(port, job, printerName, documentName);
    }
    if (ok) return TRUE;
    const DWORD error = GetLastError();
    TellJobEnded(job, jobId);
    if (job != nullptr) {
      job->CloseJob();
      delete job;
    }
    port->pJob = nullptr;
    DeleteSpoolerJob(port, jobId, "VantorMonStartDocPort");
    port->EndDoc();
    SetLastError(error);
    return FALSE;
  });
}

BOOL WINAPI VantorMonWritePort(HANDLE handle, LPBYTE data, DWORD size, LPDWORD written) {
  return qwin::Guarded("VantorMonWritePort", FALSE, [&]() -> BOOL {
    if (!ValidatePort(handle) || written == nullptr)
      return Fail(ERROR_INVALID_PARAMETER, "VantorMonWritePort: ValidatePort fail\n");
    CPort* port = static_cast<CPort*>(handle);
    *written = 0;
    if (size == 0) return TRUE;
    COneJob* job = port->Job();
    if (job == nullptr || data == nullptr)
      return Fail(ERROR_INVALID_PARAMETER, "VantorMonWritePort: No document started\n");
    if (job->dwJobFlags & JB_DISCARD) {
      *written = size;
      return TRUE;
    }
    std::uint32_t taken = 0;
    if (SendToParseBuffer(port, data, size, &taken, dvrec::kBufSpooler)) {
      *written += taken;
      return TRUE;
    }
    dbg::DebugPrint("VantorMonWritePort: SendToParseBuffer fail\n");
    job->dwJobFlags |= JB_DISCARD;
    TellJobEnded(job, job->dwJobId);
    DeleteSpoolerJob(port, job->dwJobId, "VantorMonWritePort");
    clk::Sleep(kFailedWritePauseMs);
    *written = 0;
    return FALSE;
  });
}

BOOL WINAPI VantorMonEndDocPort(HANDLE handle) {
  return qwin::Guarded("VantorMonEndDocPort", FALSE, [&]() -> BOOL {
    if (!ValidatePort(handle)) return Fail(ERROR_INVALID_PARAMETER, "VantorMonEndDocPort: ValidatePH fail\n");
    CPort* port = static_cast<CPort*>(handle);
    if (COneJob* job = port->Job()) {
      // A job the device left (lost, or stopped at an alert) did not print
      // whole, though the spooler sees its data taken.
      if (!(job->dwJobFlags & JB_DISCARD) && (job->DataRec.dwOffline || job->DataRec.dwDeviceAbort))
        TellJobEnded(job, job->dwJobId);
      if (!SetJobW(port->hPrinter, job->dwJobId, 0, nullptr, JOB_CONTROL_LAST_PAGE_EJECTED))
        dbg::DebugPrint("VantorMonEndDocPort: SetJob fail, error %lu\n", static_cast<unsigned long>(GetLastError()));
      if (job->DataRec.dwReplayPage && !ReplayPendingAtEnd(job)) {
        job->DataRec.dwReplayPage = 0;
        if (job->hChrData != nullptr) static_cast<CHRDATA*>(job->hChrData)->dwFlags &= ~chr::CHR_INPAGE;
      }
      if (job->DataRec.pSwathState != nullptr) job->DataRec.pSwathState->bPageHasData = 0;
      job->CloseJob();
      delete job;
      port->pJob = nullptr;
    }
    port->EndDoc();
    if (PageInfo* info = JobDataMapping()) ClearPageInfoFlags(info, pageinfo::PI_ACTIVE);
    clk::Sleep(kEndDocPauseMs);
    return TRUE;
  });
}

}  // namespace langmon
