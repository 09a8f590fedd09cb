// Counting the film and map histograms.
#include "scanner/tonegrid/core/histograms.h"

#include <algorithm>
#include <cstring>

namespace tonegrid {
namespace {

// The visitor gets R, G, B in that order for both layouts, since only the outer two offsets swap.
// Bounds are inclusive and unchecked here, so the rectangle must already be clipped to the image.
template <typename Visit>
void ForEachPixel(const pixrec::ImageView& image, const ImageRect& r, Visit visit) {
  const int red = image.RedOffset(), blue = image.BlueOffset();
  for (std::int32_t y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* p = image.Row(y) + static_cast<std::ptrdiff_t>(r.left) * 3;
    for (std::int32_t x = r.left; x <= r.right; ++x, p += 3) visit(p[red], p[1], p[blue]);
  }
}

}  // namespace

void ResetTPOHistogram(TableSet& set) { std::memset(set.filmHistogram, 0, sizeof set.filmHistogram); }

void ResetMapHistogram(TableSet& set) { std::memset(set.mapHistogram, 0, sizeof set.mapHistogram); }

std::uint32_t* GetTPOHistogram(TableSet& set, std::int32_t channel) {
  return set.filmHistogram[channel >= 0 && channel <= 2 ? channel : 0];
}

std::uint32_t* GetMapHistogram(TableSet& set, std::int32_t channel) {
  return set.mapHistogram[channel >= 0 && channel <= 3 ? channel : 0];
}

ClipPoints HistogramClipPoints(const std::uint32_t* h, double share) {
  std::uint64_t total = 0;
  for (int i = 0; i < 256; ++i) total += h[i];
  // At least one count is cut off at either end, so a lone outlier never sets a clip point. With
  // 1000 counts and share 0.02, n is 20; h[0] = 15 and h[1] = 10 give sums 15, then 25, so low is
  // 1.
  const std::uint64_t n = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(share * total));
  int low = 0;
  std::uint64_t sum = h[0];
  while (sum <= n && low < 255) sum += h[++low];
  int high = 255;
  sum = h[255];
  while (sum <= n && high > 1) sum += h[--high];
  return {low, high};
}

void StatistTPOHistogram(TableSet& set, const pixrec::ImageView& image, const ImageRect* rect, std::int32_t mode) {
  ResetTPOHistogram(set);
  if (!image.Holds(3)) return;
  const ImageRect r = ClipRect(rect, image);
  if (RectEmpty(r)) return;
  auto& h = set.filmHistogram;
  if (mode == 0) {
    ForEachPixel(image, r, [&](int red, int green, int blue) {
      ++h[0][red];
      ++h[1][green];
      ++h[2][blue];
    });
    return;
  }
  // Entry 255 stays zero, so high falls to 254 or lower and the last pass rejects every pixel with
  // R 255. If no R is below 255, low ends at 255 and high at 1, and nothing is counted.
  std::uint32_t reds[256] = {};
  ForEachPixel(image, r, [&](int red, int, int) {
    if (red < 255) ++reds[red];
  });
  const ClipPoints clip = HistogramClipPoints(reds, 0.02);
  ForEachPixel(image, r, [&](int red, int green, int blue) {
    if (red < clip.low || red > clip.high) return;
    ++h[0][255 - red];
    ++h[1][255 - green];
    ++h[2][255 - blue];
  });
}

void StatistMapHistogram(TableSet& set, const pixrec::ImageView& image, const ImageRect* rect, bool colour) {
  ResetMapHistogram(set);
  if (!image.Holds(colour ? 3 : 1)) return;
  const ImageRect r = ClipRect(rect, image);
  if (RectEmpty(r)) return;
  auto& h = set.mapHistogram;
  if (colour) {
    ForEachPixel(image, r, [&](int red, int green, int blue) {
      ++h[0][red];
      ++h[1][green];
      ++h[2][blue];
      // The added 1 rounds the mean to nearest: a sum of 62 gives 21, and the largest sum, 765,
      // gives 255, still inside the table.
      ++h[3][(red + green + blue + 1) / 3];
    });
    return;
  }
  // Pixels are one byte apart here, so the three-byte walk of ForEachPixel does not fit.
  for (std::int32_t y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* p = image.Row(y);
    for (std::int32_t x = r.left; x <= r.right; ++x)
      for (auto& channel : h) ++channel[p[x]];
  }
}

}  // namespace tonegrid
