// GetJobInfo: GetJob asked for the size, then for the record.
#include "printer/status/jobwatch/shell/job_info.h"

#include <winspool.h>

#include "shared/debug_print.h"
#include "shared/memory.h"

namespace jobwatch {

BYTE* GetJobInfo(HANDLE printer, DWORD jobId, DWORD level) {
  if (level != 1) {
    dbg::DebugPrint("GetJobInfo: level not supported, level %d\n", static_cast<int>(level));
    return nullptr;
  }
  DWORD needed = 0;
  // This call has no buffer and is expected to fail while filling in the size, so only an invalid
  // handle ends it here; other failures go on to the size check.
  if (!GetJobW(printer, jobId, level, nullptr, 0, &needed) && GetLastError() == ERROR_INVALID_HANDLE) {
    dbg::DebugPrint("GetJobInfo: GetJob fail, maybe the printer handle is invalid\n");
    return nullptr;
  }
  if (needed == 0) {
    dbg::DebugPrint("GetJobInfo: GetJob returned an invalid buffer size\n");
    return nullptr;
  }
  // The size covers the structure and the strings it points to, so one free releases both.
  auto* info = static_cast<BYTE*>(mem::SmallAlloc(needed));
  if (info == nullptr) return nullptr;
  // The job can end or change between the two calls, so the second may still fail.
  if (!GetJobW(printer, jobId, level, info, needed, &needed)) {
    dbg::DebugPrint("GetJobInfo: GetJob fail, no job info returned\n");
    mem::SmallFree(info);
    return nullptr;
  }
  return info;
}

}  // namespace jobwatch
