// The neighbourhood filters over bands and rectangles: the two history
// lines, the line below each output line, and one row kernel per line.
#include <cstring>

#include "scanner/imaging/core/filter/band_frame.h"
#include "scanner/imaging/core/filter/filter_internal.h"
#include "scanner/imaging/core/filter/filters.h"
#include "scanner/imaging/core/filter/padded_rows.h"
#include "shared/cpu_features.h"

namespace pix {
namespace {

using pixrec::IPR_NO_MEMORY;
using pixrec::IPR_OK;
using pixrec::IPR_SMALL_REGION;

// The working rows: three lines in turn above, centre and below, and the
// output line.
constexpr std::size_t kRows = 4;
constexpr std::size_t kOut = 3;
// The 5 x 3 blur reaches two pixels to each side.
constexpr std::uint32_t kPad = 2;

struct RowFilter {
  FilterChoice choice;
  bool colour;
  bool plain;  // the plain build's colour median
  bool bottomUp;
  std::uint32_t width;
  bool lanes;  // the vector kernels (the processor has SSE2)

  void operator()(const RowSet& rows, std::uint8_t* out) const {
    const std::size_t bytes = std::size_t{width} * (colour ? 3 : 1);
    const int step = colour ? 3 : 1;
    switch (choice.kernel) {
      case FilterChoice::Kernel::k3x3:
        if (lanes) return KernelRowSse2(rows, out, bytes, step, choice.mode, choice.strength);
        return KernelRow(rows, out, bytes, step, choice.mode, choice.strength);
      case FilterChoice::Kernel::kWide:
        if (lanes) return WideBlurRowSse2(rows, out, bytes, step, choice.wide);
        return WideBlurRow(rows, out, bytes, step, choice.wide);
      case FilterChoice::Kernel::kMedian:
        if (colour && plain) return MedianRowByLuminance(rows, out, width, bottomUp);
        if (lanes) return MedianRowSse2(rows, out, bytes, step);
        return MedianRow(rows, out, bytes, step);
    }
  }
};

}  // namespace

std::uint8_t RunNeighbourFilter(NeighbourFilter filter, bool colour, std::uint8_t level, const FilterBand& b,
                                Build build) {
  const std::uint32_t bpp = colour ? 3 : 1;
  if (const std::uint8_t refused = CheckBandFilter(b, bpp)) return refused;
  const bool bottomUp = b.bottomUp == 1;
  const bool rectMode = b.position == pixrec::BAND_RECT;
  // A band that starts the image gives one line less: its first line is
  // only the line above the second.
  Area area;
  if (!CallArea(b, bpp, 1, &area)) return IPR_SMALL_REGION;

  PaddedRows rows;
  if (!rows.Allocate(kRows, area.width, bpp, kPad)) return IPR_NO_MEMORY;
  const RowFilter row{ChooseFilter(filter, colour, level),
                      colour,
                      build == Build::kPlain,
                      bottomUp,
                      area.width,
                      cpu::Vector(cpu::kSSE2)};
  const std::size_t bytes = rows.Bytes();

  std::size_t above = 0, centre = 1, below = 2;
  std::uint32_t next = 0;  // the area's next line to read
  if (rectMode || StartsImage(b.position)) {
    rows.Load(above, area.src[0], EdgeRule::kRepeat);
    rows.Load(centre, area.src[0], EdgeRule::kRepeat);
    next = 1;
  } else {
    rows.Load(above, b.history, EdgeRule::kRepeat);
    rows.Load(centre, b.history + b.bytesPerLine, EdgeRule::kRepeat);
  }
  for (std::uint32_t k = 0; k < area.outputs; ++k) {
    // Every source line is copied before the output line over it is
    // written, so the destination may be the source.
    const std::uint8_t* belowRow = rows.Row(centre);  // a rectangle's last line
    if (next < area.lines) {
      rows.Load(below, area.src[next++], EdgeRule::kRepeat);
      belowRow = rows.Row(below);
    }
    row(RowSet{rows.Row(above), rows.Row(centre), belowRow}, rows.Row(kOut));
    std::memcpy(area.dst[k], rows.Row(kOut), bytes);
    const std::size_t oldest = above;
    above = centre;
    centre = below;
    below = oldest;
  }
  if (!rectMode) {
    std::memcpy(b.history, rows.Row(above), bytes);
    std::memcpy(b.history + b.bytesPerLine, rows.Row(centre), bytes);
  }
  return IPR_OK;
}

}  // namespace pix
