// Pages per sheet: the page's cell on the sheet, its turn, its frame and its
// destination, kept to the page's aspect where the cells are not square.
#include <cstdint>

#include "printer/pagelayout/core/arith.h"
#include "printer/pagelayout/core/layout_tables.h"
#include "printer/pagelayout/core/page_layout.h"

namespace pagelayout {
namespace {

struct Span {
  std::int64_t start;
  std::int64_t length;
};

// Both parts of split must be nonzero, as they are used as divisors; PlaceOnSheet makes sure of it
// by finding a row first.
Span AxisSpan(const Axis& axis, std::int64_t bw, std::int64_t bh, Split split, std::int64_t idx) {
  std::int64_t e = axis.extent == Extent::kBw ? bw : bh;
  std::int64_t a = split.a, d = split.d;
  std::int64_t m = 0;
  switch (axis.index) {
    case Index::kModA: m = idx % a; break;
    case Index::kDivA: m = idx / a; break;
    case Index::kModD: m = idx % d; break;
    case Index::kDivD: m = idx / d; break;
  }
  switch (axis.step) {
    // Multiplying before truncating keeps the starts from drifting: for e 1001, a 3 and m 2 the
    // start is 667, where whole steps of 333 would give 666. The length is still 333.
    case Step::kRealByA: return {TruncI32(static_cast<double>(e) / a * m), e / a};
    case Step::kRealByD: return {TruncI32(static_cast<double>(e) / d * m), e / d};
    case Step::kIntByA: return {(e / a) * m, e / a};
    // Runs backwards over two cells: with e 1000 and a 2, m 0 starts at 500 and m 1 at 0. An m of
    // 2 would start below zero.
    case Step::kIntByARev: return {e / a - (e / a) * m, e / a};
  }
  return {0, 0};
}

// A rectangle narrower than twice the inset comes out with right less than left; FitAspect leaves
// such a one alone.
LayoutRect Inset(const LayoutRect& r, std::int64_t by) {
  return {ClampI32(r.left + by), ClampI32(r.top + by), ClampI32(r.right - by), ClampI32(r.bottom - by)};
}

// Narrows the rectangle to the drawn aspect around its centre.
void FitAspect(LayoutRect& r, const CellRow& row, std::int64_t W, std::int64_t H) {
  if (row.aspect == Aspect::kNone || W <= 0 || H <= 0) return;
  std::int64_t l = r.left, t = r.top, w = std::int64_t{r.right} - l, h = std::int64_t{r.bottom} - t;
  if (w <= 0 || h <= 0) return;
  // Read as width over height or height over width, according to row.aspect, to match the quotient
  // below.
  double ratio = row.turned ? static_cast<double>(H) / W : static_cast<double>(W) / H;
  double quotient = row.aspect == Aspect::kWidthOverHeight ? static_cast<double>(w) / h : static_cast<double>(h) / w;
  // True when the page is relatively wider than the cell, so the width is the limit and the height
  // shrinks.
  bool keep_width = row.aspect == Aspect::kWidthOverHeight ? ratio * 1000 >= quotient * 1000
                                                           : quotient * 1000 > ratio * 1000;
  if (keep_width) {
    // A 1000 by 900 cell with a width-over-height ratio of 1.25 gets height 800, and its top moves
    // down by 450 - 400 = 50.
    std::int64_t h2 = row.aspect == Aspect::kWidthOverHeight ? TruncI32(w / ratio) : TruncI32(ratio * w);
    t = t + h / 2 - h2 / 2;
    r.top = ClampI32(t);
    r.bottom = ClampI32(t + h2);
  } else {
    std::int64_t w2 = row.aspect == Aspect::kWidthOverHeight ? TruncI32(ratio * h) : TruncI32(h / ratio);
    l = l + w / 2 - w2 / 2;
    r.left = ClampI32(l);
    r.right = ClampI32(l + w2);
  }
}

}  // namespace

// Pages must come in order: run_start and state.firstOrientation carry over from one call to the
// next.
void PlaceOnSheet(const QUINCEDEVMODE& dm, std::int32_t dpi, bool border, std::int64_t W, std::int64_t H,
                  LayoutState& state, PageLayoutRecord& record, std::uint32_t page, std::int16_t previous_paper,
                  std::uint32_t& run_start) {
  std::int64_t n = record.pagesPerSheet;
  if (n < 1) return;
  std::int16_t paper = dm.dmPublic.dmPaperSize;
  // A change of paper starts a new sheet: if page 4 differs from page 3, run_start becomes 3 and
  // page 4 takes the first cell.
  if (previous_paper != 0 && previous_paper != paper) run_start = page - 1;
  std::int64_t k = std::int64_t{page} - run_start;
  std::int64_t pos = k % n;
  // With n 4 and run_start 0, page 4 has pos 0 and takes idx 3, and page 5 takes idx 0.
  std::int64_t idx = (pos == 0 ? n : pos) - 1;
  // Must precede the row lookup, which uses the first page's orientation for the whole sheet.
  if (pos == 1) state.firstOrientation = dm.dmPublic.dmOrientation;

  const CellRow* row = FindCellRow(record.pagesPerSheet, state.firstOrientation, dm.dmPublic.dmOrientation);
  if (row == nullptr) return;
  Split split = SplitPagesPerSheet(record.pagesPerSheet);
  // Right and bottom serve as the full width and height, so the destination is taken to start at
  // 0, 0. They are read before it is overwritten below.
  std::int64_t bw = record.destination.right, bh = record.destination.bottom;
  Span x = AxisSpan(row->x, bw, bh, split, idx), y = AxisSpan(row->y, bw, bh, split, idx);
  LayoutRect cell = {ClampI32(x.start), ClampI32(y.start), ClampI32(x.start + x.length), ClampI32(y.start + y.length)};

  // Whole division: 600 dpi gives 2, so insets of 40 and 100 pixels; below 300 dpi the insets
  // vanish.
  std::int64_t unit = dpi / 300;
  record.rotation = row->rotation;
  if (border) {
    record.frame = Inset(cell, 20 * unit);
    if (record.frame.left < 0) record.frame.left = 0;
    if (record.frame.top < 0) record.frame.top = 0;
    FitAspect(record.frame, *row, W, H);
  }
  // The larger inset leaves a gap between the page and its frame, 60 pixels at 600 dpi before the
  // aspect is fitted.
  record.destination = Inset(cell, 50 * unit);
  FitAspect(record.destination, *row, W, H);
  record.sheet = record.destination;
}

}  // namespace pagelayout
