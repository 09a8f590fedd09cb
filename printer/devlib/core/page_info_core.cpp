// The shared job record's job start, status code and safe name reader.
#include "printer/devlib/core/page_info_core.h"

#include <cstring>

#include "printer/devlib/core/message_ids.h"
#include "printer/devlib/core/wide_text.h"
#include "shared/debug_print.h"

namespace langmon {

// Fills and updates the job record that is shared between processes. InitPageInfo comes first: it
// wipes the record, attaches it to the device record and writes the job's fixed data. Afterwards
// the publishing functions change status, job id and flags with atomic operations, ordered so that
// a reader who sees a flag also sees the values behind it. EndedJobStatus reads the outcome back
// from both records, and ReadPageInfoName copies a name out without relying on its terminator.
std::uint32_t PaperRows(std::int32_t paperLength) {
  if (paperLength <= 0) return 0;
  // Adding 127, half of 254, rounds to the nearest row: 2970 (A4) is 14031.496 rows and gives
  // 14031. The product is formed in 64 bits because large lengths would overflow 32.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(paperLength) * 1200 + 127) / 254);
}

bool InitPageInfo(PageInfo* mapping, DVDATAREC* record, const JobStart& start) {
  if (mapping == nullptr) {
    dbg::DebugPrint("InitPageInfo: pPageInfo is NULL\n");
    return false;
  }
  // A null device record is accepted; the shared record is then filled without being attached.
  if (record != nullptr) record->pPageInfo = mapping;
  // Clears what the previous job left, its cancel request included, so it must run before the
  // writes below.
  std::memset(mapping, 0, sizeof *mapping);
  CopyWideCut(start.printerName, mapping->szPrinterName, pageinfo::kNameChars);
  CopyWideCut(start.portName, mapping->szPortName, pageinfo::kNameChars);
  mapping->dwJobId = start.jobId;
  // A zero or negative count becomes 0 instead of wrapping to a huge unsigned number.
  mapping->dwCopies = start.copies > 0 ? static_cast<std::uint32_t>(start.copies) : 0;
  mapping->dwPaperLength = PaperRows(start.paperLength);
  std::uint32_t flags = pageinfo::PI_ACTIVE;
  if (start.alignmentJob) flags |= pageinfo::PI_ALIGNMENT;
  if (start.printQuality == -1) flags |= pageinfo::PI_DRAFT;
  mapping->dwFlags = flags;
  mapping->dwStatus = pageinfo::kStatusNoError;
  return true;
}

bool UpdateErrorString(DVDATAREC* record, std::uint32_t status) {
  if (record == nullptr) {
    dbg::DebugPrint("UpdateErrorString: lpDataRec is NULL\n");
    return false;
  }
  PageInfo* info = record->pPageInfo;
  if (info == nullptr) {
    dbg::DebugPrint("UpdateErrorString: pPageInfo is NULL\n");
    return false;
  }
  // The status goes in before the error flag is raised, so a reader that sees the flag newly set
  // finds the message already there.
  __atomic_store_n(&info->dwStatus, status, __ATOMIC_RELEASE);
  if (status == pageinfo::kStatusNoError)
    ClearPageInfoFlags(info, pageinfo::PI_ERROR);
  else
    SetPageInfoFlags(info, pageinfo::PI_ERROR);
  return true;
}

void PublishJobStarted(PageInfo* info, std::uint32_t jobId) {
  if (info == nullptr) return;
  // The updating flag goes up before the first change and comes down after the last, marking the
  // time in which status and job id may not match.
  SetPageInfoFlags(info, pageinfo::PI_UPDATING);
  ClearPageInfoFlags(info, pageinfo::PI_ENDED | pageinfo::PI_ERROR);
  __atomic_store_n(&info->dwStatus, pageinfo::kStatusNoError, __ATOMIC_RELEASE);
  __atomic_store_n(&info->dwJobId, jobId, __ATOMIC_RELEASE);
  ClearPageInfoFlags(info, pageinfo::PI_UPDATING);
}

void PublishJobEnded(PageInfo* info, std::uint32_t jobId, std::uint32_t status) {
  if (info == nullptr) return;
  SetPageInfoFlags(info, pageinfo::PI_UPDATING);
  __atomic_store_n(&info->dwStatus, status, __ATOMIC_RELEASE);
  __atomic_store_n(&info->dwJobId, jobId, __ATOMIC_RELEASE);
  // One atomic step sets both bits, so the ended flag never appears ahead of the error flag that
  // belongs to it.
  SetPageInfoFlags(info, pageinfo::PI_ENDED | (status != pageinfo::kStatusNoError ? pageinfo::PI_ERROR : 0u));
  ClearPageInfoFlags(info, pageinfo::PI_UPDATING);
}

std::uint32_t EndedJobStatus(const DVDATAREC* record) {
  if (record == nullptr) return pageinfo::kStatusNoError;
  // Losing the device outranks a cancel request, which in turn outranks the stored status.
  if (record->dwOffline != 0) return msgid::kOffline;
  if (record->pPageInfo == nullptr) return pageinfo::kStatusNoError;
  if (__atomic_load_n(&record->pPageInfo->dwCancel, __ATOMIC_ACQUIRE) != 0) return msgid::kCancelling;
  return __atomic_load_n(&record->pPageInfo->dwStatus, __ATOMIC_ACQUIRE);
}

void SetPageInfoFlags(PageInfo* info, std::uint32_t bits) { __atomic_fetch_or(&info->dwFlags, bits, __ATOMIC_ACQ_REL); }

void ClearPageInfoFlags(PageInfo* info, std::uint32_t bits) {
  __atomic_fetch_and(&info->dwFlags, ~bits, __ATOMIC_ACQ_REL);
}

std::size_t ReadPageInfoName(const volatile dvrec::WideChar* field, dvrec::WideChar (&out)[kPageInfoNameBuffer]) {
  std::size_t n = 0;
  // Each unit is read once: the writer may change the field meanwhile.
  for (; n < pageinfo::kNameChars; ++n) {
    const dvrec::WideChar c = field[n];
    if (c == 0) break;
    out[n] = c;
  }
  // n is at most kNameChars, the last index of `out`, so the terminator fits even when the field
  // holds no zero.
  out[n] = 0;
  return n;
}

}  // namespace langmon
