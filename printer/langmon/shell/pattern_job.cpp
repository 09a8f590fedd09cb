// A pattern fed into a running job, and the alignment chart's scan.
#include <windows.h>
#include <winspool.h>

#include <iterator>

#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/core/pattern_table.h"
#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/core/status_protocol.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/shell/pattern_spool.h"
#include "printer/devlib/shell/status.h"
#include "printer/langmon/shell/maintenance_entry.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/parse_entry.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/clock.h"
#include "shared/debug_print.h"

namespace langmon {
namespace {

constexpr int kScanReads = 5;
constexpr DWORD kScanReadPauseMs = 1000;

BOOL ReadStatus(DVDATAREC* record, BYTE* status, const char* failLine) {
  BOOL alertHandled = TRUE;
  if (GetStatus(record, status, static_cast<DWORD>(reply::kReplyBytes), &alertHandled)) return TRUE;
  dbg::DebugPrint("%s", failLine);
  return FALSE;
}

BOOL SendPanel(DVDATAREC* record, proto::Panel command) {
  if (proto::SendPanel(record, command, LibraryHost())) return TRUE;
  dbg::DebugPrint("ScanAlignmentChart: WriteOut fail\n");
  return FALSE;
}

}  // namespace

BOOL InsertPatternPageInJob(COneJob* job, DWORD pattern) {
  if (job == nullptr || pattern < pattern::kNozzleCheck || pattern > pattern::kAlignment) {
    dbg::DebugPrint("InsertPatternPageInJob: Invalid parameter\n");
    return FALSE;
  }
  static const char* const kFailLines[] = {
      "DoAlignHeadJob(): SendToParseBuffer fail 1\n", "DoAlignHeadJob(): SendToParseBuffer fail 2\n",
      "DoAlignHeadJob(): SendToParseBuffer fail 3\n", "DoAlignHeadJob(): SendToParseBuffer fail 4\n"};
  static_assert(std::size(kFailLines) == std::size(kJobPieces));
  std::uint8_t data[pattern::kJobBytes];
  pattern::JobData(pattern, data);
  BOOL ok = TRUE;
  for (std::size_t i = 0; i < std::size(kJobPieces) && ok; ++i) {
    std::uint32_t taken = 0;
    if (!SendToParseBuffer(static_cast<::CPort*>(job->pPort), data + kJobPieces[i].offset, kJobPieces[i].size, &taken,
                           dvrec::kBufSpooler)) {
      dbg::DebugPrint("%s", kFailLines[i]);
      ok = FALSE;
    }
  }
  // This runs on the maintenance's thread, beside the job's status thread.
  // A pattern that did not play was stopped by an answer the user gave
  // already (the port's ready check, an alert) or by a lost device: a ready
  // check now would ask about the same stop a second time.
  job->WaitStatusIdle();
  if (ok && !job->WaitDeviceReady()) ok = FALSE;
  PageInfo* info = JobDataMapping();
  if (info != nullptr) {
    ClearPageInfoFlags(info, pageinfo::PI_ACTIVE);
    if (InterlockedExchange(reinterpret_cast<volatile LONG*>(&info->dwCancel), 0) == 1) ok = FALSE;
  }
  job->parse.buffers[0].held = 0;
  job->parse.buffers[1].held = 0;
  return ok;
}

BOOL ScanAlignmentChart(DVDATAREC* record, DWORD mode) {
  if (mode == kScanStop) return SendPanel(record, proto::Panel::kCancel);
  if (mode != kScanStart) return TRUE;
  if (!SendPanel(record, proto::Panel::kScan)) return FALSE;
  BYTE s[reply::kReplyBytes];
  for (int read = 0; read < kScanReads; ++read) {
    clk::Sleep(kScanReadPauseMs);
    if (!ReadStatus(record, s, "ScanAlignmentChart: GetStatus fail\n")) return FALSE;
    if (s[status::kScan] & status::kScanRunning) return TRUE;
  }
  return FALSE;
}

}  // namespace langmon
