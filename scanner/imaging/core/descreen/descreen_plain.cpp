// What the plain build of the descreen does differently: shortened kernels
// at the line ends of filters 10 to 13, and colour rank filters that rank
// whole pixels by a luminance key.
#include <algorithm>

#include "scanner/imaging/core/descreen/descreen_internal.h"
#include "scanner/imaging/core/filter/band_frame.h"

namespace pix {
namespace {

// One channel of a column, reading columns relative to it: positive
// offsets point into the line. `d` is the filters' column step.
struct Taps {
  const std::uint8_t* upper;
  const std::uint8_t* lower;
  const std::uint8_t* centre;
  std::ptrdiff_t at;    // byte of the channel in the column
  std::ptrdiff_t unit;  // bytes from one tap to the next inward: d pixels, signed
  int U(int k) const { return upper[at + k * unit]; }
  int D(int k) const { return lower[at + k * unit]; }
  int C(int k) const { return centre[at + k * unit]; }
  int Outer(int k) const { return U(k) + D(k); }
};

// The shortened kernels; 'first' is the end column, 'second' the one next
// to it (for filters 12 and 13: the first two and the next two columns).
int BroadFirst(const Taps& t) { return (t.Outer(0) + t.Outer(1) + 2 * t.C(0) + t.C(1) + t.C(2)) / 8; }
int BroadSecond(const Taps& t) {
  const int outer = t.Outer(-1) + t.Outer(0) + t.Outer(1) + t.Outer(2) / 2;
  return (outer + t.C(-1) + 2 * t.C(0) + t.C(1) + t.C(2)) / 12;
}
int NarrowFirst(const Taps& t) { return (2 * t.Outer(0) + t.Outer(1) + 4 * t.C(0) + 2 * t.C(1)) / 12; }
int NarrowSecond(const Taps& t) {
  return (t.Outer(-1) + 2 * t.Outer(0) + t.Outer(1) + 2 * t.C(-1) + 4 * t.C(0) + 2 * t.C(1)) / 16;
}
int SparseNarrowSecond(const Taps& t) {
  return (t.Outer(0) + (t.Outer(-1) + t.Outer(1)) / 2 + t.C(-1) + 2 * t.C(0) + t.C(1)) / 8;
}

using Kernel = int (*)(const Taps&);

}  // namespace

void DescreenPlainEdges(std::uint8_t filter, const DescreenRows& rows, std::uint8_t* out, std::uint32_t width,
                        std::uint32_t bpp) {
  const bool sparse = filter >= 12;
  const bool broad = filter == 10 || filter == 12;
  const int d = sparse ? 2 : 1;
  const Kernel first = broad ? BroadFirst : NarrowFirst;
  const Kernel second = broad ? BroadSecond : sparse ? SparseNarrowSecond : NarrowSecond;
  const std::uint8_t* upper = sparse ? rows.up2 : rows.up1;
  const std::uint8_t* lower = sparse ? rows.down2 : rows.down1;
  // Columns from the end: 0 (and 1 when sparse) take 'first', the next
  // one (two) 'second'.
  const std::uint32_t edge = sparse ? 4 : 2;
  for (std::uint32_t k = 0; k < edge; ++k) {
    const Kernel kernel = k < edge / 2 ? first : second;
    for (int side = 0; side < 2; ++side) {
      const std::uint32_t column = side == 0 ? k : width - 1 - k;
      const std::ptrdiff_t unit = static_cast<std::ptrdiff_t>(d * bpp) * (side == 0 ? 1 : -1);
      for (std::uint32_t ch = 0; ch < bpp; ++ch) {
        const Taps taps{upper, lower, rows.centre, static_cast<std::ptrdiff_t>(column * bpp + ch), unit};
        out[column * bpp + ch] = static_cast<std::uint8_t>(kernel(taps));
      }
    }
  }
}

void DescreenRankByKey(std::uint8_t filter, const DescreenRows& rows, std::uint8_t* out, std::uint32_t width,
                       bool bottomUp) {
  const int firstColumn = filter == 2 || filter == 3 ? -2 : -1;
  const int lastColumn = filter == 3 ? 2 : 1;
  const std::uint8_t* lines[3] = {rows.up1, rows.centre, rows.down1};
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint8_t* pixel[15];
    RankByLuminance(lines, 3, x, firstColumn, lastColumn, bottomUp, pixel);
    const std::uint8_t* centre = rows.centre + std::size_t{x} * 3;
    for (int ch = 0; ch < 3; ++ch) {
      const auto at = [&](int rank) { return int{pixel[rank][ch]}; };
      int v;
      switch (filter) {
        case 1:
          v = (at(3) + 2 * at(4) + at(5)) / 4;
          break;
        case 2:
          v = (at(5) + at(6)) / 2;
          break;
        case 3:
          v = (at(6) + 2 * at(7) + at(8)) / 4;
          break;
        default: {
          v = (at(2) + at(3) + at(4) + at(5) + at(6)) / 5;
          if (filter == 9) v = (v + centre[ch]) / 2;
          break;
        }
      }
      out[std::size_t{x} * 3 + ch] = static_cast<std::uint8_t>(v);
    }
  }
}

}  // namespace pix
