// The descreen over bands and rectangles: the four history lines (two output
// lines, two input lines), the newest input line and one row kernel per line.
#include <cstring>

#include "scanner/imaging/core/descreen/descreen.h"
#include "scanner/imaging/core/descreen/descreen_internal.h"
#include "scanner/imaging/core/filter/band_frame.h"
#include "shared/cpu_features.h"

namespace pix {
namespace {

using pixrec::IPR_BAD_PARAM;
using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NO_MEMORY;
using pixrec::IPR_OK;
using pixrec::IPR_SMALL_REGION;

// Working rows: the window's five lines and the output line, in turn.
constexpr std::size_t kRows = 6;
// Filters 12 and 13 reach four pixels to each side.
constexpr std::uint32_t kPad = 4;
constexpr std::size_t kHistoryLines = 4;

struct RowFilter {
  std::uint8_t filter;
  bool colour;
  bool plain;  // the plain build's colour rank filters and edges
  bool bottomUp;
  std::uint32_t width;
  bool lanes;  // the vector kernel (the processor has SSE2)

  void operator()(const DescreenRows& rows, std::uint8_t* out) const {
    const std::uint32_t bpp = colour ? 3 : 1;
    if (plain && colour && IsRankFilter(filter)) return DescreenRankByKey(filter, rows, out, width, bottomUp);
    if (lanes)
      DescreenRowSse2(filter, rows, out, std::size_t{width} * bpp, static_cast<int>(bpp));
    else
      DescreenRow(filter, rows, out, std::size_t{width} * bpp, static_cast<int>(bpp));
    // Lines too narrow for the shortened kernels keep the reflected edges.
    if (plain && filter >= 10 && width >= PlainEdgeMinWidth(filter))
      DescreenPlainEdges(filter, rows, out, width, bpp);
  }
};

}  // namespace

std::uint8_t RunDescreen(bool colour, const FilterBand& b, std::uint8_t filter, Build build) {
  const std::uint32_t bpp = colour ? 3 : 1;
  if (const std::uint8_t refused = CheckBandFilter(b, bpp)) return refused;
  if (!IsDescreenFilter(filter)) return IPR_BAD_PARAM;
  const bool bottomUp = b.bottomUp == 1;
  const bool rectMode = b.position == pixrec::BAND_RECT;
  const bool starts = StartsImage(b.position);
  // A first band needs its first two lines for the history.
  if (starts && b.lines < 2) return IPR_BAD_SIZE;
  Area area;
  if (!CallArea(b, bpp, 2, &area)) return IPR_SMALL_REGION;

  PaddedRows rows;
  if (!rows.Allocate(kRows, area.width, bpp, kPad)) return IPR_NO_MEMORY;
  const EdgeRule edges = DescreenEdges(filter);
  const RowFilter row{filter, colour, build == Build::kPlain, bottomUp, area.width, cpu::Vector(cpu::kSSE2)};
  const std::size_t bytes = rows.Bytes();

  // Window rows -2, -1, 0, +1, the newest line, the output line.
  std::size_t up2 = 0, up1 = 1, centre = 2, down1 = 3, newest = 4, out = 5;
  std::uint32_t next = 0;  // the area's next line to read
  if (rectMode || starts) {
    // Above the first line the rows are copies of it, not filtered lines.
    for (std::size_t r : {up2, up1, centre}) rows.Load(r, area.src[0], edges);
    rows.Load(down1, area.src[1], edges);
    next = 2;
  } else {
    const std::size_t order[kHistoryLines] = {up2, up1, centre, down1};
    for (std::size_t k = 0; k < kHistoryLines; ++k)
      rows.Load(order[k], b.history + k * b.bytesPerLine, edges);
  }
  for (std::uint32_t k = 0; k < area.outputs; ++k) {
    // Source lines are copied before the output over them is written, so
    // the destination may be the source. A rectangle's last line repeats
    // below itself.
    if (next < area.lines) {
      rows.Load(newest, area.src[next++], edges);
    } else {
      std::memcpy(rows.Row(newest) - rows.PadBytes(), rows.Row(down1) - rows.PadBytes(),
                  bytes + 2 * rows.PadBytes());
    }
    const DescreenRows window{rows.Row(up2), rows.Row(up1), rows.Row(centre), rows.Row(down1), rows.Row(newest)};
    row(window, rows.Row(out));
    rows.Pad(rows.Row(out), edges);
    std::memcpy(area.dst[k], rows.Row(out), bytes);
    const std::size_t freeA = up2, freeB = centre;
    up2 = up1;
    up1 = out;
    centre = down1;
    down1 = newest;
    newest = freeA;
    out = freeB;
  }
  if (!rectMode) {
    const std::size_t order[kHistoryLines] = {up2, up1, centre, down1};
    for (std::size_t k = 0; k < kHistoryLines; ++k)
      std::memcpy(b.history + k * b.bytesPerLine, rows.Row(order[k]), bytes);
  }
  return IPR_OK;
}

}  // namespace pix
