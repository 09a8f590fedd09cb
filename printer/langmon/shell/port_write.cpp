// CPort::WritePort: one command packet (or its data) to the port monitor,
// in step with the job's status thread and the device record's events.
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/status.h"
#include "printer/devlib/shell/usb_path.h"
#include "printer/langmon/core/port_pieces.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/chrdata.h"
#include "shared/command_packet.h"
#include "shared/debug_print.h"

namespace langmon {
namespace {

constexpr DWORD kEventWaitMs = 10000;

bool IsQuery(BYTE cmd) { return cmd == 0x80 || cmd == 0xA0 || cmd == 0xB0 || cmd == 0xC0; }
bool NoStatusCheck(BYTE cmd) { return cmd == '9' || cmd == 0x40 || cmd == 'B'; }

// The port's own reads wait for the status thread too (a command that
// needs no status check leaves it reading).
bool WaitStatusIdle(COneJob* job) { return job->WaitStatusIdle(); }

class JobPortSide : public portwrite::PortSide {
 public:
  JobPortSide(CPort* port, COneJob* job, const MONITOR& monitor) : port_(port), job_(job), monitor_(monitor) {}

  bool WaitReady() override {
    DVDATAREC& rec = job_->DataRec;
    HANDLE events[3];
    DWORD n = 0;
    if (!rec.dwWrongSizeAlert) events[n++] = rec.hNoAlertEvent;
    events[n++] = rec.hBufferReadyEvent;
    if (rec.dwReadDelayOn) events[n++] = rec.hPortFreeEvent;
    for (;;) {
      const DWORD rc = WaitForMultipleObjects(n, events, TRUE, kEventWaitMs);
      if (rc < WAIT_OBJECT_0 + n) {
        // The alert this waited for ended the job: nothing more goes out.
        if (!rec.dwDeviceAbort) return true;
        if (rec.dwReadDelayOn) SetEvent(rec.hPortFreeEvent);
        dbg::DebugPrint("CPort::WritePort: bDeviceAbort is set\n");
        return false;
      }
      if (rc != WAIT_TIMEOUT) {
        dbg::DebugPrint("CPort::WritePort: hBufferLow is a bad event\n");
        return false;
      }
      if (!COneJob::IsThreadAlive(job_->StatusThread())) {
        dbg::DebugPrint("CPort::WritePort: IsThreadAlive fail\n");
        return false;
      }
    }
  }
  bool WritePiece(const std::uint8_t* data, std::uint32_t size, std::uint32_t* written,
                  std::uint32_t* error) override {
    DWORD moved = 0;
    SetLastError(0);
    const BOOL ok = monitor_.pfnWritePort(port_->hPort, const_cast<BYTE*>(data), size, &moved);
    *written = moved;
    *error = ok ? 0 : GetLastError();
    return ok != FALSE;
  }
  void AfterPiece() override {
    DVDATAREC& rec = job_->DataRec;
    if (!rec.dwReadDelayOn) return;
    Sleep(rec.dwReadDelay);
    SetEvent(rec.hPortFreeEvent);
  }
  bool Linked() override {
    wchar_t path[MAX_PATH];
    return GetSymbolicLink(job_->DataRec.szPrinterName, path) != FALSE;
  }
  void Pause(std::uint32_t ms) override {
    Sleep(ms);
    // The buffer-ready wait of the next round follows in WaitReady.
  }
  void SetOffline() override { SetRecordOffline(&job_->DataRec); }

 private:
  CPort* port_;
  COneJob* job_;
  const MONITOR& monitor_;
};

// The device-abort flag of colorpipe's job handle: colorpipe stops.
void AbortColorpipe(COneJob* job) {
  WaitStatusIdle(job);
  if (job->hChrData != nullptr) static_cast<CHRDATA*>(job->hChrData)->dwFlags |= chr::CHR_DEVICE_ABORT;
}

}  // namespace

BOOL CPort::WritePort(const BYTE* data, DWORD size) {
  COneJob* job = Job();
  if (job == nullptr) {
    dbg::DebugPrint("CPort::WritePort: no job\n");
    return FALSE;
  }
  // An alert or a ready check ended the job (cancelled, or the device
  // lost): the printer gets nothing more of it.
  if (job->DataRec.dwDeviceAbort) {
    dbg::DebugPrint("CPort::WritePort: bDeviceAbort is set\n");
    AbortColorpipe(job);
    return FALSE;
  }
  const BYTE cmd = size > 1 ? data[1] : 0;
  const bool pattern = job->parse.jobMode == kJobModePattern;
  if (pattern && cmd == 'b') {
    if (job->dwJobFlags & JB_READYCHECKED) {
      job->dwJobFlags &= ~JB_READYCHECKED;
    } else if (!WaitStatusIdle(job) || !job->WaitDeviceReady()) {
      dbg::DebugPrint("WritePort: WaitPrinterReady fail\n");
      AbortColorpipe(job);
      return FALSE;
    }
  }
  // The rest of a jammed page is dropped.
  if (job->DataRec.dwReplayPage) return TRUE;
  if (IsQuery(cmd)) {
    if (!WaitStatusIdle(job)) {
      AbortColorpipe(job);
      return FALSE;
    }
  } else {
    job->UpdateStatusFlag(0, JBSF_USTATUS_REQUEST);
    job->NoteSending(cmd);
  }
  JobPortSide side(this, job, typed_);
  if (!portwrite::WritePieces(side, data, size)) {
    AbortColorpipe(job);
    return FALSE;
  }
  if (cmd == 'C') job->DataRec.dwWrongSizeAlert = 0;
  if (job->StatusFlags() & JBSF_USTATUS_REQUEST) {
    job->UpdateStatusFlag(JBSF_USTATUS_REQUEST, 0);
    if (!NoStatusCheck(cmd)) {
      const bool idle = WaitStatusIdle(job);
      if (!idle || (job->StatusFlags() & JBSF_USTATUS_FALSE) || job->DataRec.dwDeviceAbort) {
        if (idle) dbg::DebugPrint("WritePort: JBSF_USTATUS_FALSE flag fetched\n");
        AbortColorpipe(job);
        return FALSE;
      }
    }
  }
  if (cmd == cmdpkt::CMD_PAPER_LOAD || cmd == cmdpkt::CMD_PAPER_EJECT) {
    if (!job->WaitDeviceReady()) {
      dbg::DebugPrint("WritePort: WaitPrinterReady fail\n");
      AbortColorpipe(job);
      return FALSE;
    }
    if (pattern) {
      if (cmd == cmdpkt::CMD_PAPER_LOAD) job->dwJobFlags &= ~JB_READYCHECKED;
      else job->dwJobFlags |= JB_READYCHECKED;
    }
  }
  return TRUE;
}

}  // namespace langmon
