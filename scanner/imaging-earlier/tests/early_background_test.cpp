// Background removal on pages drawn by code: the paper level of the
// sample strip in both modes, short pages and narrow rows, the HLS
// stretch of colour pixels, one buffer as source and destination.
#include "scanner/imaging-earlier/core/early_background.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "shared/memory.h"

namespace {

using pixcore::RemoveBackgroundColor;
using pixcore::RemoveBackgroundGray;
using pixcore::background::FromHls;
using pixcore::background::Hls;
using pixcore::background::ToHls;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kW = 200, kH = 64;  // strip rows 56 to 61

// Paper of alternating `low` and `high` (averaging their mean in every
// block), with the pixels under test in row 0.
Bytes GrayPage(std::uint32_t w, std::uint32_t h, int low, int high, const Bytes& probes) {
  Bytes page(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i % 2 ? high : low);
  std::copy(probes.begin(), probes.end(), page.begin());
  return page;
}

Bytes RunGray(Bytes page, std::uint32_t w, std::uint32_t h, std::int32_t threshold, std::uint32_t mode) {
  Bytes out(page.size(), 0);
  RemoveBackgroundGray(pixrec::ImageView{page.data(), 0, w, h}, out.data(), threshold, mode);
  Bytes inPlace = page;
  RemoveBackgroundGray(pixrec::ImageView{inPlace.data(), 0, w, h}, inPlace.data(), threshold, mode);
  EXPECT_EQ(inPlace, out) << "one buffer as source and destination";
  return out;
}

TEST(BackgroundGray, PaperLevelStretchesBrighterPixels) {
  const Bytes probes = {115, 128, 129, 200, 230, 240, 0, 255};
  // {threshold, mode, expected probes}
  const struct {
    std::int32_t threshold;
    std::uint32_t mode;
    Bytes want;
  } kCases[] = {
      {128, 0, {115, 128, 143, 221, 255, 255, 0, 255}},  // paper 230
      {255, 0, probes},                                  // nothing above the threshold
      {128, 1, {115, 128, 143, 221, 255, 255, 0, 255}},  // the only level not below the threshold
      {-1, 0, {127, 141, 143, 221, 255, 255, 0, 255}},   // a negative threshold takes every pixel
  };
  for (const auto& c : kCases) {
    const Bytes out = RunGray(GrayPage(kW, kH, 220, 240, probes), kW, kH, c.threshold, c.mode);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), c.want) << c.threshold << " " << c.mode;
  }
}

TEST(BackgroundGray, DarkestModeSkipsBlocksBelowTheThreshold) {
  // Strip rows: one of paper 200, one of 90 (below 128), the rest 230.
  Bytes page = GrayPage(kW, kH, 220, 240, {210, 150, 100});
  for (std::uint32_t x = 0; x < kW; ++x) page[56 * kW + x] = 200, page[57 * kW + x] = 90;
  const Bytes darkest = RunGray(page, kW, kH, 128, 1);
  EXPECT_EQ(Bytes(darkest.begin(), darkest.begin() + 3), (Bytes{255, 191, 100})) << "paper 200";
  EXPECT_EQ(RunGray(page, kW, kH, 128, 0)[1], 166) << "the brightest: 230";
}

TEST(BackgroundGray, NoPaperLevelLeavesThePixels) {
  const Bytes probes = {115, 200, 240};
  // Under 8 rows the strip is empty: paper 0 in mode 0 (left as is), 255 otherwise.
  for (std::uint32_t mode : {0u, 1u}) {
    const Bytes page = GrayPage(kW, 7, 220, 240, probes);
    EXPECT_EQ(RunGray(page, kW, 7, 100, mode), page) << mode;
  }
  const Bytes black = GrayPage(kW, kH, 0, 0, probes);
  EXPECT_EQ(RunGray(black, kW, kH, -5, 0), black) << "black paper";
  Bytes untouched(10, 7);
  RemoveBackgroundGray(pixrec::ImageView{nullptr, 0, 5, 2}, untouched.data(), 0, 0);
  RemoveBackgroundGray(pixrec::ImageView{untouched.data(), 0, 0, 1}, untouched.data() + 5, 0, 0);
  EXPECT_EQ(untouched, Bytes(10, 7));
}

// Rows of 80 and 100 pixels: the last block the column rule allows would
// run past the row (into the next row or past the buffer, which the
// sanitizers see on the strip's last row); its paper of 250 must not count.
TEST(BackgroundGray, BlocksPastTheRowAreNotMeasured) {
  // {width, start of the block that would run past}
  const std::uint32_t kCases[][2] = {{80, 52}, {100, 89}};
  for (const auto& c : kCases) {
    const std::uint32_t w = c[0], h = 16;  // strip rows 14 and 15, the last row of the buffer
    Bytes page(static_cast<std::size_t>(w) * h, 200);
    for (std::uint32_t y = 0; y < h; ++y)
      for (std::uint32_t x = c[1]; x < w; ++x) page[y * w + x] = 250;
    page[0] = 220;
    EXPECT_EQ(RunGray(page, w, h, 100, 0)[0], 255) << w << ": paper 200, not the bright tail";
    Bytes colour(page.size() * 3);
    for (std::size_t i = 0; i < page.size(); ++i) colour[3 * i] = colour[3 * i + 1] = colour[3 * i + 2] = page[i];
    Bytes out(colour.size());
    RemoveBackgroundColor(pixrec::ImageView{colour.data(), 3 * std::int64_t{w}, w, h}, out.data(), 100, 0);
    EXPECT_EQ(out[0], 255) << w;
  }
}

TEST(BackgroundColor, HlsOfKnownColours) {
  // {red, green, blue, hue, lightness, saturation}
  const struct {
    std::uint8_t r, g, b;
    float h, l, s;
  } kCases[] = {
      {0, 0, 255, 2.0f / 3, 0.5f, 1.0f}, {255, 0, 0, 0.0f, 0.5f, 1.0f},     {255, 0, 255, 5.0f / 6, 0.5f, 1.0f},
      {128, 128, 128, 0.0f, 128 / 255.0f, 0.0f}, {255, 255, 128, 1.0f / 6, 191.5f / 255, 1.0f},
      {51, 102, 51, 1.0f / 3, 76.5f / 255, 1.0f / 3},
  };
  for (const auto& c : kCases) {
    const Hls got = ToHls(c.r, c.g, c.b);
    EXPECT_NEAR(got.h, c.h, 1e-6) << int{c.r} << "," << int{c.g} << "," << int{c.b};
    EXPECT_NEAR(got.l, c.l, 1e-6) << int{c.r} << "," << int{c.g} << "," << int{c.b};
    EXPECT_NEAR(got.s, c.s, 1e-6) << int{c.r} << "," << int{c.g} << "," << int{c.b};
    std::uint8_t back[3];
    FromHls(got, back);
    EXPECT_NEAR(back[0], c.r, 1) << int{c.r};
    EXPECT_NEAR(back[1], c.g, 1) << int{c.g};
    EXPECT_NEAR(back[2], c.b, 1) << int{c.b};
  }
}

TEST(BackgroundColor, PureBlueKeepsItsHueAndSaturation) {
  std::uint8_t pixel[3] = {255, 0, 0};  // blue, green, red
  pixcore::background::ApplyColor(pixrec::ImageView{pixel, 3, 1, 1}, pixel, 100, 200);
  const Hls got = ToHls(pixel[2], pixel[1], pixel[0]);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_NEAR(got.h, 2.0f / 3, 1e-3);
  EXPECT_NEAR(got.s, 1.0f, 1e-3);
  EXPECT_NEAR(got.l, 127.5f / 200, 1.0 / 255);
}

// A colour page on gray paper (200) with colour probes in row 0.
TEST(BackgroundColor, PagesWhitenTheirPaper) {
  const std::uint32_t stride = 3 * kW + 2;
  Bytes page(static_cast<std::size_t>(stride) * kH, 200);
  const std::uint8_t probes[][3] = {{40, 40, 40}, {0, 0, 255}, {180, 180, 180}, {200, 200, 200}, {200, 150, 100}};
  for (std::size_t k = 0; k < std::size(probes); ++k) std::copy(probes[k], probes[k] + 3, &page[3 * k]);
  Bytes out(page.size(), 0), inPlace = page;
  RemoveBackgroundColor(pixrec::ImageView{page.data(), stride, kW, kH}, out.data(), 100, 0);
  RemoveBackgroundColor(pixrec::ImageView{inPlace.data(), stride, kW, kH}, inPlace.data(), 100, 0);
  for (std::uint32_t y = 0; y < kH; ++y)
    for (std::uint32_t x = 0; x < 3 * kW; ++x) ASSERT_EQ(out[y * stride + x], inPlace[y * stride + x]) << x << "," << y;
  EXPECT_EQ(Bytes(&out[0], &out[3]), (Bytes{40, 40, 40})) << "below the threshold";
  EXPECT_EQ(Bytes(&out[3], &out[6]), (Bytes{70, 70, 255})) << "blue brightened (lightness 0.6375)";
  EXPECT_EQ(Bytes(&out[6], &out[9]), (Bytes{229, 229, 229}));
  EXPECT_EQ(Bytes(&out[9], &out[12]), (Bytes{255, 255, 255})) << "the paper";
  const Hls before = ToHls(100, 150, 200), after = ToHls(out[14], out[13], out[12]);
  EXPECT_NEAR(after.h, before.h, 0.01);
  EXPECT_GT(after.l, before.l);
  EXPECT_EQ(out[3 * kW], 0) << "the row padding is not written";
  const Bytes unchanged = page;
  RemoveBackgroundColor(pixrec::ImageView{page.data(), stride, kW, kH}, page.data(), 255, 0);
  EXPECT_EQ(page, unchanged) << "threshold 255";
  RemoveBackgroundColor(pixrec::ImageView{page.data(), 3 * kW - 1, kW, kH}, page.data(), 0, 0);
  EXPECT_EQ(page, unchanged) << "lines shorter than their pixels";
}

// Colours are answered from a table of those seen; without memory for it
// every pixel is converted, with the same result.
TEST(BackgroundColor, KeptAnswersEqualConvertedOnes) {
  std::mt19937 rng(104);
  Bytes page(3 * 300 * 40);
  for (auto& b : page) b = static_cast<std::uint8_t>(rng() % 2 ? 100 + rng() % 156 : 200 + rng() % 4);
  Bytes kept(page.size()), converted(page.size());
  RemoveBackgroundColor(pixrec::ImageView{page.data(), 900, 300, 40}, kept.data(), 120, 0);
  mem::FailNth(mem::Kind::kHeap, 1);
  RemoveBackgroundColor(pixrec::ImageView{page.data(), 900, 300, 40}, converted.data(), 120, 0);
  const bool failed = mem::AllocCount(mem::Kind::kHeap) >= 1;
  mem::FailNth(mem::Kind::kHeap, 0);
  EXPECT_TRUE(failed);
  EXPECT_EQ(kept, converted);
  EXPECT_NE(kept, page);
}

}  // namespace
