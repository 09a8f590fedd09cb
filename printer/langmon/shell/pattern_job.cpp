// A pattern's way to the device: the spooler job of a maintenance step, the
// records fed into a running job, and the alignment chart's status checks
// and scan.
#include <windows.h>
#include <winspool.h>

#include <iterator>

#include "printer/langmon/core/device_replies.h"
#include "printer/langmon/core/page_info_core.h"
#include "printer/langmon/core/pattern_table.h"
#include "printer/langmon/core/status_packet.h"
#include "printer/langmon/shell/device_io.h"
#include "printer/langmon/shell/job_mapping.h"
#include "printer/langmon/shell/maintenance_entry.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/parse_entry.h"
#include "printer/langmon/shell/port_object.h"
#include "printer/langmon/shell/status.h"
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
constexpr int kScanReads = 5;
constexpr DWORD kScanReadPauseMs = 1000;

// The job's four pieces, as WritePrinter and SendToParseBuffer take them.
struct Piece {
  DWORD offset, size;
};
constexpr Piece kPieces[] = {{0, 8}, {8, 4}, {12, 8}, {20, 4}};

BOOL WriteJobData(HANDLE printer, DWORD pattern) {
  std::uint8_t data[pattern::kJobBytes];
  pattern::JobData(pattern, data);
  for (const Piece& p : kPieces) {
    DWORD written = 0;
    if (!WritePrinter(printer, data + p.offset, p.size, &written) || written != p.size) return FALSE;
  }
  return TRUE;
}

// Once a second until the job has left the queue.
BOOL WaitJobGone(HANDLE printer, DWORD jobId) {
  for (;;) {
    auto* info = static_cast<JOB_INFO_1W*>(COneJob::GetJobInfo(printer, jobId, 1));
    if (info == nullptr) return TRUE;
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

BOOL ReadStatus(DVDATAREC* record, BYTE* status, const char* failLine) {
  BOOL alertHandled = TRUE;
  if (GetStatus(record, status, static_cast<DWORD>(reply::kReplyBytes), &alertHandled)) return TRUE;
  dbg::DebugPrint("%s", failLine);
  return FALSE;
}

BOOL SendPacket(DVDATAREC* record, const cmdpkt::CommandPacket& packet) {
  if (WriteOut(record, packet.bytes, sizeof packet.bytes)) return TRUE;
  dbg::DebugPrint("ScanAlignmentChart: WriteOut fail\n");
  return FALSE;
}

}  // namespace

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
  if (ok) ok = WaitJobGone(printer, jobId);
  ClosePrinter(printer);
  return ok;
}

BOOL InsertPatternPageInJob(COneJob* job, DWORD pattern) {
  if (job == nullptr || pattern < pattern::kNozzleCheck || pattern > pattern::kAlignment) {
    dbg::DebugPrint("InsertPatternPageInJob: Invalid parameter\n");
    return FALSE;
  }
  static const char* const kFailLines[] = {
      "DoAlignHeadJob(): SendToParseBuffer fail 1\n", "DoAlignHeadJob(): SendToParseBuffer fail 2\n",
      "DoAlignHeadJob(): SendToParseBuffer fail 3\n", "DoAlignHeadJob(): SendToParseBuffer fail 4\n"};
  static_assert(std::size(kFailLines) == std::size(kPieces));
  std::uint8_t data[pattern::kJobBytes];
  pattern::JobData(pattern, data);
  BOOL ok = TRUE;
  for (std::size_t i = 0; i < std::size(kPieces) && ok; ++i) {
    std::uint32_t taken = 0;
    if (!SendToParseBuffer(static_cast<::CPort*>(job->pPort), data + kPieces[i].offset, kPieces[i].size, &taken,
                           dvrec::kBufSpooler)) {
      dbg::DebugPrint("%s", kFailLines[i]);
      ok = FALSE;
    }
  }
  WaitPrinterReady(&job->DataRec);
  PageInfo* info = JobDataMapping();
  if (info != nullptr) {
    ClearPageInfoFlags(info, pageinfo::PI_ACTIVE);
    if (InterlockedExchange(reinterpret_cast<volatile LONG*>(&info->dwCancel), 0) == 1) ok = FALSE;
  }
  job->parse.buffers[0].held = 0;
  job->parse.buffers[1].held = 0;
  return ok;
}

BOOL IsAlignmentChartPrinted(DVDATAREC* record) {
  BYTE s[reply::kReplyBytes];
  for (int read = 0; read < kChartReads; ++read) {
    if (read > 0) clk::Sleep(kChartReadPauseMs);
    if (!ReadStatus(record, s, "IsAlignmentChartPrinted: GetStatus fail\n")) return FALSE;
    if (s[status::kScan] & status::kChartPrinted) return TRUE;
  }
  return FALSE;
}

BOOL ScanAlignmentChart(DVDATAREC* record, DWORD mode) {
  if (mode == kScanStop) return SendPacket(record, status::PanelCancelPacket());
  if (mode != kScanStart) return TRUE;
  if (!SendPacket(record, status::ScanStartPacket())) return FALSE;
  BYTE s[reply::kReplyBytes];
  for (int read = 0; read < kScanReads; ++read) {
    clk::Sleep(kScanReadPauseMs);
    if (!ReadStatus(record, s, "ScanAlignmentChart: GetStatus fail\n")) return FALSE;
    if (s[status::kScan] & status::kScanRunning) return TRUE;
  }
  return FALSE;
}

}  // namespace langmon
