// Nearest-neighbour enlargement and the destination-to-source mapping.
#include "scanner/imaging-earlier/core/scale_extras.h"

#include <algorithm>
#include <cstring>

#include "scanner/imaging-earlier/core/early_scaler.h"
#include "scanner/imaging/core/base/heap_array.h"
#include "shared/image_process_info.h"

namespace pixcore {
namespace {

using namespace pixrec;

// Enlarges colour bands by repeating pixels and maps a destination range back to source
// coordinates. The enlargement works out one table of source byte offsets and reuses it for all
// lines; when either factor is below 2 it hands the band to a temporary interpolating scaler
// instead. The mapping treats the two axes alike, apart from an optional vertical flip, and keeps
// no state.
std::int32_t Round(double v) { return static_cast<std::int32_t>(v + 0.5); }

// One end of the mapped range on one axis.
std::int32_t MapEdge(std::int32_t point, std::int32_t dstOrigin, std::int32_t dstSize, std::int32_t srcOrigin,
                     std::int32_t srcSize, std::int32_t atEdge, std::int32_t edgeValue) {
  // The destination's own border answers the exact source border, with no rounding. Other points
  // are scaled, so dstSize must not be 0, which SourceRectOf checks first.
  if (point == atEdge) return edgeValue;
  return srcOrigin + Round(static_cast<double>(srcSize) / dstSize * (point - dstOrigin));
}

}  // namespace

std::uint8_t ScaleColorNearest(const pix::ScaleBand& b) {
  if (b.src == nullptr || b.dst == nullptr) return IPR_NULL_POINTER;
  if (b.srcBytesPerLine == 0 || b.srcWidth == 0 || b.bandLines == 0 || b.dstBytesPerLine == 0) return IPR_BAD_SIZE;
  const double fx = static_cast<double>(b.targetWidth) / b.srcWidth;
  const double fy = static_cast<double>(b.targetLines) / b.bandLines;
  // A target size of 0 gives a factor of 0 and so also takes this path.
  if (fx < 2.0 || fy < 2.0) {
    const EarlyScaler fallback(3);
    pix::ScaleBand alone = b;
    alone.prevLine = nullptr;
    return fallback.ScaleAlone(alone);
  }
  if (std::uint64_t{b.srcWidth} * 3 > b.srcBytesPerLine || std::uint64_t{b.targetWidth} * 3 > b.dstBytesPerLine)
    return IPR_BAD_PARAM;
  pix::HeapArray<std::uint32_t> columns;
  if (!columns.Allocate(b.targetWidth)) return IPR_NO_MEMORY;
  // Offsets are in bytes. From 100 to 250 pixels the factor is 2.5, so output 249 reads pixel 99;
  // the minimum holds the index inside the line should the division round up.
  for (std::uint32_t i = 0; i < b.targetWidth; ++i)
    columns[i] = 3 * std::min(static_cast<std::uint32_t>(i / fx), b.srcWidth - 1);
  for (std::uint32_t j = 0; j < b.targetLines; ++j) {
    const std::uint32_t line = std::min(static_cast<std::uint32_t>(j / fy), b.bandLines - 1);
    const std::uint8_t* in = b.src + std::size_t{line} * b.srcBytesPerLine;
    std::uint8_t* out = b.dst + std::size_t{j} * b.dstBytesPerLine;
    for (std::uint32_t i = 0; i < b.targetWidth; ++i) std::memcpy(out + std::size_t{i} * 3, in + columns[i], 3);
  }
  return IPR_OK;
}

// The casts restore the sign: 0xFFFF0005 gives x = 5, y = -1.
PackedPoint Unpack(std::uint32_t word) {
  return PackedPoint{static_cast<std::int16_t>(word & 0xFFFF), static_cast<std::int16_t>(word >> 16)};
}

void SourceRectOf(PackedPoint a, PackedPoint b, PackedPoint c, PackedPoint d, PackedPoint e, PackedPoint f, bool flip,
                  std::int16_t out[4]) {
  std::int32_t x0 = a.x, y0 = a.y, x1 = a.x + b.x, y1 = a.y + b.y;
  if (d.x != 0 && d.y != 0) {
    y0 = MapEdge(e.y, c.y, d.y, a.y, b.y, c.y, a.y);
    y1 = MapEdge(f.y, c.y, d.y, a.y, b.y, c.y + d.y, a.y + b.y);
    x0 = MapEdge(e.x, c.x, d.x, a.x, b.x, c.x, a.x);
    x1 = MapEdge(f.x, c.x, d.x, a.x, b.x, c.x + d.x, a.x + b.x);
    if (flip) {
      // Mirrors the range within the source. With origin 10 and height 100, rows 20 to 50 become
      // 70 to 100; the ends swap so that top stays above bottom.
      const std::int32_t top = b.y + 2 * a.y - y1, bottom = b.y + 2 * a.y - y0;
      y0 = top;
      y1 = bottom;
    }
    // Rounding could give both ends the same value on a one-pixel source, so the whole pixel is
    // answered instead.
    if (b.x == 1) x0 = a.x, x1 = a.x + 1;
    if (b.y == 1) y0 = a.y, y1 = a.y + 1;
  }
  out[0] = static_cast<std::int16_t>(x0);
  out[1] = static_cast<std::int16_t>(y0);
  out[2] = static_cast<std::int16_t>(x1);
  out[3] = static_cast<std::int16_t>(y1);
}

}  // namespace pixcore
