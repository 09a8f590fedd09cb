// The layout of one document page: its printable extent at the output
// resolution, page fitting, scaling, poster tiles and its place on a sheet.
#pragma once

#include <cstdint>

#include "printer/pagelayout/core/spool_page_reader.h"
#include "shared/page_layout_record.h"
#include "shared/quince_devmode.h"

namespace pagelayout {

// Settings of the whole job, from spool page 1.
struct JobLayout {
  std::int32_t posterSide = 0;  // tiles per side, 0: no poster
  // A tile draws only its part of the page (its page rectangle becomes its
  // source). Off when fit to page will split the fitted source per tile.
  bool tileSources = true;
};

// Output resolution and margins (0.1 mm) of a page.
struct PageGeometry {
  std::int32_t dpi;
  std::int64_t left, top, right, bottom;
};
// 300 dpi for draft, else 600; a borderless page on paper 70 or 265 gets
// dpi / 30 more and no margins. Margins turn with a paper wider than long.
PageGeometry GeometryOf(const QUINCEDEVMODE& dm);
// Tenths of a millimetre to pixels, truncated.
constexpr std::int64_t Px(std::int64_t tenth_mm, std::int32_t dpi) { return tenth_mm * dpi / 254; }

// Fills the page's record, or its posterSide² records for a poster. page
// counts document pages from 1; previous_paper is the page before's
// dmPaperSize (0 for none); run_start is where the current paper run began.
void ComputePageLayout(const QUINCEDEVMODE& dm, const JobLayout& job, LayoutState& state,
                       PageLayoutRecord* records, std::uint32_t page, std::int16_t previous_paper,
                       std::uint32_t& run_start);

// Pages per sheet (the record's N): the cell of the page on its sheet, the
// rotation, the frame and the destination inside the cell. W and H are the
// page's extent.
void PlaceOnSheet(const QUINCEDEVMODE& dm, std::int32_t dpi, bool border, std::int64_t W, std::int64_t H,
                  LayoutState& state, PageLayoutRecord& record, std::uint32_t page, std::int16_t previous_paper,
                  std::uint32_t& run_start);

}  // namespace pagelayout
