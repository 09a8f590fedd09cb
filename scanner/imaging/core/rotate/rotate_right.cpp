// Right-angle turns: the line-counting band copies (whole and clipped) and
// the placing of bands into a page.
#include "scanner/imaging/core/rotate/rotate_right.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scanner/imaging/core/base/image_geometry.h"
#include "shared/image_process_info.h"

namespace pix {
namespace {

using pixrec::IPR_BAD_PARAM;
using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NULL_POINTER;
using pixrec::IPR_OK;

// Source lines per tile of the 90 and 270 degree copies: each output row
// takes a run of this many bytes (pixels) from as many source lines.
constexpr std::uint32_t kTile = 32;

// trunc(angle + 0.1) when it names a right angle (360 as 0), else -1.
int QuarterAngle(float angle) {
  if (!std::isfinite(angle)) return -1;
  // Truncation goes towards zero, so the accepted ranges are uneven: 89.95 becomes 90.05 and
  // counts as 90, 90.85 still does, 90.95 becomes 91 and is refused. Around zero everything from
  // just above -1.1 to just below 0.9 counts as 0.
  const double a = std::trunc(static_cast<double>(angle) + 0.1);
  if (a == 0 || a == 360) return 0;
  if (a == 90 || a == 180 || a == 270) return static_cast<int>(a);
  return -1;
}

// Source lines of the band (image order) and the rows of the output.
struct Walks {
  // Both are indexed by image line, so the copies below need no case for bottom-up buffers.
  LineWalk src, out;
};

// Each source column becomes one output row. Working through a tile of lines at a time lets a row
// take up to kTile neighbouring pixels in one go, where a plain line-by-line copy would change the
// output row at every pixel.
template <std::uint32_t Bpp>
void TurnAcross(const Walks& l, std::uint32_t count, std::uint32_t g, std::uint32_t W, std::uint32_t H, bool ninety) {
  const std::uint8_t* tile[kTile];
  for (std::uint32_t i0 = 0; i0 < count; i0 += kTile) {
    // The last tile may be short: 70 lines go as 32, 32 and 6.
    const std::uint32_t n = std::min(kTile, count - i0);
    for (std::uint32_t i = 0; i < n; ++i) tile[i] = l.src[i0 + i];
    // Image line of the tile's first line. Being 64-bit, it also makes the byte offsets below
    // 64-bit products.
    const std::uint64_t y0 = std::uint64_t{g} + i0;
    for (std::uint32_t x = 0; x < W; ++x) {
      std::uint8_t* row = l.out[ninety ? x : W - 1 - x];
      if (ninety) {
        // At 90 degrees line y lands in column H - 1 - y, so going down the tile moves left: with
        // H = 100 and y0 = 32 the run starts at column 67 and goes on to 66.
        std::uint8_t* to = row + (H - 1 - y0) * Bpp;
        for (std::uint32_t i = 0; i < n; ++i, to -= Bpp) std::memcpy(to, tile[i] + std::size_t{x} * Bpp, Bpp);
      } else {
        std::uint8_t* to = row + y0 * Bpp;
        for (std::uint32_t i = 0; i < n; ++i, to += Bpp) std::memcpy(to, tile[i] + std::size_t{x} * Bpp, Bpp);
      }
    }
  }
}

template <std::uint32_t Bpp>
void TurnHalf(const Walks& l, std::uint32_t count, std::uint32_t g, std::uint32_t W, std::uint32_t H) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* from = l.src[i];
    // Line g + i goes to the mirrored row and is written from its last pixel backwards, which
    // turns both axes in one pass.
    std::uint8_t* to = l.out[H - 1 - (g + i)] + std::size_t{W - 1} * Bpp;
    for (std::uint32_t x = 0; x < W; ++x, to -= Bpp, from += Bpp) std::memcpy(to, from, Bpp);
  }
}

// Goes bit by bit, as a source byte's pixels spread over several rows at 90 and 270 degrees. Both
// values are written, so the result doesn't depend on what the output held.
void TurnBits(const Walks& l, std::uint32_t count, std::uint32_t g, std::uint32_t W, std::uint32_t H, int angle) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* from = l.src[i];
    const std::uint32_t y = g + i;
    for (std::uint32_t x = 0; x < W; ++x) {
      const bool v = BitAt(from, x) != 0;
      switch (angle) {
        case 90:
          PutBitAt(l.out[x], H - 1 - y, v);
          break;
        case 180:
          PutBitAt(l.out[H - 1 - y], W - 1 - x, v);
          break;
        case 270:
          PutBitAt(l.out[W - 1 - x], y, v);
          break;
        // Angle 0 comes here only when the box cuts the width; copying whole bytes could then
        // change bits past column W.
        default:
          PutBitAt(l.out[y], x, v);
      }
    }
  }
}

// Only the output index is moved by g, because the source buffer holds just the band.
void CopyLines(const Walks& l, std::uint32_t count, std::uint32_t g, std::size_t bytes) {
  for (std::uint32_t i = 0; i < count; ++i) std::memcpy(l.out[g + i], l.src[i], bytes);
}

}  // namespace

// All refusals of the arguments come before the line count is reset, so a refused angle leaves
// both the count and the output as they were.
std::uint8_t QuarterTurner::Rotate(const QuarterBand& band, float angle) {
  if (band.src == nullptr || band.dst == nullptr) return IPR_NULL_POINTER;
  if (band.srcBytesPerLine == 0 || band.lines == 0 || band.width == 0) return IPR_BAD_SIZE;
  const int a = QuarterAngle(angle);
  if (a < 0) return IPR_BAD_PARAM;
  const bool across = a == 90 || a == 270;
  const std::uint32_t outRows = across ? band.width : band.height;
  if (band.position == 0 || band.position == 3 || band.position == 4) {
    lines_ = 0;
    // Done once per image over the whole output, so rows and padding bits that no band reaches
    // stay white. Gray and colour outputs are not filled.
    if (pixelType_ == pixrec::PIXEL_BW) std::memset(band.dst, 0xFF, std::size_t{band.dstBytesPerLine} * outRows);
  }
  return Place(band, static_cast<std::uint32_t>(a), band.width, band.height, outRows);
}

std::uint8_t QuarterTurner::RotateClipped(const QuarterBand& band, std::uint32_t boxWidth, std::uint32_t boxHeight,
                                          float angle) {
  if (band.src == nullptr || band.dst == nullptr) return IPR_NULL_POINTER;
  if (band.srcBytesPerLine == 0 || band.lines == 0 || band.width == 0) return IPR_BAD_SIZE;
  if (band.position == 0 || band.position == 3 || band.position == 4) {
    lines_ = 0;
    if (pixelType_ == pixrec::PIXEL_BW) std::memset(band.dst, 0xFF, std::size_t{band.dstBytesPerLine} * boxHeight);
  }
  const int a = QuarterAngle(angle);
  if (a < 0) return IPR_BAD_PARAM;
  const bool across = a == 90 || a == 270;
  // At 90 and 270 degrees source columns become output rows, so the box height limits the columns
  // and its width the lines. A 100 x 60 source in a 30 x 20 box at 90 degrees gives 20 columns and
  // 30 lines, and that part is turned as if it were the whole image: pixel (0, 0) lands at (29,
  // 0).
  const std::uint32_t columns = std::min(band.width, across ? boxHeight : boxWidth);
  const std::uint32_t limit = std::min(band.height, across ? boxWidth : boxHeight);
  return Place(band, static_cast<std::uint32_t>(a), columns, limit, boxHeight);
}

std::uint8_t QuarterTurner::Place(const QuarterBand& band, std::uint32_t angle, std::uint32_t W, std::uint32_t H,
                                  std::uint32_t outRows) {
  const std::uint32_t g = lines_;
  // H is the clipped limit when called from RotateClipped, so a band below the part that fits is
  // refused too. The count does not move.
  if (g >= H) return IPR_BAD_SIZE;
  const std::uint32_t count = std::min(band.lines, H - g);
  // The whole band is counted, dropped lines included: with H = 23 and g = 20, a band of 5 copies
  // 3 lines and leaves 25. Saturating keeps a wrapped sum from falling back below H.
  lines_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{g} + band.lines, UINT32_MAX));
  // Comes after the count is moved on, so later bands still land at their own lines.
  if (band.bottomUp > 1) return IPR_OK;
  const bool up = band.bottomUp == 1;
  // The source walk needs the band's full line count, not the clipped one, since in a bottom-up
  // band the first image line lies at the end of the buffer. The cast only suits LineWalk; the
  // source is read, not written.
  const Walks l{LineWalk(const_cast<std::uint8_t*>(band.src), band.srcBytesPerLine, band.lines, up),
                LineWalk(band.dst, band.dstBytesPerLine, outRows, up)};
  switch (pixelType_) {
    case pixrec::PIXEL_BW:
      if (angle == 0 && W == band.width)
        CopyLines(l, count, g, std::min(band.srcBytesPerLine, band.dstBytesPerLine));
      else
        TurnBits(l, count, g, W, H, static_cast<int>(angle));
      break;
    case pixrec::PIXEL_GRAY:
      if (angle == 0)
        CopyLines(l, count, g, W);
      else if (angle == 180)
        TurnHalf<1>(l, count, g, W, H);
      else
        TurnAcross<1>(l, count, g, W, H, angle == 90);
      break;
    default:
      if (angle == 0)
        CopyLines(l, count, g, std::size_t{W} * 3);
      else if (angle == 180)
        TurnHalf<3>(l, count, g, W, H);
      else
        TurnAcross<3>(l, count, g, W, H, angle == 90);
  }
  return IPR_OK;
}

// Keeps no state: the caller gives each band's first line, so bands may come in any order.
std::uint32_t RotateBandIntoPage(const PageBand& b, std::uint32_t bpp, bool dib) {
  if (b.src == nullptr || b.page == nullptr) return 0;
  const bool turned = b.angle == 90 || b.angle == 180 || b.angle == 270;
  const std::uint32_t stride = turned ? b.pageBytesPerLine : b.bandBytesPerLine;
  // A page row holds this many whole pixels.
  const std::uint64_t columns = std::min<std::uint64_t>(b.pageWidth, stride / bpp);
  const LineWalk src(const_cast<std::uint8_t*>(b.src), b.bandBytesPerLine, b.bandLines, dib);
  const LineWalk page(b.page, stride, b.pageHeight, dib);
  for (std::uint32_t i = 0; i < b.bandLines; ++i) {
    // Signed 64-bit places can go below zero and be tested: at 90 degrees a page width of 100 and
    // y = 120 give column -21, which is skipped.
    const std::int64_t y = std::int64_t{b.firstLine} + i;
    const std::uint8_t* from = src[i];
    for (std::uint32_t x = 0; x < b.bandWidth; ++x, from += bpp) {
      std::int64_t col, row;
      switch (b.angle) {
        case 90:
          col = std::int64_t{b.pageWidth} - 1 - y;
          row = x;
          break;
        case 180:
          col = std::int64_t{b.pageWidth} - 1 - x;
          row = std::int64_t{b.pageHeight} - 1 - y;
          break;
        case 270:
          col = y;
          row = std::int64_t{b.pageHeight} - 1 - x;
          break;
        default:
          col = x;
          row = y;
      }
      if (col < 0 || static_cast<std::uint64_t>(col) >= columns || row < 0 || row >= b.pageHeight) continue;
      std::memcpy(page[static_cast<std::size_t>(row)] + static_cast<std::size_t>(col) * bpp, from, bpp);
    }
  }
  // The full count is returned even when some or all pixels were skipped.
  return b.bandLines;
}

}  // namespace pix
