// A pattern job through the spooler, waited for until it has left the
// queue, and the alignment chart's printed check.
#include "printer/langmon/shell/pattern_spool.h"

#include <winspool.h>

#include "printer/langmon/core/device_replies.h"
#include "printer/langmon/core/pattern_table.h"
#include "printer/langmon/core/status_packet.h"
#include "printer/langmon/shell/status.h"
#include "shared/clock.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace langmon {
namespace {

constexpr DWORD kJobPollMs = 1000;
// Under virtual time the poll must still let the spooler's threads run.
constexpr DWORD kJobPollYieldMs = 20;
// With a pause before each read but the first, five reads add at most 4 x 250 ms, one second, to
// the time the reads themselves take.
constexpr int kChartReads = 5;
constexpr DWORD kChartReadPauseMs = 250;

// The pieces follow each other without a gap, bytes 0-7, 8-11, 12-19 and 20-23, and go out in that
// order. A short write counts as a failure just like a refused one, and the remaining pieces are
// then not sent.
BOOL WriteJobData(HANDLE printer, DWORD pattern) {
  std::uint8_t data[pattern::kJobBytes];
  pattern::JobData(pattern, data);
  for (const JobPiece& p : kJobPieces) {
    DWORD written = 0;
    if (!WritePrinter(printer, data + p.offset, p.size, &written) || written != p.size) return FALSE;
  }
  return TRUE;
}

// Once a second until the job has left the queue.
BOOL WaitJobGone(HANDLE printer, DWORD jobId) {
  for (;;) {
    auto* info = static_cast<JOB_INFO_1W*>(SpoolJobInfo(printer, jobId, 1));
    // A job that has left the queue can no longer be queried, so null is the normal end of the
    // wait.
    if (info == nullptr) return TRUE;
    // The flag is taken before the block is freed, because info points into it.
    const bool deleting = (info->Status & JOB_STATUS_DELETING) != 0;
    mem::SmallFree(info);
    if (deleting) {
      dbg::DebugPrint("MakePatternJob: JOB_STATUS_DELETING\n");
      return FALSE;
    }
    clk::Sleep(kJobPollMs);
    if (clk::VirtualTime()) Sleep(kJobPollYieldMs);
  }
}

}  // namespace

// GetJobW is called twice: once without a buffer to learn the size, once to fill a block of that
// size. The size covers the strings behind the structure too, so it is more than sizeof the
// JOB_INFO type. The caller owns the block and releases it with mem::SmallFree.
void* SpoolJobInfo(HANDLE printer, DWORD jobId, DWORD level) {
  if (level != 1 && level != 2) {
    dbg::DebugPrint("GetJobInfo: level not supported, level %lu\n", static_cast<unsigned long>(level));
    return nullptr;
  }
  DWORD needed = 0;
  // This first call is expected to fail for want of a buffer, so its failure alone is no error.
  // Only a bad handle is told apart here; other failures show as a size of 0 or in the second
  // call.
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

// Once StartDocPrinterW has succeeded, a failure only clears ok instead of returning, so that the
// started page and document are still ended and the handle is closed.
BOOL MakePatternJob(const wchar_t* printerName, const wchar_t* documentName, DWORD pattern) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(printerName), &printer, nullptr)) {
    dbg::DebugPrint("OpenPrinter fail\n");
    return FALSE;
  }
  DOC_INFO_1W doc = {const_cast<wchar_t*>(documentName), nullptr, const_cast<wchar_t*>(L"RAW")};
  const DWORD jobId = StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc));
  if (jobId == 0) {
    dbg::DebugPrint("StartDocPrinter fail\n");
    ClosePrinter(printer);
    return FALSE;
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
  // The wait comes after EndDocPrinter, since the job is not complete before that, and before
  // ClosePrinter, since the queries need the handle. It has no time limit of its own.
  if (ok) ok = WaitJobGone(printer, jobId);
  ClosePrinter(printer);
  return ok;
}

// Only a status without the chart bit is read again; a failed GetStatus ends the check at once.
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
