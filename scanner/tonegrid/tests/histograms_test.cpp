// Film and map histograms, their rectangles and memory orders.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "scanner/tonegrid/core/histograms.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::NewSet;

// Paints small pictures whose channel values give away their position, counts them into a table
// set and checks single bins and totals. A Picture owns the pixel bytes and hands out an ImageView
// that only points at them, so it has to outlive the view. The counting calls write into the set's
// own histograms and start from zero each time, which lets one set serve several calls in a row.
// The last tests cover refused images, the channel getters and the clip points.
struct Picture {
  // bpl stands before bytes because members are initialised in this order and the size of bytes is
  // bpl * h. Rows are padded to four bytes: 1 pixel of 3 bytes gives 4, 5 pixels of 1 byte give 8.
  int width, height, bpl;
  std::vector<std::uint8_t> bytes;
  Picture(int w, int h, int bytesPerPixel = 3)
      : width(w), height(h), bpl((bytesPerPixel * w + 3) & ~3), bytes(static_cast<std::size_t>(bpl) * h) {}
  // The offset 3 * x fits three-byte pixels only; a one-byte picture has to be filled through
  // bytes.
  void Set(int x, int y, std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    std::uint8_t* p = &bytes[static_cast<std::size_t>(y) * bpl + 3 * x];
    p[0] = a;
    p[1] = b;
    p[2] = c;
  }
  void Fill(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) Set(x, y, a, b, c);
  }
  pixrec::ImageView View(bool bottomUp = false) const {
    return pixrec::ImageView{bytes.data(), bpl, width, height, bottomUp};
  }
};

// The 64-bit start value keeps the sum in 64 bits, so large 32-bit bins cannot wrap it.
std::uint64_t Total(const std::uint32_t* h) { return std::accumulate(h, h + 256, std::uint64_t{0}); }

TEST(MapHistogram, LuminanceAndOneChannelImages) {
  auto set = NewSet(8);
  Picture one(1, 1);
  one.Set(0, 0, 10, 20, 31);
  StatistMapHistogram(*set, one.View(), nullptr, true);
  EXPECT_EQ(set->mapHistogram[0][10], 1u);
  EXPECT_EQ(set->mapHistogram[1][20], 1u);
  EXPECT_EQ(set->mapHistogram[2][31], 1u);
  EXPECT_EQ(set->mapHistogram[3][20], 1u);
  // Bottom-up images hold B, G, R.
  StatistMapHistogram(*set, one.View(true), nullptr, true);
  EXPECT_EQ(set->mapHistogram[0][31], 1u);
  EXPECT_EQ(set->mapHistogram[2][10], 1u);

  Picture gray(5, 2, 1);
  gray.bytes[3] = 200;
  StatistMapHistogram(*set, gray.View(), nullptr, false);
  // One pixel of 200 and nine of 0 land alike in all four histograms. The rows are 8 bytes long,
  // so counting the padding would give 15 zeros.
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(set->mapHistogram[c][200], 1u) << c;
    EXPECT_EQ(set->mapHistogram[c][0], 9u) << c;
  }
}

TEST(FilmHistogram, RectanglesAreClippedToTheImage) {
  auto set = NewSet(8);
  Picture pic(100, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) pic.Set(x, y, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7);
  // Right and bottom are inclusive: clipping leaves x 5..99 and y 5..19, which is 95 * 15 pixels.
  const ImageRect rect = {5, 5, 1000, 1000};
  StatistTPOHistogram(*set, pic.View(), &rect, 0);
  EXPECT_EQ(Total(set->filmHistogram[0]), 95u * 15);
  EXPECT_EQ(set->filmHistogram[0][4], 0u);
  EXPECT_EQ(set->filmHistogram[0][5], 15u);
  EXPECT_EQ(set->filmHistogram[0][99], 15u);
  EXPECT_EQ(set->filmHistogram[1][4], 0u);
  EXPECT_EQ(set->filmHistogram[2][7], 95u * 15);
  // Clipped to x 0..9 and y 0..1, so 10 * 2 = 20 pixels.
  const ImageRect negative = {-5, -5, 9, 1};
  StatistTPOHistogram(*set, pic.View(), &negative, 0);
  EXPECT_EQ(Total(set->filmHistogram[0]), 20u);
  // Right lies left of left, so nothing is counted, and the 20 from the call before must be gone.
  const ImageRect empty = {50, 10, 40, 12};
  StatistTPOHistogram(*set, pic.View(), &empty, 0);
  EXPECT_EQ(Total(set->filmHistogram[0]), 0u);
  // Bottom-up: image row y is memory row height - 1 - y.
  const ImageRect top = {0, 0, 0, 0};
  StatistTPOHistogram(*set, pic.View(true), &top, 0);
  EXPECT_EQ(set->filmHistogram[1][19], 1u);
  EXPECT_EQ(set->filmHistogram[2][0], 1u);  // B is the first byte
}

TEST(FilmHistogram, NegativeModeCountsInvertedValuesInsideTheRedClip) {
  auto set = NewSet(8);
  Picture white(10, 10);
  white.Fill(255, 30, 40);
  StatistTPOHistogram(*set, white.View(), nullptr, 1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Total(set->filmHistogram[c]), 0u) << c;

  Picture pic(100, 1);
  // Each red occurs once. The red clip decides for the whole pixel, so the constant green and blue
  // also count 96 and not 100, in bins 255 - 10 and 255 - 20.
  for (int x = 0; x < 100; ++x) pic.Set(x, 0, static_cast<std::uint8_t>(100 + x), 10, 20);
  StatistTPOHistogram(*set, pic.View(), nullptr, 1);
  // Reds 100..199: the 2 % clip keeps 102..197.
  EXPECT_EQ(Total(set->filmHistogram[0]), 96u);
  EXPECT_EQ(set->filmHistogram[0][255 - 102], 1u);
  EXPECT_EQ(set->filmHistogram[0][255 - 101], 0u);
  EXPECT_EQ(set->filmHistogram[1][245], 96u);
  EXPECT_EQ(set->filmHistogram[2][235], 96u);
}

TEST(Histograms, BadImagesCountNothingAndChannelsFallBack) {
  auto set = NewSet(8);
  Picture pic(4, 4);
  pic.Fill(1, 2, 3);
  // In turn: no data, a row of 11 bytes where 4 pixels need 12, no width, and a negative height.
  const pixrec::ImageView cases[] = {
      {nullptr, pic.bpl, 4, 4, false},
      {pic.bytes.data(), 11, 4, 4, false},
      {pic.bytes.data(), pic.bpl, 0, 4, false},
      {pic.bytes.data(), pic.bpl, 4, -1, false},
  };
  for (const pixrec::ImageView& im : cases) {
    // Stale counts show that a refused image still clears the histograms.
    set->filmHistogram[0][1] = 5;
    set->mapHistogram[0][1] = 5;
    StatistTPOHistogram(*set, im, nullptr, 0);
    StatistMapHistogram(*set, im, nullptr, true);
    EXPECT_EQ(Total(set->filmHistogram[0]), 0u);
    EXPECT_EQ(Total(set->mapHistogram[0]), 0u);
  }
  // Film has channels 0 to 2 and the map 0 to 3; a channel outside that range gets the histogram
  // of channel 0.
  EXPECT_EQ(GetTPOHistogram(*set, 3), set->filmHistogram[0]);
  EXPECT_EQ(GetTPOHistogram(*set, -1), set->filmHistogram[0]);
  EXPECT_EQ(GetTPOHistogram(*set, 2), set->filmHistogram[2]);
  EXPECT_EQ(GetMapHistogram(*set, 3), set->mapHistogram[3]);
  EXPECT_EQ(GetMapHistogram(*set, 4), set->mapHistogram[0]);
}

TEST(Histograms, ClipPoints) {
  std::uint32_t h[256] = {};
  h[128] = 1000;
  EXPECT_EQ(HistogramClipPoints(h, 0.02).low, 128);
  EXPECT_EQ(HistogramClipPoints(h, 0.02).high, 128);
  std::uint32_t none[256] = {};
  // An empty histogram gives crossed points, low above high, so no value lies between them.
  EXPECT_EQ(HistogramClipPoints(none, 0.02).low, 255);
  EXPECT_EQ(HistogramClipPoints(none, 0.02).high, 1);
}

}  // namespace
