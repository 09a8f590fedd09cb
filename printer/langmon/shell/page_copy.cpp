// Page copies: gzip files in a folder made new for the job under the
// temporary directory, created unshared and read back through the handle
// kept open; their replay through the parser; the page's ink dot counts.
#include "printer/langmon/shell/page_copy.h"

#include <fcntl.h>
#include <io.h>
#include <zlib.h>

#include <cstdio>
#include <string>

#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/shell/admin_printer.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/shell/status.h"
#include "printer/langmon/core/page_dots.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/parse_entry.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/swath_state.h"

namespace langmon {
namespace {

// Keeps the bytes sent for the current page in a gzip file, so that the page can be printed again
// for further copies or after a jam. OpenPageCopy starts the file, WriteToFile appends to it,
// ReopenPageCopy turns it round for reading, and ReplayOnePage feeds it through the parser between
// the job's StartPage and EndPage. hCopyHandle keeps the file alive across those steps, while
// hCopyFile is the gzip stream over it. JB_NOCOPYFILE switches saving and replay off. The dot
// counting adds a printed page's ink dots to the job's running count and the printer's stored
// totals.
constexpr DWORD kDiskFullDialog = 0x190000;
constexpr int kResumeNoDiskSpace = 13;
constexpr DWORD kReplayBlock = 256 * 1024;

PageCopyWriteFn g_write = nullptr;

// Gives 0 for a full disk because gzwrite also reports an error as 0, so WriteToFile handles both
// on one path.
int CopyWrite(gzFile f, const BYTE* data, unsigned size) {
  if (g_write && g_write(data, size) == 0) return 0;  // a full disk
  return gzwrite(f, data, size);
}

// The job's folder: <temp>\lmcopy-<process>-<job>-<n>, always a new one.
bool EnsureFolder(COneJob* job) {
  if (job->copyFolder[0]) return true;
  wchar_t temp[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  // The 40 characters held back cover the longest suffix: 7 for "lmcopy-", three numbers of up to
  // 10 digits and two dashes make 39, plus the terminator. A temporary path of 219 characters thus
  // grows to 258 and still fits.
  if (n == 0 || n >= MAX_PATH - 40) wcscpy(temp, L"C:\\");
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    wchar_t path[MAX_PATH];
    swprintf(path, MAX_PATH, L"%lslmcopy-%lu-%lu-%lu", temp, GetCurrentProcessId(),
             static_cast<unsigned long>(job->dwJobId), static_cast<unsigned long>(GetTickCount() + attempt));
    if (CreateDirectoryW(path, nullptr)) {
      wcscpy(job->copyFolder, path);
      return true;
    }
    // Only a name clash is worth another try, since the attempt number added to the tick count
    // changes the name.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  dbg::DebugPrint("OpenPageCopy: CreateDirectory fail, error %lu\n", GetLastError());
  return false;
}

// A gzip stream over a duplicate of the copy's handle, from its start.
gzFile OpenStream(HANDLE file, const char* mode, int flags) {
  HANDLE dup = nullptr;
  // Duplicated handles share one file position, so rewinding the original also sets where the new
  // stream begins.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &dup, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(dup), flags | _O_BINARY);
  if (fd < 0) {
    // The descriptor owns the duplicate only once _open_osfhandle has succeeded; until then it is
    // closed as a handle, afterwards through _close or gzclose.
    CloseHandle(dup);
    return nullptr;
  }
  gzFile f = gzdopen(fd, mode);
  if (f == nullptr) _close(fd);
  return f;
}

}  // namespace

void SetPageCopyWriteSeam(PageCopyWriteFn fn) { g_write = fn; }

void ClosePageCopy(COneJob* job) {
  // The stream goes first: gzclose flushes into the file and drops the duplicate, leaving
  // hCopyHandle as the last handle. Both fields end null, so a second call does nothing.
  if (job->hCopyFile) gzclose(static_cast<gzFile>(job->hCopyFile));
  job->hCopyFile = nullptr;
  if (job->hCopyHandle) CloseHandle(job->hCopyHandle);  // deletes the file
  job->hCopyHandle = nullptr;
}

void ReleasePageCopies(COneJob* job) {
  // The folder can be removed only when empty, so the copy's file has to go first.
  ClosePageCopy(job);
  if (job->copyFolder[0] && !RemoveDirectoryW(job->copyFolder))
    dbg::DebugPrint("ReleasePageCopies: RemoveDirectory fail, error %lu\n", GetLastError());
  job->copyFolder[0] = 0;
}

BOOL OpenPageCopy(COneJob* job, DWORD page) {
  // The previous page's file must be gone before CREATE_NEW below, because page numbers start
  // again at 1 for each collated copy.
  ClosePageCopy(job);
  if (!EnsureFolder(job)) return FALSE;
  const std::string name = dots::PageCopyName(page);
  const std::wstring path = std::wstring(job->copyFolder) + L"\\" + std::wstring(name.begin(), name.end());
  job->hCopyHandle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (job->hCopyHandle == INVALID_HANDLE_VALUE) {
    // The other functions test this field against null, which INVALID_HANDLE_VALUE would pass as
    // an open file.
    job->hCopyHandle = nullptr;
    dbg::DebugPrint("OpenPageCopy: CreateFile fail, error %lu\n", GetLastError());
    return FALSE;
  }
  // Run-length matching only: the swath data is compressed already, and
  // deflate's search costs more than the page's whole walk for no smaller
  // a file.
  job->hCopyFile = OpenStream(job->hCopyHandle, "wb1R", _O_WRONLY);
  return job->hCopyFile != nullptr;
}

BOOL ReopenPageCopy(COneJob* job) {
  if (job->hCopyFile == nullptr || job->hCopyHandle == nullptr) return TRUE;  // no copies (disk full)
  // Closing writes out what zlib still buffers and the gzip trailer; the file itself survives
  // through hCopyHandle.
  const int rc = gzclose(static_cast<gzFile>(job->hCopyFile));
  job->hCopyFile = nullptr;
  if (rc != Z_OK) {
    dbg::DebugPrint("ReopenPageCopy: gzclose fail, %d\n", rc);
    return FALSE;
  }
  job->hCopyFile = OpenStream(job->hCopyHandle, "rb", _O_RDONLY);
  if (job->hCopyFile == nullptr) dbg::DebugPrint("ReopenPageCopy: gzdopen fail\n");
  return job->hCopyFile != nullptr;
}

BOOL WriteToFile(COneJob* job, const BYTE* data, DWORD size) {
  if (job->dwJobFlags & JB_NOCOPYFILE) return TRUE;
  gzFile f = static_cast<gzFile>(job->hCopyFile);
  DWORD done = 0;
  while (done < size) {
    const int n = CopyWrite(f, data + done, size - done);
    if (n > 0) {
      done += static_cast<DWORD>(n);
      continue;
    }
    dbg::DebugPrint("WriteToFile: gzwrite fail\n");
    gzclearerr(f);
    // Collated copies arrive as further passes of the document, so such a job can go on without
    // saved pages. An uncollated job needs the file for its further copies and is not let off
    // here.
    const bool collated = job->pdm->dmPublic.dmCollate != 0;
    job->DataRec.dwResumeNoCopy = collated ? 1 : 0;
    // Answer 1 gives up; an answer not handled below goes round the loop and tries again from the
    // same offset.
    const int answer = WaitForDialog(kDiskFullDialog, &job->DataRec, 0xFFFFFFFFu);
    if (answer == 1) return FALSE;
    if (answer == kResumeNoDiskSpace) {
      if (collated) {
        job->dwJobFlags |= JB_NOCOPYFILE;
        return TRUE;
      }
      dbg::DebugPrint("WriteToFile: RESUME_NO_DISK_SPACE is invalid\n");
    }
  }
  return TRUE;
}

BOOL WriteFileOut(COneJob* job) {
  gzFile f = static_cast<gzFile>(job->hCopyFile);
  if (f == nullptr) {
    dbg::DebugPrint("WriteFileOut: COneJob::hCopyFile is NULL\n");
    return FALSE;
  }
  // Starting from the beginning lets one file serve several replays.
  gzrewind(f);
  PageInfo* info = JobDataMapping();
  if (info) {
    SetPageInfoFlags(info, pageinfo::PI_UPDATING);
    info->dwPaperLength = PaperRows(job->pdm->dmPublic.dmPaperLength);
    info->dwRowsDone = 0;
    ClearPageInfoFlags(info, pageinfo::PI_UPDATING);
  }
  auto* block = static_cast<BYTE*>(mem::BigAlloc(kReplayBlock));
  if (block == nullptr) {
    dbg::DebugPrint("WriteFileOut: BIG_MALLOC fail\n");
    return FALSE;
  }
  BOOL ok = TRUE;
  for (;;) {
    if (job->SpoolerAbort()) {
      if (info) InterlockedExchange(reinterpret_cast<volatile LONG*>(&info->dwCancel), 1);
      // A print job stops at once, while other job modes only have the cancel noted and play on to
      // the end.
      if (job->parse.jobMode == kJobModePrint) {
        ok = FALSE;
        break;
      }
    }
    const int n = gzread(f, block, kReplayBlock);
    if (n < 0) {
      dbg::DebugPrint("WriteFileOut: gzread fail\n");
      ok = FALSE;
      break;
    }
    if (n == 0) break;
    std::uint32_t taken = 0;
    if (!SendToParseBuffer(static_cast<::CPort*>(job->pPort), block, static_cast<std::uint32_t>(n), &taken, dvrec::kBufReplay)) {
      dbg::DebugPrint("WriteFileOut: SendToParseBuffer fail\n");
      ok = FALSE;
      break;
    }
    // The parser must take the whole block, as the next gzread moves past it and a rest would be
    // lost.
    if (taken != static_cast<std::uint32_t>(n)) {
      dbg::DebugPrint("WriteFileOut: SendToParseBuffer fail, size not match\n");
      ok = FALSE;
      break;
    }
  }
  mem::BigFree(block);
  return ok;
}

// With afterJam set, the page replaces a spoiled one, so the error is cleared and the copy number
// stays; otherwise it counts as the next copy. Without page copies it reports success and prints
// nothing.
BOOL ReplayOnePage(COneJob* job, BOOL afterJam) {
  job->dwMaintenanceSeen = 0;
  if (job->dwJobFlags & JB_NOCOPYFILE) return TRUE;
  PageInfo* info = JobDataMapping();
  for (;;) {
    if (!job->StartPage()) {
      dbg::DebugPrint("ReplayOnePage: StartPage fail\n");
      return FALSE;
    }
    if (info) {
      SetPageInfoFlags(info, pageinfo::PI_UPDATING);
      if (afterJam) {
        info->dwStatus = pageinfo::kStatusNoError;
        ClearPageInfoFlags(info, pageinfo::PI_ERROR);
      } else {
        ++info->dwCurCopy;
      }
      ClearPageInfoFlags(info, pageinfo::PI_UPDATING);
    }
    if (!WriteFileOut(job)) {
      dbg::DebugPrint("ReplayOnePage: WriteFile fail\n");
      return FALSE;
    }
    if (!job->EndPage()) {
      dbg::DebugPrint("ReplayOnePage: EndPage fail\n");
      return FALSE;
    }
    // A jam during the replay asks for the same page again. If copy 2 jams, dwCurCopy went from 1
    // to 2 on the first round and stays 2 on the second, because afterJam is now set.
    if (!job->DataRec.dwReplayPage) break;
    job->DataRec.dwReplayPage = 0;
    if (info) info->dwRowsDone = 0;
    afterJam = TRUE;
  }
  if (info) info->dwRowsDone = info->dwPaperLength;
  return UpdatePageDotCounts(job);
}

BOOL ReplayPendingAtEnd(COneJob* job) {
  const PageInfo* info = JobDataMapping();
  const DWORD blocking = JB_DISCARD | JB_NOCOPYFILE | JB_RNC_STARTDOC | JB_RNC_STARTPAGE;
  if (!job->DataRec.dwReplayPage || (job->dwJobFlags & blocking) || job->hCopyFile == nullptr ||
      job->parse.jobMode != kJobModePrint || (info && info->dwCancel == 1))
    return FALSE;
  // Cleared before the replay, since ReplayOnePage would take a request still standing as a new
  // jam and print the page twice.
  job->DataRec.dwReplayPage = 0;
  // TRUE from here on means that a replay was due and tried, not that it printed.
  if (!job->StartDoc()) return TRUE;
  if (!ReplayOnePage(job, TRUE)) dbg::DebugPrint("ReplayPendingAtEnd: ReplayOnePage fail\n");
  job->EndDoc();
  return TRUE;
}

void CollectPageDotCounts(COneJob* job) {
  const SwathState* swath = job->DataRec.pSwathState;
  // Without swath state the counts of the page before stay in dwPageDots.
  if (swath == nullptr) return;
  dots::CollectPageDotCounts(swath->dwPageDots, job->DataRec.bColorPlanes, job->dwPageDots);
}

BOOL UpdatePageDotCounts(COneJob* job) {
  // Updated before the printer is opened, so the job's own count moves on even when the stored
  // totals cannot be reached.
  job->dwDotsSinceMaintenance =
      dots::DotsSinceMaintenance(job->dwDotsSinceMaintenance, job->dwPageDots, job->dwMaintenanceSeen != 0);
  AdminPrinter printer(&job->DataRec);
  if (printer.get() == nullptr) {
    dbg::DebugPrint("UpdatePageDotCounts: OpenPrinter fail, error %lu\n", GetLastError());
    return FALSE;
  }
  values::DotCounts totals = {};
  GetDotCountsFromReg(printer.get(), totals);
  dots::AddToTotals(totals, job->dwPageDots, job->DataRec.bLeftCart, job->DataRec.bRightCart);
  SetDotCountsToReg(printer.get(), totals);
  return TRUE;
}

}  // namespace langmon
