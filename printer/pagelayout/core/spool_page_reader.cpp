// Spool page settings and the page and sheet counts.
#include "printer/pagelayout/core/spool_page_reader.h"

#include <cmath>
#include <cstring>

#include "printer/pagelayout/core/arith.h"

namespace pagelayout {

// Copies settings records into fixed-size structures and derives the job's counts from them.
// ReadPageDevMode underlies the rest and leaves its output alone on failure; the loops rely on
// that by reusing one record, so an unreadable page takes the values of the page before.
// GetNupPoster reads the job-wide settings from spool page 1, and CountSrcAndDst builds on its
// result to group document pages into sheets.
bool SpoolPageReader::ReadPageDevMode(std::uint32_t page, QUINCEDEVMODE* out) {
  const std::uint8_t* dm = source_.DevModeForPage(page);
  if (dm == nullptr) return false;
  std::uint16_t size = 0, extra = 0;
  std::memcpy(&size, dm + offsetof(QUINCEPUBLIC, dmSize), sizeof size);
  std::memcpy(&extra, dm + offsetof(QUINCEPUBLIC, dmDriverExtra), sizeof extra);
  std::size_t n = static_cast<std::size_t>(size) + extra;
  // A longer record is cut here so the copy cannot run past *out.
  if (n > sizeof(QUINCEDEVMODE)) n = sizeof(QUINCEDEVMODE);
  auto* bytes = reinterpret_cast<std::uint8_t*>(out);
  std::memcpy(bytes, dm, n);
  // Zeroing the tail makes validity bits that a short record does not reach read as clear, so old
  // contents of *out cannot switch a setting on.
  std::memset(bytes + n, 0, sizeof(QUINCEDEVMODE) - n);
  return true;
}

namespace {
bool Bit(const QUINCEDEVMODE& dm, std::uint32_t bit) { return (dm.dmPrivate.dmPrivateFields & bit) != 0; }
}  // namespace

std::int32_t PagesPerSheet(const QUINCEDEVMODE& dm) {
  return Bit(dm, devmode::kBitNup) && dm.dmPrivate.dmNup > 0 ? dm.dmPrivate.dmNup : 0;
}

std::int32_t PosterSide(const QUINCEDEVMODE& dm) {
  return Bit(dm, devmode::kBitPoster) && dm.dmPrivate.dmPoster > 0 ? dm.dmPrivate.dmPoster : 0;
}

bool HasBackgroundPage(const QUINCEDEVMODE& dm) {
  return Bit(dm, devmode::kBitBackGround) && dm.dmPrivate.dmBackGround != 0;
}

float ScalePercent(const QUINCEDEVMODE& dm) {
  float percent;
  static_assert(sizeof percent == sizeof dm.dmPrivate.dmReservedValue);
  // Copies the bits instead of converting the number. The test below also turns zero, infinity,
  // NaN and negative values into 100.
  std::memcpy(&percent, &dm.dmPrivate.dmReservedValue, sizeof percent);
  return std::isnormal(percent) && percent > 0.0f ? percent : 100.0f;
}

bool FitToPageOn(const QUINCEDEVMODE& dm) {
  return Bit(dm, devmode::kBitFitToPage) && devmode::IsBorderlessPaper(dm.dmPublic.dmPaperSize) &&
         dm.dmPrivate.dmFitToPage != 0;
}

JobPages SpoolPageReader::GetNupPoster(QUINCEDEVMODE* first_page) {
  JobPages job;
  std::uint32_t count = source_.PageCount();
  QUINCEDEVMODE first{};
  if (ReadPageDevMode(1, &first)) {
    job.pagesPerSheet = PagesPerSheet(first);
    job.posterSide = PosterSide(first);
    job.posterTiles = static_cast<std::uint64_t>(job.posterSide) * static_cast<std::uint64_t>(job.posterSide);
    job.background = HasBackgroundPage(first);
  }
  std::uint32_t before = job.background ? 2 : 1;
  // The comparison keeps the unsigned subtraction from wrapping. Six spool pages with a background
  // give 4 document pages, starting at spool page 3.
  job.documentPages = count > before ? count - before : 0;
  job.firstDocumentPage = before + 1;
  if (first_page) *first_page = first;
  return job;
}

std::uint32_t RecordCount(const JobPages& job) {
  return SaturateCount(job.documentPages * (job.posterTiles ? job.posterTiles : 1));
}

SourceAndSheets SpoolPageReader::CountSrcAndDst() {
  JobPages job = GetNupPoster();
  SourceAndSheets out;
  out.sourcePages = job.documentPages;
  out.sheets = RecordCount(job);
  // Past this point the count is above 0, so the divisions by per are defined.
  if (job.pagesPerSheet == 0) return out;
  out.pagesPerSheet = static_cast<std::uint32_t>(job.pagesPerSheet);
  std::uint64_t per = out.pagesPerSheet, sheets = 0, run = 0;
  QUINCEDEVMODE dm{};
  std::int16_t paper = 0;
  for (std::uint32_t d = 0; d < job.documentPages; ++d) {
    ReadPageDevMode(job.firstDocumentPage + d, &dm);  // unreadable: the page before's paper
    if (d > 0 && dm.dmPublic.dmPaperSize != paper) {
      // Rounds up, because a paper change ends a sheet even when it is not full. Papers 9, 9, 70,
      // 9, 9 at four per sheet form runs of 2, 1 and 2, hence 3 sheets.
      sheets += (run + per - 1) / per;
      run = 0;
    }
    paper = dm.dmPublic.dmPaperSize;
    ++run;
  }
  // Closes the last run, which no paper change ended; without document pages it adds 0.
  sheets += (run + per - 1) / per;
  out.sheets = SaturateCount(sheets);
  return out;
}

std::uint32_t SpoolPageReader::CheckPaperAndOrientation(std::uint32_t count, std::uint32_t* flags,
                                                        std::int32_t* uniform) {
  // Only the low 16 bits count: 65537 walks one page. With 0 pages neither output is written.
  std::uint32_t pages = count & 0xFFFF;
  QUINCEDEVMODE dm{};
  std::int16_t paper = 0, orientation = 0;
  for (std::uint32_t p = 1; p <= pages; ++p) {
    ReadPageDevMode(p, &dm);  // unreadable: the page before's values
    bool first = p == 1;
    bool paper_changed = first || dm.dmPublic.dmPaperSize != paper;
    if (flags) flags[p - 1] = paper_changed ? 1 : 0;
    // Without flags a paper change does not clear *uniform, so the answer then covers orientation
    // alone.
    if (uniform) {
      if (first) {
        *uniform = 1;
      } else if ((flags && paper_changed) || dm.dmPublic.dmOrientation != orientation) {
        *uniform = 0;
      }
    }
    paper = dm.dmPublic.dmPaperSize;
    orientation = dm.dmPublic.dmOrientation;
  }
  return pages;
}

}  // namespace pagelayout
