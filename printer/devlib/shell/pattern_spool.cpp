// A pattern job through the spooler, waited for until it is done with (or
// given up), the box that tells the user what became of a page that did
// not print, and the alignment chart's printed check.
#include "printer/devlib/shell/pattern_spool.h"

#include <winspool.h>

#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/pattern_table.h"
#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/shell/devlib_options.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/shell/setup_message_box.h"
#include "printer/devlib/shell/status.h"
#include "shared/clock.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace langmon {
namespace {

constexpr DWORD kJobPollMs = 1000;
// Under virtual time the poll must still let the spooler's threads run.
constexpr DWORD kJobPollYieldMs = 20;
constexpr int kChartReads = 5;
constexpr DWORD kChartReadPauseMs = 250;
// The shared job record's status while its job's device is off-line, and
// that of a job cancelled (by the user or at the printer).
constexpr DWORD kOfflineStatus = 0x20000;
constexpr DWORD kCancelledStatus = 0x270000;

static_assert(pattern::jobstatus::kPaused == JOB_STATUS_PAUSED && pattern::jobstatus::kError == JOB_STATUS_ERROR &&
              pattern::jobstatus::kDeleting == JOB_STATUS_DELETING &&
              pattern::jobstatus::kPrinting == JOB_STATUS_PRINTING &&
              pattern::jobstatus::kPrinted == JOB_STATUS_PRINTED &&
              pattern::jobstatus::kDeleted == JOB_STATUS_DELETED &&
              pattern::jobstatus::kComplete == JOB_STATUS_COMPLETE);

BOOL WriteJobData(HANDLE printer, DWORD pattern) {
  std::uint8_t data[pattern::kJobBytes];
  pattern::JobData(pattern, data);
  for (const JobPiece& p : kJobPieces) {
    DWORD written = 0;
    if (!WritePrinter(printer, data + p.offset, p.size, &written) || written != p.size) return FALSE;
  }
  return TRUE;
}

// A spooler query's answer in a block of SMALL_MALLOC, null when it fails.
template <typename Query>
void* QueryBlock(Query query) {
  DWORD needed = 0;
  query(nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  void* block = mem::SmallAlloc(needed);
  if (block != nullptr && !query(static_cast<BYTE*>(block), needed, &needed)) {
    mem::SmallFree(block);
    return nullptr;
  }
  return block;
}

// Whether one of the jobs before `position` keeps the port.
bool PrintingBefore(HANDLE printer, DWORD position) {
  if (position <= 1) return false;
  DWORD count = 0;
  void* block = QueryBlock([&](BYTE* out, DWORD size, DWORD* needed) {
    return EnumJobsW(printer, 0, position - 1, 1, out, size, needed, &count);
  });
  if (block == nullptr) return false;
  bool printing = false;
  const auto* jobs = static_cast<const JOB_INFO_1W*>(block);
  for (DWORD i = 0; i < count; ++i) printing = printing || pattern::KeepsThePort(jobs[i].Status);
  mem::SmallFree(block);
  return printing;
}

bool PrinterPaused(HANDLE printer) {
  void* block = QueryBlock(
      [&](BYTE* out, DWORD size, DWORD* needed) { return GetPrinterW(printer, 2, out, size, needed); });
  if (block == nullptr) return false;
  const bool paused = (static_cast<const PRINTER_INFO_2W*>(block)->Status & PRINTER_STATUS_PAUSED) != 0;
  mem::SmallFree(block);
  return paused;
}

// The job the shared job record names (the language monitor's last, or
// present, job whose pages it played or that it ended itself; 0 without the
// record), whether it lost its device, and whether the monitor ended it.
struct Recorded {
  DWORD job = 0;
  bool deviceLost = false;
  bool ended = false;
  bool told = false;  // the monitor showed a message of its own about it
  bool cancelled = false;  // the monitor ended it cancelled (by the user or at the printer)
  bool cancelRequested = false;  // ... for its deletion from the queue
};

Recorded RecordedJob() {
  const JobDataView view(false);
  Recorded r;
  if (view.get() == nullptr) return r;
  // The job first: the monitor sets the ended flag after the job and the
  // status at a job's end, and clears it before it names the job at its
  // start.
  r.job = __atomic_load_n(&view.get()->dwJobId, __ATOMIC_ACQUIRE);
  const DWORD flags = __atomic_load_n(&view.get()->dwFlags, __ATOMIC_ACQUIRE);
  const DWORD status = __atomic_load_n(&view.get()->dwStatus, __ATOMIC_ACQUIRE);
  r.deviceLost = status == kOfflineStatus;
  r.ended = (flags & pageinfo::PI_ENDED) != 0;
  r.told = status != pageinfo::kStatusNoError;
  r.cancelled = status == kCancelledStatus;
  r.cancelRequested = __atomic_load_n(&view.get()->dwCancel, __ATOMIC_ACQUIRE) != 0;
  return r;
}

// A job that will not print goes, so that it does not print unasked later
// (a spooler may restart a job in error).
void DeleteJob(HANDLE printer, DWORD jobId) {
  if (!SetJobW(printer, jobId, 0, nullptr, JOB_CONTROL_DELETE))
    dbg::DebugPrint("MakePatternJob: SetJob fail, error %lu\n", static_cast<unsigned long>(GetLastError()));
}

// Once a second until the job is done with (pattern::JobWatch). The record
// names a job of ours only when it did not already name a job of that id
// when ours was made (the spooler may reuse ids).
PatternJob WaitJobDone(HANDLE printer, DWORD jobId, DWORD recordedBefore) {
  pattern::JobWatch watch(clk::TickMs());
  for (;;) {
    pattern::QueueLook look;
    if (auto* info = static_cast<JOB_INFO_1W*>(SpoolJobInfo(printer, jobId, 1))) {
      look.present = true;
      look.status = info->Status;
      look.printingBefore = PrintingBefore(printer, info->Position);
      look.printerPaused = look.printingBefore && PrinterPaused(printer);
      mem::SmallFree(info);
    }
    const Recorded recorded = RecordedJob();
    look.namedInRecord = jobId != recordedBefore && recorded.job == jobId;
    look.deviceLost = look.namedInRecord && recorded.deviceLost;
    look.endedByMonitor = look.namedInRecord && recorded.ended;
    look.monitorTold = look.namedInRecord && recorded.told;
    look.cancelled = look.namedInRecord && recorded.cancelled;
    look.cancelRequested = look.namedInRecord && recorded.cancelRequested;
    const PatternJob end = watch.Look(look, clk::TickMs());
    switch (end) {
      case PatternJob::kWaiting:
        break;
      case PatternJob::kDeleted:
        if (!look.present)
          dbg::DebugPrint("MakePatternJob: job %lu left the queue unprinted\n", static_cast<unsigned long>(jobId));
        else
          dbg::DebugPrint((look.status & JOB_STATUS_DELETING) ? "MakePatternJob: JOB_STATUS_DELETING\n"
                                                              : "MakePatternJob: JOB_STATUS_DELETED\n");
        return end;
      case PatternJob::kInError:
        dbg::DebugPrint("MakePatternJob: JOB_STATUS_ERROR\n");
        DeleteJob(printer, jobId);
        return end;
      case PatternJob::kDeviceLost:
        dbg::DebugPrint("MakePatternJob: job %lu lost the device\n", static_cast<unsigned long>(jobId));
        if (look.present) DeleteJob(printer, jobId);
        return end;
      case PatternJob::kCancelled:
        dbg::DebugPrint("MakePatternJob: job %lu cancelled\n", static_cast<unsigned long>(jobId));
        if (look.present) DeleteJob(printer, jobId);
        return end;
      case PatternJob::kStoppedByMonitor:
      case PatternJob::kEndedByMonitor:
        dbg::DebugPrint("MakePatternJob: job %lu ended by the language monitor, status 0x%lX\n",
                        static_cast<unsigned long>(jobId), static_cast<unsigned long>(look.present ? look.status : 0));
        if (look.present) DeleteJob(printer, jobId);
        return end;
      case PatternJob::kGivenUp:
        dbg::DebugPrint("MakePatternJob: job %lu still waits after %lu s, status 0x%lX\n",
                        static_cast<unsigned long>(jobId), static_cast<unsigned long>(pattern::kPatienceMs / 1000),
                        static_cast<unsigned long>(look.status));
        DeleteJob(printer, jobId);
        return end;
      default:
        return end;
    }
    clk::Sleep(kJobPollMs);
    if (clk::VirtualTime()) Sleep(kJobPollYieldMs);
  }
}

}  // namespace

void* SpoolJobInfo(HANDLE printer, DWORD jobId, DWORD level) {
  if (level != 1 && level != 2) {
    dbg::DebugPrint("GetJobInfo: level not supported, level %lu\n", static_cast<unsigned long>(level));
    return nullptr;
  }
  DWORD needed = 0;
  if (!GetJobW(printer, jobId, level, nullptr, 0, &needed) && GetLastError() == ERROR_INVALID_HANDLE) {
    dbg::DebugPrint("GetJobInfo: GetJob fail due to invalid printer handle\n");
    return nullptr;
  }
  if (needed == 0) {
    dbg::DebugPrint("GetJobInfo: GetJob returned an invalid buffer size\n");
    return nullptr;
  }
  void* block = mem::SmallAlloc(needed);
  if (block == nullptr) {
    dbg::DebugPrint("GetJobInfo: Memory allocation fail\n");
    return nullptr;
  }
  if (!GetJobW(printer, jobId, level, static_cast<BYTE*>(block), needed, &needed)) {
    dbg::DebugPrint("GetJobInfo: GetJob fail\n");
    mem::SmallFree(block);
    return nullptr;
  }
  return block;
}

PatternJob PrintPatternJob(const wchar_t* printerName, const wchar_t* documentName, DWORD pattern) {
  PatternJob end = PatternJob::kFailed;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(printerName), &printer, nullptr)) {
    dbg::DebugPrint("OpenPrinter fail\n");
    return end;
  }
  DOC_INFO_1W doc = {const_cast<wchar_t*>(documentName), nullptr, const_cast<wchar_t*>(L"RAW")};
  const DWORD jobId = StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc));
  if (jobId == 0) {
    dbg::DebugPrint("StartDocPrinter fail\n");
    ClosePrinter(printer);
    return end;
  }
  // Before the job has its pattern, the record can name no page of it.
  const DWORD recordedBefore = RecordedJob().job;
  BOOL ok = TRUE;
  if (!StartPagePrinter(printer)) {
    dbg::DebugPrint("StartPagePrinter fail\n");
    ok = FALSE;
  } else {
    if (!WriteJobData(printer, pattern)) {
      dbg::DebugPrint("WritePrinter fail\n");
      ok = FALSE;
    }
    if (!EndPagePrinter(printer)) {
      dbg::DebugPrint("EndPagePrinter fail\n");
      ok = FALSE;
    }
  }
  if (!EndDocPrinter(printer)) {
    dbg::DebugPrint("EndDocPrinter fail\n");
    ok = FALSE;
  }
  if (ok) end = WaitJobDone(printer, jobId, recordedBefore);
  ClosePrinter(printer);
  return end;
}

void TellPatternJobEnd(PatternJob end) {
  const pattern::EndMessage* message = pattern::MessageFor(end);
  if (message == nullptr) return;
  const options::Text text = GetLocalString(options::FromBytes(message->what).c_str()) + options::FromBytes("\n\n") +
                             GetLocalString(options::FromBytes(message->advice).c_str());
  const options::Text title = GetLocalString(options::FromBytes("Vantor TX6200 Series").c_str());
  SetupMessageBox(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

BOOL MakePatternJob(const wchar_t* printerName, const wchar_t* documentName, DWORD pattern) {
  return PrintPatternJob(printerName, documentName, pattern) == PatternJob::kPrinted ? TRUE : FALSE;
}

BOOL IsAlignmentChartPrinted(DVDATAREC* record) {
  BYTE s[reply::kReplyBytes];
  for (int read = 0; read < kChartReads; ++read) {
    if (read > 0) clk::Sleep(kChartReadPauseMs);
    BOOL alertHandled = TRUE;
    if (!GetStatus(record, s, static_cast<DWORD>(reply::kReplyBytes), &alertHandled)) {
      dbg::DebugPrint("IsAlignmentChartPrinted: GetStatus fail\n");
      return FALSE;
    }
    if (s[status::kScan] & status::kChartPrinted) return TRUE;
  }
  return FALSE;
}

}  // namespace langmon
