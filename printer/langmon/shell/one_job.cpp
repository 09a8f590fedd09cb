// The job object's life: its binding of colorpipe, its status thread, and
// colorpipe's document and page calls with the job's state.
#include "printer/langmon/shell/one_job.h"

#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/shell/status.h"
#include "printer/langmon/shell/parse_entry.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/command_packet.h"
#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/win/proc_lookup.h"

namespace langmon {
namespace {

constexpr DWORD kStatusTickMs = 25;
// A wait for the status thread to finish its read checks every 12.5 s that
// the thread still lives.
constexpr DWORD kIdlePollMs = 25;
constexpr int kIdlePollsPerCheck = 500;
constexpr DWORD kMonitorMode = 2;

// The job whose device record `record` is, or null (a record of its own:
// maintenance, a dialog's).
COneJob* JobOf(const DVDATAREC* record) {
  ::CPort* port = record->pPort;
  if (port == nullptr || port->pJob == nullptr) return nullptr;
  COneJob* job = static_cast<COneJob*>(port->pJob);
  return &job->DataRec == record ? job : nullptr;
}

// The status thread's waits end when the job that owns the record closes.
bool JobClosing(const DVDATAREC* record) {
  COneJob* job = JobOf(record);
  return job != nullptr && (job->StatusFlags() & JBSF_USTATUS_STOP) != 0;
}

// The user cancelled the job: its window's Cancel Printing, or its deletion
// in the spooler, which the shared job record's cancel request then holds
// (as the parser's look at the spooler does).
bool JobCancelled(const DVDATAREC* record) {
  COneJob* job = JobOf(record);
  if (job == nullptr) return false;
  PageInfo* info = record->pPageInfo;
  if (info != nullptr && __atomic_load_n(&info->dwCancel, __ATOMIC_ACQUIRE) == 1) return true;
  if (!job->SpoolerAbort()) return false;
  if (info != nullptr) InterlockedExchange(reinterpret_cast<volatile LONG*>(&info->dwCancel), 1);
  return true;
}

// Where the job that owns the record is (a record of no job: a page under
// way, as the device library takes it).
JobAt JobPlace(const DVDATAREC* record) {
  COneJob* job = JobOf(record);
  return job != nullptr ? job->At() : JobAt::kPageUnderWay;
}

struct ChrEntry {
  const char* name;
  const char* missingLine;
};
// colorpipe's entries in the order they are looked up
constexpr ChrEntry kChrEntries[] = {
    {"CHR_ResetPDEV", "InitJob: Fail to get address of CHR_ResetPDEV\n"},
    {"CHR_StartDocEx", "InitJob: Fail to get address of CHR_StartDocEx\n"},
    {"CHR_EndDoc", "InitJob: Fail to get address of CHR_EndDoc\n"},
    {"CHR_StartPage", "InitJob: Fail to get address of CHR_StartPage\n"},
    {"CHR_EndPage", "InitJob: Fail to get address of CHR_EndPage\n"},
    {"CHR_WritePrinter", "InitJob: Fail to get address of CHR_WritePrinter\n"},
};

}  // namespace

COneJob::COneJob() {
  pdm = nullptr;
  hChrData = nullptr;
  DataRec = DVDATAREC{};
  DataRec.hWrite = DataRec.hRead = INVALID_HANDLE_VALUE;
  hChrModule = nullptr;
  dwJobId = 0;
  if (PageInfo* info = CreateJobDataMapping()) InterlockedExchange(reinterpret_cast<volatile LONG*>(&info->dwCancel), 0);
  InitializeCriticalSection(&statusLock);
}

COneJob::~COneJob() { DeleteCriticalSection(&statusLock); }

BOOL COneJob::BindColorpipe() {
  hChrModule = LoadPrinterModule(L"colorpipe.dll");
  if (hChrModule == nullptr) {
    dbg::DebugPrint("InitJob: Fail to load CHR module\n");
    return FALSE;
  }
  HMODULE module = static_cast<HMODULE>(hChrModule);
  const bool found[] = {
      qwin::BindProc(module, kChrEntries[0].name, pfnResetPDEV),
      qwin::BindProc(module, kChrEntries[1].name, pfnStartDocEx),
      qwin::BindProc(module, kChrEntries[2].name, pfnEndDoc),
      qwin::BindProc(module, kChrEntries[3].name, pfnStartPage),
      qwin::BindProc(module, kChrEntries[4].name, pfnEndPage),
      qwin::BindProc(module, kChrEntries[5].name, pfnWritePrinter),
  };
  static_assert(std::size(found) == std::size(kChrEntries));
  for (std::size_t i = 0; i < std::size(found); ++i) {
    if (found[i]) continue;
    dbg::DebugPrint("%s", kChrEntries[i].missingLine);
    return FALSE;
  }
  return TRUE;
}

BOOL COneJob::InitJob() {
  SetJobProbes({JobClosing, JobCancelled, JobPlace});
  statusWake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  hStatusThread = statusWake_ ? CreateThread(nullptr, 0, &COneJob::UStatusThread, this, 0, nullptr) : nullptr;
  if (hStatusThread == nullptr) {
    dbg::DebugPrint("InitJob: AfxBeginThread fail\n");
    return FALSE;
  }
  pdm = static_cast<QUINCEDEVMODE*>(mem::SmallAlloc(sizeof(QUINCEDEVMODE)));
  if (pdm == nullptr) {
    dbg::DebugPrint("InitJob: Fail to allocate memory for pdm\n");
    return FALSE;
  }
  return BindColorpipe();
}

BOOL COneJob::CloseJob() {
  EndDoc();
  // The thread reads through the record and waits on its events: it ends
  // before the record is closed. Its waits watch the stop request; a port
  // read it is in ends at the port's read time-out.
  if (hStatusThread != nullptr) {
    UpdateStatusFlag(0, JBSF_USTATUS_STOP);
    WaitForSingleObject(hStatusThread, INFINITE);
    CloseHandle(hStatusThread);
    hStatusThread = nullptr;
  }
  if (statusWake_ != nullptr) CloseHandle(statusWake_);
  statusWake_ = nullptr;
  if (dataRecordOpen) CloseDataRecord(&DataRec);
  dataRecordOpen = false;
  ReleaseParseState(this);
  mem::SmallFree(pdm);
  pdm = nullptr;
  if (hChrModule != nullptr) FreeLibrary(static_cast<HMODULE>(hChrModule));
  hChrModule = nullptr;
  return TRUE;
}

BOOL COneJob::StartDoc() {
  if (dwJobFlags & JB_RNC_STARTDOC) {
    dbg::DebugPrint("StartDoc: Can not call CHR_StartDocEx twice in a signle job\n");
    return FALSE;
  }
  hChrData = pfnStartDocEx(pdm, kMonitorMode, pPort, SendToParseBuffer, JobDataMapping());
  if (hChrData == nullptr) {
    dbg::DebugPrint("StartDoc: CHR_StartDocEx fail\n");
    return FALSE;
  }
  dwJobFlags |= JB_RNC_STARTDOC;
  UpdateDataRec();
  return TRUE;
}

BOOL COneJob::UpdateDataRec() {
  if (!(pPort->dwFlags & cport::PH_WRITE2PRN)) return TRUE;
  values::DotCounts counts = {};
  if (GetDotCountsFromReg(pPort->hPrinter, counts)) {
    for (std::size_t i = 0; i < std::size(dwPageDots) && i < std::size(counts); ++i) dwPageDots[i] = counts[i];
  }
  return TRUE;
}

BOOL COneJob::EndDoc() {
  if (dwJobFlags & JB_RNC_STARTPAGE) EndPage();
  if (dwJobFlags & JB_RNC_STARTDOC) {
    dwJobFlags &= ~JB_RNC_STARTDOC;
    // The printer's job end did not reach the device: the job fails.
    if (!pfnEndDoc(hChrData)) {
      dbg::DebugPrint("EndDoc: CHR_EndDoc fail\n");
      return FALSE;
    }
  }
  return TRUE;
}

BOOL COneJob::StartPage() {
  if (dwJobFlags & JB_RNC_STARTPAGE) {
    dbg::DebugPrint("StartPage: JB_RNC_STARTPAGE is already set\n");
    return FALSE;
  }
  const PageInfo* info = JobDataMapping();
  if (info != nullptr && info->dwCancel == 1) return FALSE;
  if (!pfnStartPage(hChrData)) {
    dbg::DebugPrint("StartPage: CHR_StartPage fail\n");
    return FALSE;
  }
  dwJobFlags |= JB_RNC_STARTPAGE;
  return TRUE;
}

BOOL COneJob::EndPage() {
  if (!(dwJobFlags & JB_RNC_STARTPAGE)) {
    dbg::DebugPrint("EndPage: JB_RNC_STARTPAGE flag is not set\n");
    return FALSE;
  }
  dwJobFlags &= ~JB_RNC_STARTPAGE;
  if (!pfnEndPage(hChrData)) {
    dbg::DebugPrint("EndPage: CHR_EndPage fail\n");
    return FALSE;
  }
  return TRUE;
}

BOOL COneJob::InitPageInfo(BOOL alignmentJob) {
  // The record starts with no total: the spooler's count is read afresh.
  dwJobFlags &= ~JB_TOTALPAGES;
  JobStart start;
  start.printerName = pPort != nullptr ? pPort->pszPrinterName : nullptr;
  start.portName = pPort != nullptr ? pPort->pszPortName : nullptr;
  start.jobId = dwJobId;
  if (pdm != nullptr) {
    start.copies = pdm->dmPublic.dmCopies;
    start.paperLength = pdm->dmPublic.dmPaperLength;
    start.printQuality = pdm->dmPublic.dmPrintQuality;
  }
  start.alignmentJob = alignmentJob != FALSE;
  return langmon::InitPageInfo(JobDataMapping(), &DataRec, start) ? TRUE : FALSE;
}

BOOL COneJob::UpdateStatusFlag(DWORD remove, DWORD add) {
  if (remove == 0 && add == 0) {
    dbg::DebugPrint("COneJob::UpdateStatusFlag: Both of remove and add are zero\n");
    return FALSE;
  }
  EnterCriticalSection(&statusLock);
  dwStatusFlags = (dwStatusFlags & ~remove) | add;
  LeaveCriticalSection(&statusLock);
  if ((add & (JBSF_USTATUS_REQUEST | JBSF_USTATUS_STOP)) && statusWake_ != nullptr) SetEvent(statusWake_);
  return TRUE;
}

// The request is taken in the same step that marks the read busy: the port
// thread withdraws it and then waits while busy, so a request seen here
// after its withdrawal would read the device beside the port thread, and
// one of them would take the other's reply.
bool COneJob::TakeStatusRequest() {
  EnterCriticalSection(&statusLock);
  const bool take = (dwStatusFlags & (JBSF_USTATUS_REQUEST | JBSF_USTATUS_STOP)) == JBSF_USTATUS_REQUEST;
  if (take) dwStatusFlags = (dwStatusFlags & ~JBSF_USTATUS_DONE) | JBSF_USTATUS_BUSY;
  LeaveCriticalSection(&statusLock);
  return take;
}

BOOL COneJob::CheckDeviceStatus() {
  const bool wasOffline = DataRec.dwOffline != 0;
  const BOOL ok = CheckStatusInPrinting(&DataRec);
  PublishLostDevice(&DataRec, wasOffline);
  return ok;
}

BOOL COneJob::WaitDeviceReady() {
  const bool wasOffline = DataRec.dwOffline != 0;
  const BOOL ok = WaitPrinterReady(&DataRec);
  PublishLostDevice(&DataRec, wasOffline);
  return ok;
}

void COneJob::NoteSending(BYTE command) {
  JobAt at = at_.load();
  if (command == cmdpkt::CMD_PAPER_LOAD) at = JobAt::kSheetLoaded;
  else if (command == cmdpkt::CMD_PAPER_EJECT) at = JobAt::kPageOut;
  else if (at == JobAt::kNothingSent) at = JobAt::kNoPage;
  else if (at == JobAt::kSheetLoaded) at = JobAt::kPageUnderWay;
  at_.store(at);
}

bool COneJob::WaitStatusIdle() {
  for (int polls = 0; StatusFlags() & JBSF_USTATUS_BUSY; ++polls) {
    if (polls == kIdlePollsPerCheck) {
      if (!IsThreadAlive(StatusThread())) return false;
      polls = 0;
    }
    Sleep(kIdlePollMs);
  }
  return true;
}

DWORD COneJob::StatusFlags() {
  EnterCriticalSection(&statusLock);
  const DWORD flags = dwStatusFlags;
  LeaveCriticalSection(&statusLock);
  return flags;
}

// Waits on its wake event rather than sleeping out the 25 ms tick, so a
// request or the stop is seen at once.
DWORD WINAPI COneJob::UStatusThread(void* self) {
  COneJob* job = static_cast<COneJob*>(self);
  while (!(job->StatusFlags() & JBSF_USTATUS_STOP)) {
    WaitForSingleObject(job->statusWake_, kStatusTickMs);
    if (!job->TakeStatusRequest()) continue;
    if (!job->CheckDeviceStatus()) {
      dbg::DebugPrint("UStatusThread: CheckStatusInPrinting fail\n");
      job->UpdateStatusFlag(JBSF_USTATUS_BUSY, JBSF_USTATUS_FALSE);
      break;
    }
    job->UpdateStatusFlag(JBSF_USTATUS_BUSY, JBSF_USTATUS_DONE);
  }
  if (job->DataRec.hBufferReadyEvent != nullptr && job->DataRec.hBufferReadyEvent != INVALID_HANDLE_VALUE)
    SetEvent(job->DataRec.hBufferReadyEvent);
  job->UpdateStatusFlag(0, JBSF_USTATUS_STOP);
  return 0;
}

BOOL COneJob::IsThreadAlive(HANDLE thread) {
  if (thread != nullptr && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) return TRUE;
  dbg::DebugPrint("IsThreadAlive: Thread is dead\n");
  return FALSE;
}

}  // namespace langmon
