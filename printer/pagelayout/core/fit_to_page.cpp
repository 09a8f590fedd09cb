// Fit to page over the spool file's page metafile headers.
#include "printer/pagelayout/core/fit_to_page.h"

#include <algorithm>

#include "printer/pagelayout/core/arith.h"

namespace pagelayout {
namespace {

// Moves [lo, hi] inside [min, max] keeping its length; one longer than the
// range becomes the range.
void KeepInside(std::int64_t& lo, std::int64_t& hi, std::int64_t min, std::int64_t max) {
  if (hi - lo >= max - min) {
    lo = min;
    hi = max;
  } else if (lo < min) {
    hi += min - lo;
    lo = min;
  } else if (hi > max) {
    lo -= hi - max;
    hi = max;
  }
}

}  // namespace

void FitSourceToBounds(LayoutRect* source, const LayoutRect& bounds) {
  const LayoutRect box = *source;
  std::int64_t w0 = std::int64_t{box.right} - box.left, h0 = std::int64_t{box.bottom} - box.top;
  std::int64_t left = std::max(box.left, bounds.left), top = std::max(box.top, bounds.top);
  std::int64_t right = bounds.right >= 0 ? std::min(box.right, bounds.right) : box.right;
  std::int64_t bottom = bounds.bottom >= 0 ? std::min(box.bottom, bounds.bottom) : box.bottom;
  std::int64_t u = right - left, w = bottom - top;
  if (u < 0 || w < 0 || w0 <= 0 || h0 <= 0) return;
  if (u == 0) u = 1;
  if (w == 0) w = 1;
  // The sides of a damaged header reach 2^32 and their products 2^64: the
  // aspects are compared in doubles, which only the choice of side uses.
  if (static_cast<double>(u) * static_cast<double>(h0) < static_cast<double>(w0) * static_cast<double>(w)) {
    // Narrower than the page: widen to the page's aspect.
    double half = static_cast<double>(w0) * w / h0 * 0.5;
    std::int64_t l = TruncI32(left + u / 2 - half), r = TruncI32(right - u / 2 + half);
    left = l;
    right = r;
  } else {
    double half = static_cast<double>(h0) * u / w0 * 0.5;
    std::int64_t t = TruncI32(top + w / 2 - half), b = TruncI32(bottom - w / 2 + half);
    top = t;
    bottom = b;
  }
  KeepInside(left, right, box.left, box.right);
  KeepInside(top, bottom, box.top, box.bottom);
  *source = {ClampI32(left), ClampI32(top), ClampI32(right), ClampI32(bottom)};
}

void SplitPosterSource(PageLayoutRecord* tile, std::int64_t index, std::int32_t n, std::int32_t overlap) {
  const LayoutRect s = tile->source;
  double sw = std::int64_t{s.right} - s.left, sh = std::int64_t{s.bottom} - s.top;
  std::int64_t dw = std::int64_t{tile->sheet.right} - tile->sheet.left;
  std::int64_t dh = std::int64_t{tile->sheet.bottom} - tile->sheet.top;
  double ox = dw > 0 ? overlap * sw / dw / n : 0.0, oy = dh > 0 ? overlap * sh / dh / n : 0.0;
  // n tiles of tw + ox, each overlapping the next by ox, end at the source's
  // far edge.
  double tw = (sw - ox) / n, th = (sh - oy) / n;
  double c = static_cast<double>(index % n), r = static_cast<double>(index / n);
  std::int32_t left = TruncI32(tw * c + s.left), top = TruncI32(th * r + s.top);
  tile->source = {left, top, TruncI32(left + tw + ox), TruncI32(top + th + oy)};
  tile->frame = {TruncI32(tw), TruncI32(th), ClampI32(dw), ClampI32(dh)};
}

bool FitPageToPaper(emfspool::ByteSource* file, const FitJob& job) {
  if (file == nullptr) return false;
  std::int64_t side = job.tilesPerSide;
  std::uint64_t tiles = side > 0 ? static_cast<std::uint64_t>(side * side) : 1;
  std::uint64_t skip = job.background ? 2 : 1;
  std::uint64_t needed = job.pages + skip;
  emfspool::Walker walker(*file);
  for (std::uint64_t seen = 0; seen < needed; ++seen) {
    emfspool::Record record;
    if (walker.NextPage(&record) != emfspool::Step::kRecord) return false;
    if (seen < skip) continue;
    std::uint8_t head[emfspool::kEmfHeaderSize];
    emfspool::EmfHeader header;
    if (record.size < sizeof head || !file->ReadAt(record.offset, head, sizeof head) ||
        !emfspool::ParseEmfHeader(head, record.size, &header)) {
      return false;
    }
    PageLayoutRecord* first = job.records + (seen - skip) * tiles;
    for (std::uint64_t j = 0; j < tiles; ++j) {
      FitSourceToBounds(&first[j].source, header.bounds);
      if (side >= 2) SplitPosterSource(&first[j], static_cast<std::int64_t>(j), job.tilesPerSide, job.overlap);
    }
  }
  return true;
}

}  // namespace pagelayout
