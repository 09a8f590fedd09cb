// AutoDescreenColor: gradient planes with their strongest values left out,
// and the window of the largest gradient sum, by summed-area tables.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/base/image_geometry.h"
#include "scanner/imaging/core/descreen/screen_detect.h"

namespace pix {
namespace {

// The summed-area table of one plane's gradients: (gw + 1) x (gh + 1) sums,
// row 0 and column 0 zero.
struct Plane {
  HeapArray<std::uint8_t> grad;
  // SumTable writes neither row 0 nor column 0, so their zeros must already be there after
  // Allocate.
  HeapArray<std::uint64_t> sums;
};

// Gradients of channel c of the region (gw x gh, one per interior pixel),
// with every value at or above mean + deviation set to 0.
void Gradients(const LineWalk& walk, const ImageRect& r, int c, std::uint8_t* g, std::int64_t gw, std::int64_t gh) {
  std::uint64_t total = 0;
  for (std::int64_t i = 0; i < gh; ++i) {
    // The + 1 skips the region's first column, whose left neighbour lies outside it. As i is at
    // most gh - 1, the line below, top + i + 2, is at most r.bottom.
    const std::uint8_t* up = walk[static_cast<std::size_t>(r.top + i)] + 3 * (static_cast<std::size_t>(r.left) + 1) + c;
    const std::uint8_t* mid =
        walk[static_cast<std::size_t>(r.top + i + 1)] + 3 * (static_cast<std::size_t>(r.left) + 1) + c;
    const std::uint8_t* dn =
        walk[static_cast<std::size_t>(r.top + i + 2)] + 3 * (static_cast<std::size_t>(r.left) + 1) + c;
    std::uint8_t* out = g + i * gw;
    for (std::int64_t j = 0; j < gw; ++j) {
      const int p = mid[3 * j];
      // Four differences of at most 255 sum to at most 1020, so the quotient fits a byte.
      // Differences of 10, 10, 0 and 30 give 50 / 4 = 12.
      out[j] = static_cast<std::uint8_t>((std::abs(p - mid[3 * j - 3]) + std::abs(p - mid[3 * j + 3]) +
                                          std::abs(p - up[3 * j]) + std::abs(p - dn[3 * j])) /
                                         4);
      total += out[j];
    }
  }
  const std::int64_t count = gw * gh;
  const double mean = static_cast<double>(total) / static_cast<double>(count);
  double squares = 0.0;
  for (std::int64_t k = 0; k < count; ++k) squares += (g[k] - mean) * (g[k] - mean);
  // The divisor is count - 1, so a single gradient takes deviation 0 instead of dividing by zero.
  const double dev = count > 1 ? std::sqrt(squares / static_cast<double>(count - 1)) : 0.0;
  const double t = mean + dev;
  // Gradients 0, 0, 0 and 40 have mean 10 and deviation 20, so the limit 30 drops the 40. Where
  // all gradients are equal the deviation is 0 and every one is dropped: an even ramp counts as no
  // texture.
  const int limit = t > 255 ? 255 : static_cast<int>(t);
  for (std::int64_t k = 0; k < count; ++k)
    if (g[k] >= limit) g[k] = 0;
}

void SumTable(const std::uint8_t* g, std::int64_t gw, std::int64_t gh, std::uint64_t* s) {
  for (std::int64_t i = 0; i < gh; ++i) {
    std::uint64_t row = 0;
    for (std::int64_t j = 0; j < gw; ++j) {
      row += g[i * gw + j];
      // The entry above plus this row's running sum covers rows 0..i and columns 0..j of g. For
      // rows 1 2 and 3 4 the last column becomes 3, then 3 + 7 = 10.
      s[(i + 1) * (gw + 1) + j + 1] = s[i * (gw + 1) + j + 1] + row;
    }
  }
}

// Gradient (0, 0) belongs to pixel (left + 1, top + 1), hence the + 1. With r.left 10, j 5 and ww
// 32 the window runs from 16 to 48, 48 excluded.
ImageRect WindowAt(const ImageRect& r, std::int64_t j, std::int64_t i, std::uint32_t ww, std::uint32_t wl) {
  return ImageRect{static_cast<std::int32_t>(j + r.left + 1), static_cast<std::int32_t>(i + r.top + 1),
                   static_cast<std::int32_t>(j + r.left + 1 + ww), static_cast<std::int32_t>(i + r.top + 1 + wl)};
}

}  // namespace

ImageRect AutoDescreenColor(const std::uint8_t* src, std::uint32_t bytesPerLine, std::uint32_t width,
                            std::uint32_t lines, ImageRect windows[3], std::uint32_t windowLines,
                            std::uint32_t windowWidth, const ImageRect* area, bool bottomUp) {
  const ImageRect none{0, 0, 0, 0};
  if (windows == nullptr) return none;
  // Cleared before the other checks, so that every early return below leaves zero rectangles.
  for (int c = 0; c < 3; ++c) windows[c] = none;
  if (src == nullptr || width == 0 || lines == 0 || width > (1u << 29) || lines > (1u << 29) ||
      bytesPerLine < 3ull * width)
    return none;
  const auto maxX = static_cast<std::int32_t>(width - 1), maxY = static_cast<std::int32_t>(lines - 1);
  ImageRect r = area != nullptr ? *area : ImageRect{0, 0, maxX, maxY};
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  // This must come before the clamping: a region wholly outside, say left 120 with maxX 99, would
  // be clamped to a rectangle with right below left.
  if (r.right < 0 || r.bottom < 0 || r.left > maxX || r.top > maxY) return none;
  r = ImageRect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, maxX), std::min(r.bottom, maxY)};
  // The edges are inclusive and the border pixels get no gradient: columns 0 to 9 give gw = 8. A
  // region one pixel wide gives -1, so the type must be signed.
  const std::int64_t gw = std::int64_t{r.right} - r.left - 1, gh = std::int64_t{r.bottom} - r.top - 1;
  std::int64_t best[3][2] = {}, bestAll[2] = {};
  // A region under 3 pixels a side has no gradient: the flat region's answer.
  if (gw >= 1 && gh >= 1 && gh - static_cast<std::int64_t>(windowLines) > 0 &&
      gw - static_cast<std::int64_t>(windowWidth) > 0) {
    Plane planes[3];
    const LineWalk walk(const_cast<std::uint8_t*>(src), bytesPerLine, lines, bottomUp);
    for (int c = 0; c < 3; ++c) {
      if (!planes[c].grad.Allocate(static_cast<std::uint64_t>(gw * gh)) ||
          !planes[c].sums.Allocate(static_cast<std::uint64_t>((gw + 1) * (gh + 1))))
        return none;
      Gradients(walk, r, c, planes[c].grad.get(), gw, gh);
      SumTable(planes[c].grad.get(), gw, gh, planes[c].sums.get());
    }
    std::uint64_t top[3] = {0, 0, 0}, topAll = 0;
    const std::int64_t stride = gw + 1, down = static_cast<std::int64_t>(windowLines) * stride;
    for (std::int64_t i = 0; i < gh - static_cast<std::int64_t>(windowLines); ++i)
      for (std::int64_t j = 0; j < gw - static_cast<std::int64_t>(windowWidth); ++j) {
        const std::int64_t a = i * stride + j, b = a + windowWidth;
        std::uint64_t all = 0;
        for (int c = 0; c < 3; ++c) {
          const std::uint64_t* s = planes[c].sums.get();
          // The four corners of the table give the window's sum without visiting its pixels. The
          // unsigned difference may wrap below zero before s[a] is added; the addition wraps it
          // back to the exact sum.
          const std::uint64_t sum = s[b + down] - s[a + down] - s[b] + s[a];
          all += sum;
          // The strict comparison keeps the first window in row order on a tie, and leaves (0, 0)
          // when every sum is 0.
          if (sum > top[c]) top[c] = sum, best[c][0] = j, best[c][1] = i;
        }
        if (all > topAll) topAll = all, bestAll[0] = j, bestAll[1] = i;
      }
  }
  for (int c = 0; c < 3; ++c) windows[c] = WindowAt(r, best[c][0], best[c][1], windowWidth, windowLines);
  return WindowAt(r, bestAll[0], bestAll[1], windowWidth, windowLines);
}

}  // namespace pix
