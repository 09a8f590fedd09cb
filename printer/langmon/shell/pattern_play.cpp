// A PATN record played: the pattern file chosen by the cartridges, the
// job's settings and shared record set for one short page, the file sent
// through the replay buffer, and played again after a jam.
#include <zlib.h>

#include <cwchar>

#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/core/pattern_table.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/langmon/shell/maintenance_entry.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/page_copy.h"
#include "printer/langmon/shell/parse_entry.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/command_packet.h"
#include "shared/debug_print.h"
#include "shared/win/message_box.h"

namespace langmon {
namespace {

constexpr short kPatternPaperLength = 2700;  // 0.1 mm
constexpr short kPatternQuality = -2;

// The page counts of one play; the light inks add none.
void SetPatternDots(COneJob* job, const pattern::Choice& choice) {
  for (int i = 0; i < 6; ++i) job->dwPageDots[i] = i < 4 ? choice.dots[i] : 0;
}

void SetOnePageTotal(COneJob* job, PageInfo* info) {
  if (info != nullptr) {
    info->dwTotalPages = 1;
    SetPageInfoFlags(info, pageinfo::PI_TOTAL_KNOWN);
  }
  job->dwJobFlags |= JB_TOTALPAGES;
}

// After a jam or a wrong size: the device gets the end of the job and the
// shared record starts the page afresh.
BOOL PrepareReplay(COneJob* job, PageInfo* info, std::uint32_t pattern) {
  job->DataRec.dwReplayPage = 0;
  const cmdpkt::CommandPacket end = cmdpkt::MakePacket(cmdpkt::CMD_END_JOB);
  if (!static_cast<CPort*>(job->pPort)->Write(end.bytes, sizeof end.bytes)) {
    dbg::DebugPrint("ParseTag: WriteDown fail\n");
    return FALSE;
  }
  if (info != nullptr) {
    SetPageInfoFlags(info, pageinfo::PI_UPDATING);
    info->dwCurPage = 0;
    info->dwRowsDone = 0;
    info->dwStatus = pageinfo::kStatusNoError;
    ClearPageInfoFlags(info, pageinfo::PI_ERROR | pageinfo::PI_UPDATING);
  }
  if (pattern == pattern::kAlignment) SetOnePageTotal(job, info);
  return TRUE;
}

}  // namespace

int PlayPatternRecord(COneJob* job, std::uint32_t number) {
  pattern::Choice choice = {};
  const pattern::Outcome outcome = pattern::Choose(number, job->DataRec.bLeftCart, job->DataRec.bRightCart, &choice);
  if (outcome == pattern::Outcome::kUnknownPattern) {
    dbg::DebugPrint("ParseTag: Unknown pattern\n");
    return FALSE;
  }
  if (outcome != pattern::Outcome::kChosen) {
    dbg::DebugPrint("%s", pattern::FailureLine(number, outcome));
    if (number == pattern::kNozzleCheck) dbg::DebugPrint("ParseTag: CheckNozzle fail\n");
    if (number == pattern::kCleaning) dbg::DebugPrint("ParseTag: CleanNozzle fail\n");
    return FALSE;
  }
  SetPatternDots(job, choice);
  job->pdm->dmPublic.dmCopies = 1;
  job->pdm->dmPublic.dmPaperLength = kPatternPaperLength;
  job->pdm->dmPublic.dmPrintQuality = kPatternQuality;
  job->InitPageInfo(number == pattern::kAlignment ? TRUE : FALSE);
  PageInfo* info = JobDataMapping();
  SetOnePageTotal(job, info);
  wchar_t file[32] = {};
  for (int i = 0; choice.file[i] != '\0' && i < 31; ++i) file[i] = static_cast<wchar_t>(choice.file[i]);
  const std::wstring path = DriverFolderFile(file);
  for (;;) {
    if (!PlayPatternPage(static_cast<CPort*>(job->pPort), path.c_str())) {
      dbg::DebugPrint("ParseTag: PlayPatternPage fail\n");
      return FALSE;
    }
    UpdatePageDotCounts(job);
    if (job->DataRec.dwReplayPage == 0) return TRUE;
    if (!PrepareReplay(job, info, number)) return FALSE;
  }
}

BOOL PlayPatternPage(CPort* port, const wchar_t* path) {
  COneJob* job = port != nullptr ? port->Job() : nullptr;
  if (job == nullptr || path == nullptr || *path == L'\0') {
    dbg::DebugPrint("PlayPatternPage: Invalid parameter\n");
    return FALSE;
  }
  char ansi[MAX_PATH * 2];
  if (WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, sizeof ansi, nullptr, nullptr) == 0) {
    dbg::DebugPrint("PlayPatternPage: WideCharToMultiByte fail\n");
    return FALSE;
  }
  gzFile file = gzopen(ansi, "rb");
  if (file == nullptr) {
    dbg::DebugPrint("PrintPatternFile: gzopen fail\n");
    wchar_t text[MAX_PATH + 64];
    std::swprintf(text, sizeof text / sizeof text[0], L"Fail to open pattern file, file path %ls\n", path);
    qwin::MessageBoxSeamW(nullptr, text, nullptr, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  // A page copy of the job stays where it was.
  void* pageCopy = job->hCopyFile;
  job->hCopyFile = file;
  const BOOL ok = WriteFileOut(job);
  job->hCopyFile = pageCopy;
  gzclose(file);
  return ok;
}

}  // namespace langmon
