// A pattern job through the spooler, waited for until it is done with (or
// given up), and the alignment chart's printed check.
#include "printer/devlib/shell/pattern_spool.h"

#include <winspool.h>

#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/pattern_table.h"
#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/shell/devlib_options.h"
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

BOOL WriteJobData(HANDLE printer, DWORD pattern) {
  std::uint8_t data[pattern::kJobBytes];
  pattern::JobData(pattern, data);
  for (const JobPiece& p : kJobPieces) {
    DWORD written = 0;
    if (!WritePrinter(printer, data + p.offset, p.size, &written) || written != p.size) return FALSE;
  }
  return TRUE;
}

// The job given up: it goes, so that it does not print unasked later, and
// the user learns why the maintenance stopped.
void GiveUp(HANDLE printer, DWORD jobId, DWORD status) {
  dbg::DebugPrint("MakePatternJob: job %lu still waits after %lu s, status 0x%lX\n", static_cast<unsigned long>(jobId),
                  static_cast<unsigned long>(kPatternJobPatienceMs / 1000), static_cast<unsigned long>(status));
  if (!SetJobW(printer, jobId, 0, nullptr, JOB_CONTROL_DELETE))
    dbg::DebugPrint("MakePatternJob: SetJob fail, error %lu\n", static_cast<unsigned long>(GetLastError()));
  const options::Text text =
      GetLocalString(options::FromBytes("The maintenance page could not be printed: it waited too long in the "
                                        "printer's queue and has been cancelled.").c_str()) +
      options::FromBytes("\n\n") +
      GetLocalString(options::FromBytes("Please make sure that the printer is not paused and that no other job "
                                        "is held before it, then try again.").c_str());
  const options::Text title = GetLocalString(options::FromBytes("Vantor TX6200 Series").c_str());
  SetupMessageBox(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

// Once a second until the job is done with: gone from the queue, or kept
// there printed or complete (a printer that keeps printed jobs). In error or
// deleted, it failed. Its patience runs while it neither prints nor moves
// up in the queue.
PatternJob WaitJobDone(HANDLE printer, DWORD jobId) {
  std::uint32_t since = clk::TickMs();
  DWORD lastPosition = 0;
  for (;;) {
    auto* info = static_cast<JOB_INFO_1W*>(SpoolJobInfo(printer, jobId, 1));
    if (info == nullptr) return PatternJob::kPrinted;
    const DWORD status = info->Status;
    const DWORD position = info->Position;
    mem::SmallFree(info);
    if (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) {
      dbg::DebugPrint((status & JOB_STATUS_DELETING) ? "MakePatternJob: JOB_STATUS_DELETING\n"
                                                     : "MakePatternJob: JOB_STATUS_DELETED\n");
      return PatternJob::kFailed;
    }
    if (status & JOB_STATUS_ERROR) {
      dbg::DebugPrint("MakePatternJob: JOB_STATUS_ERROR\n");
      return PatternJob::kFailed;
    }
    const bool printing = (status & JOB_STATUS_PRINTING) != 0;
    if ((status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE)) && !printing) return PatternJob::kPrinted;
    if (printing || position != lastPosition) since = clk::TickMs();
    lastPosition = position;
    if (clk::TickMs() - since >= kPatternJobPatienceMs) {
      GiveUp(printer, jobId, status);
      return PatternJob::kGivenUp;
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
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(printerName), &printer, nullptr)) {
    dbg::DebugPrint("OpenPrinter fail\n");
    return PatternJob::kFailed;
  }
  DOC_INFO_1W doc = {const_cast<wchar_t*>(documentName), nullptr, const_cast<wchar_t*>(L"RAW")};
  const DWORD jobId = StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc));
  if (jobId == 0) {
    dbg::DebugPrint("StartDocPrinter fail\n");
    ClosePrinter(printer);
    return PatternJob::kFailed;
  }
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
  const PatternJob outcome = ok ? WaitJobDone(printer, jobId) : PatternJob::kFailed;
  ClosePrinter(printer);
  return outcome;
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
