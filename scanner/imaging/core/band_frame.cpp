// Checks and areas of the band filters.
#include "scanner/imaging/core/band_frame.h"

namespace pix {

// Turns away unusable arguments of a band filter and finds where its rectangle starts.
// CheckBandFilter tests in a fixed order, so the first rule broken decides the code; IPR_OK also
// means that width and lines are not 0, which RectArea needs. RectArea yields two line walkers
// that begin at the same pixel of source and destination.
std::uint8_t CheckBandFilter(const void* src, const void* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                             std::uint32_t lines, std::uint8_t position, const void* history, std::uint32_t bpp) {
  if (src == nullptr || dst == nullptr) return pixrec::IPR_NULL_POINTER;
  if (bytesPerLine == 0 || lines == 0 || width == 0) return pixrec::IPR_BAD_SIZE;
  if (position > pixrec::BAND_RECT) return pixrec::IPR_BAD_PARAM;
  if (position != pixrec::BAND_RECT && history == nullptr) return pixrec::IPR_NULL_POINTER;
  // Lines shorter than their pixels would read past the buffer.
  if (std::uint64_t{width} * bpp > bytesPerLine) return pixrec::IPR_BAD_PARAM;
  return pixrec::IPR_OK;
}

bool RectArea(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
              std::uint32_t lines, bool bottomUp, std::uint32_t bpp, const ImageRect* rect, std::uint32_t minSize,
              Area* area) {
  // A width of 0 would wrap here and end up as INT32_MAX.
  const auto maxColumn = static_cast<std::int32_t>(width - 1 > INT32_MAX ? INT32_MAX : width - 1);
  const auto maxLine = static_cast<std::int32_t>(lines - 1 > INT32_MAX ? INT32_MAX : lines - 1);
  // The caller's rectangle is read, not rewritten.
  ImageRect r = rect ? *rect : ImageRect{0, 0, maxColumn, maxLine};
  NormalizeRect(&r, maxColumn, maxLine);
  // Both edges belong to the rectangle, so columns 10 to 19 are 10 pixels.
  const auto w = static_cast<std::uint32_t>(std::int64_t{r.right} - r.left + 1);
  const auto h = static_cast<std::uint32_t>(std::int64_t{r.bottom} - r.top + 1);
  if (w <= minSize || h <= minSize) return false;
  const std::size_t column = std::size_t{static_cast<std::uint32_t>(r.left)} * bpp;
  const LineWalk s(const_cast<std::uint8_t*>(src), bytesPerLine, lines, bottomUp);
  const LineWalk d(dst, bytesPerLine, lines, bottomUp);
  area->src = s;
  // Only the start moves; the rest of the copied walker stays, so a bottom-up image is still
  // walked in image order.
  area->src.first = s[static_cast<std::uint32_t>(r.top)] + column;
  area->dst = d;
  area->dst.first = d[static_cast<std::uint32_t>(r.top)] + column;
  area->width = w;
  area->lines = h;
  return true;
}

}  // namespace pix
