// The queries on spool pages and the layout of every page of a job.
#include "printer/pagelayout/core/queries.h"

#include <cstring>

#include "printer/pagelayout/core/fit_to_page.h"
#include "printer/pagelayout/core/page_layout.h"

namespace pagelayout {
namespace {

// Answers each query through a SpoolPageReader built for that call and hands results out through
// Put, which lets a caller pass null for values it does not want. PrintFuncPara does the most: it
// counts, checks the capacity, then lays out the document pages in order, since paper runs and
// carried settings depend on the pages before. When fit to page is on, the finished records go to
// FitPageToPaper, whose result becomes the answer.
template <typename T>
void Put(T* out, T value) {
  if (out) *out = value;
}

bool FirstPage(SpoolPageSource& source, QUINCEDEVMODE* dm) {
  return SpoolPageReader(source).ReadPageDevMode(1, dm);
}

}  // namespace

std::uint32_t MaxPageNum(SpoolPageSource& source) {
  return RecordCount(SpoolPageReader(source).GetNupPoster());
}

void FitToPageJudge(SpoolPageSource& source, std::int32_t* fit, std::int32_t* fit_x_and_y) {
  QUINCEDEVMODE dm{};
  // An unreadable page and a clear bit end the same way, with zeros written to both outputs.
  bool on = FirstPage(source, &dm) && (dm.dmPrivate.dmPrivateFields & devmode::kBitFitToPage);
  Put(fit, on ? dm.dmPrivate.dmFitToPage : 0);
  Put(fit_x_and_y, on ? dm.dmPrivate.dmFitToPageXAndY : 0);
}

void PageDevMode(SpoolPageSource& source, std::uint8_t* buffer, std::uint32_t page) {
  if (buffer == nullptr || page == 0) return;
  QUINCEDEVMODE dm;
  // The buffer is input as well as output: when the page cannot be read, dmYResolution is still
  // adjusted from the dmPrintQuality the caller passed in.
  std::memcpy(&dm, buffer, sizeof dm);
  SpoolPageReader(source).ReadPageDevMode(page, &dm);  // unreadable: the buffer as it was
  std::int16_t quality = dm.dmPublic.dmPrintQuality;
  if (quality == -1) dm.dmPublic.dmYResolution = 300;
  if (quality >= -4 && quality <= -2) dm.dmPublic.dmYResolution = 600;
  std::memcpy(buffer, &dm, sizeof dm);
}

void WMAndBGJudge(SpoolPageSource& source, std::int32_t* watermark, std::int32_t* background,
                  std::int32_t* watermark_index, std::int32_t* background_index) {
  QUINCEDEVMODE dm{};
  bool read = FirstPage(source, &dm);
  std::uint32_t bits = read ? dm.dmPrivate.dmPrivateFields : 0;
  bool wm = bits & devmode::kBitWaterMark, bg = bits & devmode::kBitBackGround;
  Put(watermark, wm ? dm.dmPrivate.dmWaterMark : 0);
  Put(watermark_index, wm ? dm.dmPrivate.dmWaterMarkIndex : 0);
  Put(background, bg ? dm.dmPrivate.dmBackGround : 0);
  Put(background_index, bg ? dm.dmPrivate.dmBackGroundIndex : 0);
}

void SrcAndDstNum(SpoolPageSource& source, std::uint32_t* source_pages, std::uint32_t* sheets) {
  SourceAndSheets counts = SpoolPageReader(source).CountSrcAndDst();
  Put(source_pages, counts.sourcePages);
  Put(sheets, counts.sheets);
}

void PaperSizeFlag(SpoolPageSource& source, std::uint32_t count, std::uint32_t* flags, std::int32_t* uniform) {
  SpoolPageReader(source).CheckPaperAndOrientation(count, flags, uniform);
}

bool PrintFuncPara(SpoolPageSource& source, emfspool::ByteSource* file, PageLayoutRecord* records,
                   std::uint32_t capacity, std::uint32_t* pages, std::uint32_t* sheets) {
  SpoolPageReader reader(source);
  SourceAndSheets counts = reader.CountSrcAndDst();
  // Both counts go out before the capacity check, so a refused call still reports them.
  Put(pages, counts.sourcePages);
  Put(sheets, counts.sheets);

  QUINCEDEVMODE dm{};
  JobPages job = reader.GetNupPoster(&dm);
  std::uint64_t tiles = job.posterTiles ? job.posterTiles : 1;
  // Checked before the first record is written. Two pages with a poster side of 3 need 18 records,
  // and a capacity of exactly 18 passes.
  if (static_cast<std::uint64_t>(job.documentPages) * tiles > capacity) return false;
  if (job.documentPages > 0 && records == nullptr) return false;

  // Fit to page is decided here from spool page 1, before the loop reuses dm for the document
  // pages.
  bool fit = FitToPageOn(dm);
  JobLayout layout{job.posterSide, !fit};
  std::int16_t previous_paper = 0;
  std::uint32_t run_start = 0;
  std::int32_t overlap = 0;
  for (std::uint32_t i = 1; i <= job.documentPages; ++i) {
    reader.ReadPageDevMode(job.firstDocumentPage + i - 1, &dm);  // unreadable: the page before's
    // Gives 118 pixels at 600 dpi and 59 at 300. FitPageToPaper receives the value of the last
    // page, or 0 without a poster.
    if (job.posterSide > 0) overlap = static_cast<std::int32_t>(Px(50, dm.dmPublic.dmPrintQuality == -1 ? 300 : 600));
    // Each page owns a block of records: with nine tiles, page 2 starts at index 9.
    ComputePageLayout(dm, layout, reader.layout(), records + (i - 1) * tiles, i, previous_paper, run_start);
    std::int16_t paper = dm.dmPublic.dmPaperSize;
    // A paper change is only known one page late, so this reaches back to the page before. For
    // papers 9, 9, 70 it happens at i = 3 and changes the record of page 2. A nonzero
    // previous_paper means i is at least 2, which keeps the index in range.
    if (previous_paper != 0 && previous_paper != paper) records[(i - 2) * tiles].pagesPerSheet = 1;
    previous_paper = paper;
  }
  if (!fit) return true;
  return FitPageToPaper(file, {job.documentPages, job.background, records, job.posterSide, overlap});
}

}  // namespace pagelayout
