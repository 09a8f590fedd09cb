// Fit to page: each page's source rectangle becomes the part its drawing
// covers (the bounds in its metafile header), enlarged to the page's aspect;
// a poster then splits the fitted source among its tiles.
#pragma once

#include <cstdint>

#include "shared/emf_spool.h"
#include "shared/page_layout_record.h"

namespace pagelayout {

struct FitJob {
  std::uint32_t pages = 0;       // document pages
  bool background = false;       // the second page record holds the background
  PageLayoutRecord* records = nullptr;  // pages x tiles
  std::int32_t tilesPerSide = 0;  // a poster from 2 on
  std::int32_t overlap = 0;       // poster overlap on the sheet, pixels
};

// Walks the spool file's page records (the first, and the background's, are
// not document pages) and fits the records of each document page. False for
// no file, a malformed record, a page that is no metafile, or a file that
// ends before the last document page.
bool FitPageToPaper(emfspool::ByteSource* file, const FitJob& job);

// The source clipped to the bounds, then widened (when narrower than the
// source's aspect) or heightened around the clipped centre, and kept inside
// the original source. An empty overlap leaves the source as it was.
void FitSourceToBounds(LayoutRect* source, const LayoutRect& bounds);

// Tile `index` (left to right, then top to bottom) of n x n of the fitted
// source; the sheet overlap is carried over in source pixels. The frame
// fields become tile width, tile height, sheet width, sheet height.
void SplitPosterSource(PageLayoutRecord* tile, std::int64_t index, std::int32_t n, std::int32_t overlap);

}  // namespace pagelayout
