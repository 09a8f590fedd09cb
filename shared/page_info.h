// The shared job record PageInfo in the file mapping TX6200_JOBDATA: the
// language monitor publishes the job's progress and error state in it, the
// job status window writes the user's cancel request, colorpipe reads that
// request. Pointer-free: the same 556 bytes in every process and build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/dvdatarec.h"

namespace pageinfo {

// In the global namespace: the spooler's objects are in another logon
// session than the user's programs under fast user switching.
constexpr const char* kMappingName = "Global\\TX6200_JOBDATA";
constexpr const wchar_t* kMappingNameW = L"Global\\TX6200_JOBDATA";
constexpr std::size_t kNameChars = 128;

// dwFlags.
constexpr std::uint32_t PI_TOTAL_KNOWN = 0x1;
constexpr std::uint32_t PI_DRAFT = 0x4;       // dmPrintQuality -1
constexpr std::uint32_t PI_ALIGNMENT = 0x8;   // alignment pattern job
constexpr std::uint32_t PI_ACTIVE = 0x10;     // a job is active
constexpr std::uint32_t PI_UPDATING = 0x20;   // counters unstable while set
constexpr std::uint32_t PI_COLLATED = 0x40;
constexpr std::uint32_t PI_ERROR = 0x80;      // an error is pending
// The monitor ended the job itself before the printer finished it; dwStatus
// then holds the message the user was shown about it, or kStatusNoError.
constexpr std::uint32_t PI_ENDED = 0x100;

// dwStatus when no error or warning is shown.
constexpr std::uint32_t kStatusNoError = 0x10000;

}  // namespace pageinfo

struct PageInfo {
  dvrec::WideChar szPrinterName[pageinfo::kNameChars];
  dvrec::WideChar szPortName[pageinfo::kNameChars];
  std::uint32_t dwJobId;
  std::uint32_t dwCopies;
  std::uint32_t dwTotalPages;   // 0 while unknown
  std::uint32_t dwCurPage;      // from 1
  std::uint32_t dwCurCopy;      // from 1
  std::uint32_t dwPaperLength;  // page length in 1200-dpi rows
  std::uint32_t dwRowsDone;
  std::uint32_t dwFlags;        // pageinfo::PI_*
  std::uint32_t dwReserved;     // always 0
  std::uint32_t dwCancel;       // 1 = cancel requested (written by another process)
  std::uint32_t dwStatus;       // kStatusNoError or the message id shown
};

static_assert(offsetof(PageInfo, szPortName) == 256);
static_assert(offsetof(PageInfo, dwJobId) == 512);
static_assert(offsetof(PageInfo, dwCopies) == 516);
static_assert(offsetof(PageInfo, dwTotalPages) == 520);
static_assert(offsetof(PageInfo, dwCurPage) == 524);
static_assert(offsetof(PageInfo, dwCurCopy) == 528);
static_assert(offsetof(PageInfo, dwPaperLength) == 532);
static_assert(offsetof(PageInfo, dwRowsDone) == 536);
static_assert(offsetof(PageInfo, dwFlags) == 540);
static_assert(offsetof(PageInfo, dwCancel) == 548);
static_assert(offsetof(PageInfo, dwStatus) == 552);
static_assert(sizeof(PageInfo) == 556);
