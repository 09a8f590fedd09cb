// The neighbourhood filters' row kernels, plain: one byte at a time in the
// arithmetic of the vector kernels (filter_rows_sse2.cpp), so that both give
// the same bytes.
#include "scanner/imaging/core/filter/filter_internal.h"

#include <algorithm>
#include <cstdint>

namespace pix {
namespace {

// The vector kernels' 16-bit lanes: products and differences wrap.
inline int Wrap16(int v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

// This clamps as the unsigned byte pack at the end of the vector kernels does: -3 becomes 0 and
// 1275 becomes 255.
inline std::uint8_t Saturate(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// One column of the 5 x 3 blur.
inline int WideColumn(const RowSet& r, std::ptrdiff_t at, WideMode mode) {
  if (mode == WideMode::kBox) return r.above[at] + r.centre[at] + r.below[at];
  // The line weights add up to 7, so a column sum is at most 7 * 255 = 1785.
  return 2 * (r.above[at] + r.below[at]) + 3 * r.centre[at];
}

}  // namespace

// Strengths 1 to 100 are the gain itself; 0 and 101 to 128 give 15. Above 128 the excess over 128
// goes through the same rule and is halved: 168 gives 40 / 2 = 20, 240 gives 15 / 2 = 7, and 129
// gives 0, which leaves the line unchanged.
int UnsharpGain(int a) {
  if (a <= 128) return a >= 1 && a <= 100 ? a : 15;
  const int b = a - 128;
  return (b >= 1 && b <= 100 ? b : 15) / 2;
}

void KernelRow(const RowSet& r, std::uint8_t* out, std::size_t bytes, int s, KernelMode mode, int a) {
  // Every divisor sees a non-negative sum below 32768, where the vector
  // kernels' lane division is exact.
  const int divisor = mode == KernelMode::kSharpen3x3     ? std::max(a - 8, 1)
                      : mode == KernelMode::kSharpenCross ? std::max(a - 4, 1)
                                                          : 9;
  // S9 contains c itself, so a + 1 leaves the centre a net weight of a. The weights then add up to
  // the divisor a - 8, and a flat area keeps its value.
  const int factor = mode == KernelMode::kSharpen3x3 ? a + 1 : mode == KernelMode::kUnsharp ? UnsharpGain(a) : a;
  for (std::size_t i = 0; i < bytes; ++i) {
    const int c = r.centre[i];
    const int n4 = r.centre[i - s] + r.centre[i + s] + r.above[i] + r.below[i];
    int v;
    if (mode == KernelMode::kSharpenCross) {
      v = std::max(Wrap16(Wrap16(c * factor) - n4), 0) / divisor;
    } else if (mode == KernelMode::kUnsharp) {
      const int mean = (n4 + c) / 5;
      // The gain counts sixteenths of the difference from the mean. The shift rounds down, not
      // towards zero: with gain 15 a difference of -1 gives -1, but +1 gives 0.
      v = Wrap16(c + (Wrap16((c - mean) * factor) >> 4));
    } else {
      const int s9 = n4 + c + r.above[i - s] + r.above[i + s] + r.below[i - s] + r.below[i + s];
      v = mode == KernelMode::kBox ? s9 / divisor : std::max(Wrap16(Wrap16(c * factor) - s9), 0) / divisor;
    }
    out[i] = Saturate(v);
  }
}

// Reads two pixels beyond each end of the line, so the rows need that much padding. The weights
// add up to the divisor, so the quotient never exceeds 255 and needs no clamp.
void WideBlurRow(const RowSet& rows, std::uint8_t* out, std::size_t bytes, int step, WideMode mode) {
  const int divisor = mode == WideMode::kBox ? 15 : 63;
  for (std::size_t i = 0; i < bytes; ++i) {
    const auto x = static_cast<std::ptrdiff_t>(i);
    const int l2 = WideColumn(rows, x - 2 * step, mode), l1 = WideColumn(rows, x - step, mode);
    const int m = WideColumn(rows, x, mode);
    const int r1 = WideColumn(rows, x + step, mode), r2 = WideColumn(rows, x + 2 * step, mode);
    const int total = mode == WideMode::kBox ? l2 + l1 + m + r1 + r2 : l2 + r2 + 2 * (l1 + m + r1) + m;
    out[i] = static_cast<std::uint8_t>(total / divisor);
  }
}

void MedianRow(const RowSet& rows, std::uint8_t* out, std::size_t bytes, int step) {
  for (std::size_t i = 0; i < bytes; ++i) {
    const auto x = static_cast<std::ptrdiff_t>(i);
    std::uint8_t v[9];
    int n = 0;
    for (const std::uint8_t* row : {rows.above, rows.centre, rows.below})
      for (int k = -1; k <= 1; ++k) v[n++] = row[x + k * step];
    std::nth_element(v, v + 4, v + 9);
    out[i] = v[4];
  }
}

// The window may hold at most 16 pixels, the size of `key`, and `ranked` needs room for all of
// them. The results point into `lines` and last only as long as those rows do.
int RankByLuminance(const std::uint8_t* const* lines, int lineCount, std::ptrdiff_t x, int first, int last,
                    bool bottomUp, const std::uint8_t** ranked) {
  const int red = bottomUp ? 2 : 0, blue = 2 - red;
  int key[16];
  int n = 0;
  for (int l = 0; l < lineCount; ++l) {
    for (int dx = first; dx <= last; ++dx) {
      const std::uint8_t* p = lines[l] + (x + dx) * 3;
      // The division makes near colours tie: sums 100 and 109 both give key 10, and window order
      // then decides.
      const int k = (3 * p[red] + 6 * p[1] + p[blue]) / 10;
      // Insertion that moves only past strictly greater keys keeps equal
      // keys in window order.
      int j = n++;
      for (; j > 0 && key[j - 1] > k; --j) {
        key[j] = key[j - 1];
        ranked[j] = ranked[j - 1];
      }
      key[j] = k;
      ranked[j] = p;
    }
  }
  return n;
}

// Copying the fifth of nine ranked pixels whole keeps its three channels together, so no colour
// appears that was not in the window.
void MedianRowByLuminance(const RowSet& rows, std::uint8_t* out, std::uint32_t width, bool bottomUp) {
  const std::uint8_t* lines[3] = {rows.above, rows.centre, rows.below};
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint8_t* ranked[9];
    RankByLuminance(lines, 3, x, -1, 1, bottomUp, ranked);
    std::copy(ranked[4], ranked[4] + 3, out + std::size_t{x} * 3);
  }
}

}  // namespace pix
