// Page extent, page fitting, scaling and poster tiles of one document page.
#include "printer/pagelayout/core/page_layout.h"

#include <utility>

#include "printer/pagelayout/core/arith.h"
#include "printer/pagelayout/core/spool_page_reader.h"

namespace pagelayout {
namespace {

// Works out where one document page lands, in pixels at the output resolution. ComputePageLayout
// takes the page's settings, gets dpi and margins from GeometryOf and starts the rectangles at the
// printable extent. Page fitting, scaling, poster tiles and pages per sheet then follow in that
// order, and a later step overwrites what an earlier one set. The caller owns the LayoutState and
// passes it for page after page, so settings taken from one page can still act on the next.
bool Bit(const QUINCEDEVMODE& dm, std::uint32_t bit) { return (dm.dmPrivate.dmPrivateFields & bit) != 0; }

LayoutRect Rect(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
  return {ClampI32(l), ClampI32(t), ClampI32(r), ClampI32(b)};
}

// Step 1: the record's own fields and the settings that carry over.
void TakeSettings(const QUINCEDEVMODE& dm, const JobLayout& job, LayoutState& state, PageLayoutRecord& record) {
  const PRIDEVMODE& p = dm.dmPrivate;
  record.rotation = 0;
  // Nothing here clears scalingOn, so a later page without the bit is scaled by the last
  // percentage taken.
  if (Bit(dm, devmode::kBitReservedValue)) {
    state.scalePercent = ScalePercent(dm);
    state.scalingOn = true;
  }
  // The switch in the state stays on, but the record's count is per page: a later page without the
  // setting gets 1 and still goes through PlaceOnSheet.
  std::int32_t per_sheet = PagesPerSheet(dm);
  if (per_sheet > 0) state.pagesPerSheetOn = true;
  record.pagesPerSheet = per_sheet > 0 ? per_sheet : 1;
  std::int64_t side = job.posterSide;
  record.posterTiles = side > 0 ? ClampI32(side * side) : 1;
  // Unlike scaling, this can be turned off again, by a later page that has the bit with value 0.
  if (Bit(dm, devmode::kBitPageFitting)) state.pageFitting = p.dmPageFitting;
}

// Page fitting: the printable extent of the output paper, less one pixel.
LayoutRect FittedDestination(const QUINCEDEVMODE& dm, const PageGeometry& g) {
  std::int64_t width = dm.dmPrivate.dmOutPaperWidth, length = dm.dmPrivate.dmOutPaperLength;
  // The width alone picks the unit for both sides: 413 becomes 413 * 254 / 100 = 1049 tenths of a
  // millimetre, while 1050 stays as it is.
  if (width <= 800) {  // given in 0.01 inch
    width = width * 254 / 100;
    length = length * 254 / 100;
  }
  std::int64_t x = Px(width - g.left - g.right, g.dpi) - 1;
  std::int64_t y = Px(length - g.top - g.bottom, g.dpi) - 1;
  // The swap comes after the margins are taken off, because they belong to the sides of the
  // unturned paper.
  if (dm.dmPublic.dmOrientation == 2) std::swap(x, y);
  return Rect(0, 0, x, y);
}

std::int32_t Scaled(std::int32_t v, float percent) {
  // Single precision, as the percentage itself.
  float scaled = static_cast<float>(v) * percent * 0.01f;
  return TruncI32(scaled);
}

void TilePoster(const JobLayout& job, std::int32_t dpi, std::int64_t W, std::int64_t H, PageLayoutRecord* records) {
  std::int64_t n = job.posterSide;
  std::int64_t tiles = n * n;
  std::int64_t ov = Px(100, dpi);
  std::int64_t pw = n * W - (n - 1) * ov, ph = n * H - (n - 1) * ov;
  // Maps the overlap from poster size back to page size; an empty extent gets no overlap instead
  // of a division by zero.
  float ox = pw > 0 ? static_cast<float>(ov) * static_cast<float>(W) / static_cast<float>(pw) : 0.0f;
  float oy = ph > 0 ? static_cast<float>(ov) * static_cast<float>(H) / static_cast<float>(ph) : 0.0f;
  float fn = static_cast<float>(n);
  float tw = (static_cast<float>(W) + (fn - 1.0f) * ox) / fn;
  float th = (static_cast<float>(H) + (fn - 1.0f) * oy) / fn;
  const PageLayoutRecord& head = records[0];
  LayoutRect whole = Rect(0, 0, W, H);
  for (std::int64_t k = 0; k < tiles; ++k) {
    PageLayoutRecord& tile = records[k];
    if (k > 0) {
      tile.pagesPerSheet = head.pagesPerSheet;
      tile.posterTiles = head.posterTiles;
      tile.rotation = head.rotation;
      tile.destination = whole;
      tile.sheet = whole;
    }
    // Tiles go row by row: in a 2 x 2 poster, k = 2 is column 0 of row 1.
    float c = static_cast<float>(k % n), r = static_cast<float>(k / n);
    std::int32_t left = TruncI32(c * tw - c * ox);
    std::int32_t top = TruncI32(r * th - r * oy);
    tile.page = {left, top, TruncI32(static_cast<float>(left) + tw), TruncI32(static_cast<float>(top) + th)};
    tile.source = job.tileSources ? tile.page : whole;
    // This frame holds sizes, not edges: the page's extent in left and top, the whole poster's in
    // right and bottom.
    tile.frame = Rect(W, H, pw, ph);
  }
}

}  // namespace

PageGeometry GeometryOf(const QUINCEDEVMODE& dm) {
  const PRIDEVMODE& p = dm.dmPrivate;
  PageGeometry g{dm.dmPublic.dmPrintQuality == -1 ? 300 : 600, p.dmMarginLeft, p.dmMarginTop, p.dmMarginRight,
                 p.dmMarginBottom};
  if (Bit(dm, devmode::kBitBorderless) && p.dmBorderless == 1 && devmode::IsBorderlessPaper(dm.dmPublic.dmPaperSize)) {
    // Integer division turns 600 into 620 and 300 into 310.
    g.dpi += g.dpi / 30;
    g.left = g.top = g.right = g.bottom = 0;
  }
  if (dm.dmPublic.dmPaperWidth > dm.dmPublic.dmPaperLength) {
    std::swap(g.left, g.top);
    std::swap(g.right, g.bottom);
  }
  return g;
}

void ComputePageLayout(const QUINCEDEVMODE& dm, const JobLayout& job, LayoutState& state,
                       PageLayoutRecord* records, std::uint32_t page, std::int16_t previous_paper,
                       std::uint32_t& run_start) {
  PageLayoutRecord& record = records[0];
  TakeSettings(dm, job, state, record);
  bool border = Bit(dm, devmode::kBitPageBorder) && dm.dmPrivate.dmPageBorder != 0;
  PageGeometry g = GeometryOf(dm);

  std::int64_t width = dm.dmPublic.dmPaperWidth, length = dm.dmPublic.dmPaperLength;
  bool landscape = dm.dmPublic.dmOrientation == 2;
  std::int64_t across = Px(width - g.left - g.right, g.dpi), down = Px(length - g.top - g.bottom, g.dpi);
  std::int64_t W = landscape ? down : across, H = landscape ? across : down;
  // On paper longer than wide, large margins can reverse which extent is greater; the swap keeps
  // portrait upright and landscape lying.
  if (width < length && (landscape ? W < H : H < W)) std::swap(W, H);
  record.page = Rect(0, 0, W, H);
  record.destination = record.source = record.sheet = record.page;
  // Keeps -1 in all four edges unless a poster or pages per sheet follows.
  record.frame = {-1, -1, -1, -1};

  if (state.pageFitting != 0) record.destination = record.sheet = FittedDestination(dm, g);
  if (state.scalingOn) {
    const LayoutRect& p = record.page;
    float f = state.scalePercent;
    // Scales the page extent, not the fitted destination, so scaling replaces page fitting when
    // both are on.
    record.destination = {Scaled(p.left, f), Scaled(p.top, f), Scaled(p.right, f), Scaled(p.bottom, f)};
    record.sheet = record.destination;
  }
  if (job.posterSide > 0) TilePoster(job, g.dpi, W, H, records);
  if (state.pagesPerSheetOn) PlaceOnSheet(dm, g.dpi, border, W, H, state, record, page, previous_paper, run_start);
}

}  // namespace pagelayout
