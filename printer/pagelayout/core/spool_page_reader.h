// The settings records of an EMF job's spool pages and the counts they imply:
// document pages, pages per sheet, poster tiles, sheets, paper runs.
#pragma once

#include <cstdint>

#include "shared/quince_devmode.h"

namespace pagelayout {

// What the job's GDI spool handle answers: how many pages the spool file has
// (GDI numbers them from 1) and which settings record is in effect for one.
class SpoolPageSource {
 public:
  virtual ~SpoolPageSource() = default;
  virtual std::uint32_t PageCount() = 0;
  // The page's DEVMODE, dmSize + dmDriverExtra bytes long, or null.
  virtual const std::uint8_t* DevModeForPage(std::uint32_t page) = 0;
};

// Settings of one record, each only when its validity bit is set. A count of
// 0 or less counts as off, like a clear bit.
std::int32_t PagesPerSheet(const QUINCEDEVMODE& dm);  // 0 when off
std::int32_t PosterSide(const QUINCEDEVMODE& dm);     // tiles per side, 0 when off
// Spool page 2 holds the job's background: bit 0x2000 and dmBackGround set
// (every new record carries the bit with dmBackGround 0).
bool HasBackgroundPage(const QUINCEDEVMODE& dm);
// The scaling percentage at 264, read as a 32-bit float; a value that is not
// a normal float above 0 counts as 100 (so does a small integer written
// there, which reads as a subnormal).
float ScalePercent(const QUINCEDEVMODE& dm);
// Fit to page: bit 0x20000, dmFitToPage set, and one of the two papers that
// print borderless (devmode::kBorderlessPapers).
bool FitToPageOn(const QUINCEDEVMODE& dm);

// Settings that, once a page has set them, hold for the later pages of one
// layout call; and the orientation of the current sheet's first page.
struct LayoutState {
  float scalePercent = 100.0f;
  bool scalingOn = false;
  std::int32_t pageFitting = 0;
  bool pagesPerSheetOn = false;
  std::int32_t firstOrientation = 0;  // 0 until a sheet's first page was seen
};

// The job-wide settings, from spool page 1 (the page before the document).
struct JobPages {
  std::int32_t pagesPerSheet = 0;   // 0: off
  std::int32_t posterSide = 0;      // 0: off
  std::uint64_t posterTiles = 0;    // posterSide squared
  bool background = false;
  std::uint32_t documentPages = 0;  // spool pages - 1, or - 2 with a background
  std::uint32_t firstDocumentPage = 2;  // spool page of document page 1
};
// Records the layout needs: document pages x poster tiles (saturated).
std::uint32_t RecordCount(const JobPages& job);

struct SourceAndSheets {
  std::uint32_t sourcePages = 0;
  std::uint32_t sheets = 0;
  std::uint32_t pagesPerSheet = 1;
};

// Reads an EMF job's spool pages for one query; made and dropped by each
// call, so that nothing outlives it. Its layout settings serve one layout.
class SpoolPageReader {
 public:
  explicit SpoolPageReader(SpoolPageSource& source) : source_(source) {}

  // Copies min(dmSize + dmDriverExtra, 392) bytes of the page's settings
  // record and zeroes the rest; on failure *out is left as it was.
  bool ReadPageDevMode(std::uint32_t page, QUINCEDEVMODE* out);
  // The job-wide settings; without a readable spool page 1 every setting is
  // off. first_page receives spool page 1's record (zeros when unreadable).
  JobPages GetNupPoster(QUINCEDEVMODE* first_page = nullptr);
  // Sheets: one per record, or with pages per sheet the sum over runs of
  // pages on one paper size of ceil(run / pages per sheet).
  SourceAndSheets CountSrcAndDst();
  // Walks spool pages 1 to count (16 bits): flags[i] = 1 where the paper
  // size changes (the first page always), when flags is given; *uniform ends
  // 1 when all pages share one orientation and, with flags, one paper size.
  // Returns the pages walked.
  std::uint32_t CheckPaperAndOrientation(std::uint32_t count, std::uint32_t* flags, std::int32_t* uniform);

  LayoutState& layout() { return layout_; }

 private:
  SpoolPageSource& source_;
  LayoutState layout_;
};

}  // namespace pagelayout
