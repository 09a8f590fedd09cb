// Checks and areas of the band filters.
#include "scanner/imaging/core/filter/band_frame.h"

namespace pix {

// Refuses unusable band descriptions, then works out which source lines a filter reads and where
// its results land. CheckBandFilter belongs before CallArea, whose subtractions rely on non-zero
// width and lines. CallArea splits on position: bands keep full width, while BAND_RECT narrows
// both walks to one rectangle.
std::uint8_t CheckBandFilter(const FilterBand& b, std::uint32_t bpp) {
  if (b.src == nullptr || b.dst == nullptr) return pixrec::IPR_NULL_POINTER;
  if (b.bytesPerLine == 0 || b.lines == 0 || b.width == 0) return pixrec::IPR_BAD_SIZE;
  if (b.position > pixrec::BAND_RECT) return pixrec::IPR_BAD_PARAM;
  if (b.position != pixrec::BAND_RECT && b.history == nullptr) return pixrec::IPR_NULL_POINTER;
  // Lines shorter than their pixels would read past the buffer.
  if (std::uint64_t{b.width} * bpp > b.bytesPerLine) return pixrec::IPR_BAD_PARAM;
  return pixrec::IPR_OK;
}

bool CallArea(const FilterBand& b, std::uint32_t bpp, std::uint32_t lookAhead, Area* area) {
  const bool bottomUp = b.bottomUp == 1;
  const LineWalk src(const_cast<std::uint8_t*>(b.src), b.bytesPerLine, b.lines, bottomUp);
  if (b.position != pixrec::BAND_RECT) {
    // An image-starting band yields lookAhead fewer lines than it reads: 100 lines with lookAhead
    // 2 give 98.
    area->outputs = StartsImage(b.position) ? b.lines - lookAhead : b.lines;
    area->src = src;
    // A bottom-up band's output fills the buffer's first lines.
    area->dst = LineWalk(b.dst, b.bytesPerLine, area->outputs, bottomUp);
    area->width = b.width;
    area->lines = b.lines;
    return true;
  }
  // Clamped because ImageRect coordinates are signed 32-bit.
  const auto maxColumn = static_cast<std::int32_t>(b.width - 1 > INT32_MAX ? INT32_MAX : b.width - 1);
  const auto maxLine = static_cast<std::int32_t>(b.lines - 1 > INT32_MAX ? INT32_MAX : b.lines - 1);
  // The caller's rectangle is read, not rewritten.
  ImageRect r = b.rect ? *b.rect : ImageRect{0, 0, maxColumn, maxLine};
  NormalizeRect(&r, maxColumn, maxLine);
  // Widened to 64 bits since 0 to INT32_MAX inclusive spans 2^31, which overflows int32.
  const auto w = static_cast<std::uint32_t>(std::int64_t{r.right} - r.left + 1);
  const auto h = static_cast<std::uint32_t>(std::int64_t{r.bottom} - r.top + 1);
  // Returns before area is touched, so its contents mean nothing after false.
  if (w <= lookAhead || h <= lookAhead) return false;
  const std::size_t column = std::size_t{static_cast<std::uint32_t>(r.left)} * bpp;
  const LineWalk dst(b.dst, b.bytesPerLine, b.lines, bottomUp);
  area->src = src;
  // Indexing through the walk respects bottomUp; left 10 at bpp 3 adds 30 bytes.
  area->src.first = src[static_cast<std::uint32_t>(r.top)] + column;
  area->dst = dst;
  area->dst.first = dst[static_cast<std::uint32_t>(r.top)] + column;
  area->width = w;
  area->lines = h;
  area->outputs = h;
  return true;
}

}  // namespace pix
