// The scaler: its tables, its checks and band bookkeeping, and its output
// against the plain model for every pass combination, orientation and band
// split.
#include "scanner/imaging/core/scale/scaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "scanner/imaging/core/scale/scale_internal.h"
#include "scanner/imaging/core/scale/tests/scale_reference.h"
#include "shared/image_process_info.h"
#include "shared/memory.h"

namespace {

using pix::kHalf;
using pix::kOne;
using pix::ScaleKind;
using scaletest::Line;

std::size_t PixelBytes(ScaleKind kind, std::uint32_t w) {
  return kind == ScaleKind::kBW ? (w + 7) / 8 : kind == ScaleKind::kGray ? w : 3u * w;
}

std::vector<Line> RandomImage(ScaleKind kind, std::uint32_t width, std::uint32_t lines, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<Line> img(lines, Line(PixelBytes(kind, width)));
  for (Line& l : img) {
    for (std::uint8_t& b : l) b = static_cast<std::uint8_t>(rng());
  }
  return img;
}

struct Fed {
  std::uint8_t result = 0;
  std::vector<Line> out;
  std::vector<std::uint32_t> bandOutputs;
};

// Feeds an image to a scaler band by band as the band pipeline does: the
// previous band's last line as the previous line, padded lines, either
// orientation, optionally in place (the buffer then holds the larger band).
Fed Feed(pix::Scaler& scaler, ScaleKind kind, const std::vector<Line>& image, std::uint32_t sw, std::uint32_t tw,
         std::uint32_t tl, const std::vector<std::uint32_t>& bands, bool bottomUp, bool inPlace = false,
         std::uint32_t lastPosition = 2) {
  const std::uint32_t sbpl = static_cast<std::uint32_t>(PixelBytes(kind, sw)) + 3;
  const std::uint32_t dbpl = static_cast<std::uint32_t>(PixelBytes(kind, tw)) + 1;
  const auto total = static_cast<std::uint32_t>(image.size());
  Fed run;
  Line prev(sbpl, 0);
  std::uint32_t seen = 0;
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const std::uint32_t n = bands[b];
    const std::uint32_t g = pix::BandOutputLines(n, seen, total, tl);
    std::vector<std::uint8_t> src(std::max<std::size_t>(std::size_t{n} * sbpl, std::size_t{g} * dbpl), 0x5A);
    for (std::uint32_t i = 0; i < n; ++i)
      std::memcpy(&src[std::size_t{bottomUp ? n - 1 - i : i} * sbpl], image[seen + i].data(), image[seen + i].size());
    std::vector<std::uint8_t> dst(std::size_t{g} * dbpl + 1, 0xA5);
    std::uint8_t* out = inPlace ? src.data() : dst.data();
    const std::uint8_t position = bands.size() == 1 ? 3 : b == 0 ? 0 : b + 1 == bands.size() ? lastPosition : 1;
    const pix::ScaleBand band{src.data(), out, sbpl, sw, n, total, dbpl, tw, tl, bottomUp, position, prev.data()};
    run.result = scaler.Scale(band);
    if (run.result != 0) return run;
    run.bandOutputs.push_back(g);
    for (std::uint32_t k = 0; k < g; ++k) {
      const std::uint8_t* line = out + std::size_t{bottomUp ? g - 1 - k : k} * dbpl;
      run.out.emplace_back(line, line + PixelBytes(kind, tw));
    }
    if (!inPlace) {
      EXPECT_EQ(dst.back(), 0xA5) << "wrote past the band's output";
    }
    std::memcpy(prev.data(), image[seen + n - 1].data(), image[seen + n - 1].size());
    seen += n;
  }
  return run;
}

// Clears the bits past the width (the scaler writes them as 0).
std::vector<Line> Masked(ScaleKind kind, std::vector<Line> lines, std::uint32_t width) {
  if (kind == ScaleKind::kBW && (width & 7))
    for (Line& l : lines) l.back() &= static_cast<std::uint8_t>(0xFF00u >> (width & 7));
  return lines;
}

TEST(ScaleTables, EnlargementPutsEveryOtherSampleOnASourceSample) {
  pix::HeapArray<pix::EnlargeEntry> t;
  ASSERT_TRUE(pix::BuildEnlargeTable(4, 8, &t));
  // index, w0, w1 for the 8 outputs.
  const pix::EnlargeEntry want[8] = {{-1, kHalf, kHalf}, {0, kOne, 0}, {0, kHalf, kHalf}, {1, kOne, 0},
                                     {1, kHalf, kHalf},  {2, kOne, 0}, {2, kHalf, kHalf}, {3, kOne, 0}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(t[i].index, want[i].index) << i;
    EXPECT_EQ(t[i].w0, want[i].w0) << i;
    EXPECT_EQ(t[i].w1, want[i].w1) << i;
  }
  // Uneven scales: weights add up to 1 and nothing after the last sample is read.
  ASSERT_TRUE(pix::BuildEnlargeTable(3, 7, &t));
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(t[i].w0 + t[i].w1, kOne) << i;
    EXPECT_TRUE(t[i].index < 2 || t[i].w1 == 0) << i;
  }
  EXPECT_EQ(t[6].index, 2);
}

TEST(ScaleTables, ReductionWindowsAndTheirWeights) {
  pix::ReduceTable t;
  ASSERT_TRUE(pix::BuildReduceTable(100, 50, &t));
  EXPECT_EQ(t.stride, 5u);  // radius 2
  // 100 -> 90 lies between 0.83 and 0.95: the radius 1/0.9 grows by 1.2.
  pix::ReduceTable wide;
  ASSERT_TRUE(pix::BuildReduceTable(100, 90, &wide));
  EXPECT_EQ(wide.stride, 3u);
  bool reachesPastPlainRadius = false;
  for (std::uint32_t j = 0; j < 90; ++j) {
    const double h = 99.0 * j / 89;
    for (std::uint32_t k = 0; k < wide.counts[j]; ++k)
      if (std::fabs(h - (wide.Row(j)[k].index + 1)) > 1 / 0.9 + 1e-9 && j > 2) reachesPastPlainRadius = true;
  }
  EXPECT_TRUE(reachesPastPlainRadius);
  for (const pix::ReduceTable* table : {&t, &wide})
    for (std::uint32_t j = 0; j < table->samples; ++j) {
      std::uint64_t sum = 0;
      for (std::uint32_t k = 0; k < table->counts[j]; ++k) sum += table->Row(j)[k].weight;
      EXPECT_EQ(sum, kOne) << j;
    }
  // One output sample sits at the middle of the source.
  pix::ReduceTable one;
  ASSERT_TRUE(pix::BuildReduceTable(5, 1, &one));
  std::uint32_t heaviest = 0;
  for (std::uint32_t k = 1; k < one.counts[0]; ++k)
    if (one.Row(0)[k].weight > one.Row(0)[heaviest].weight) heaviest = k;
  EXPECT_EQ(one.Row(0)[heaviest].index, 1);  // source 2, stored one to the left
}

TEST(SumRows, VectorAndScalarAgree) {
  std::mt19937 rng(7);
  for (std::uint32_t count = 1; count <= 9; ++count) {
    std::vector<Line> rows(count, Line(53));
    std::vector<const std::uint8_t*> ptrs;
    for (Line& r : rows) {
      for (std::uint8_t& b : r) b = static_cast<std::uint8_t>(rng() % 2 ? 255 : rng());
      ptrs.push_back(r.data());
    }
    std::vector<std::uint32_t> w(count);
    std::uint32_t left = kOne;
    for (std::uint32_t k = 0; k + 1 < count; ++k) left -= (w[k] = rng() % (left + 1));
    w[count - 1] = left;
    Line fast(53), plain(53);
    pix::SumRowsBytes(ptrs.data(), w.data(), count, 53, fast.data());
    pix::SumRowsBytesScalar(ptrs.data(), w.data(), count, 53, plain.data());
    EXPECT_EQ(fast, plain) << count << " rows";
  }
}

TEST(Scaler, DoublingLandsOnTheSourceSamples) {
  pix::Scaler s(ScaleKind::kGray);
  const std::vector<Line> img = {{40, 100, 160, 220}};
  const Fed r = Feed(s, ScaleKind::kGray, img, 4, 8, 1, {1}, false);
  ASSERT_EQ(r.result, 0);
  // The sample before the first is 2 * 40 - 100, clamped to 0: output 0 is (0 + 40) / 2.
  EXPECT_EQ(r.out[0], (Line{20, 40, 70, 100, 130, 160, 190, 220}));
}

TEST(Scaler, OneBitSumOfExactlyHalfIsSet) {
  pix::Scaler s(ScaleKind::kBW);
  const Fed r = Feed(s, ScaleKind::kBW, {{0x80}}, 2, 4, 1, {1}, false);  // pixels 1, 0
  ASSERT_EQ(r.result, 0);
  // Output 2 sits halfway between a set and a clear pixel.
  EXPECT_EQ(r.out[0], (Line{0xE0}));
}

TEST(Scaler, SameSizeChangesNothing) {
  pix::Scaler s(ScaleKind::kGray);
  std::uint8_t src[4] = {1, 2, 3, 4}, dst[4] = {9, 9, 9, 9};
  const pix::ScaleBand b{src, dst, 4, 4, 1, 1, 4, 4, 1, 0, 3, nullptr};
  EXPECT_EQ(s.Scale(b), pixrec::IPR_NO_CHANGE);
  EXPECT_EQ(dst[0] + dst[3], 18);
}

TEST(Scaler, BandsShareTheLinesOut) {
  const auto img = RandomImage(ScaleKind::kGray, 16, 100, 1);
  pix::Scaler s(ScaleKind::kGray);
  const Fed single = Feed(s, ScaleKind::kGray, img, 16, 16, 50, {100}, false);
  ASSERT_EQ(single.result, 0);
  EXPECT_EQ(single.out.size(), 50u);
  EXPECT_FALSE(s.InProgress());
  const Fed banded = Feed(s, ScaleKind::kGray, img, 16, 16, 50, {40, 40, 20}, false);
  ASSERT_EQ(banded.result, 0);
  EXPECT_EQ(banded.bandOutputs, (std::vector<std::uint32_t>{20, 20, 10}));
  EXPECT_FALSE(s.InProgress());
  // Lines whose window lies inside one band are those of the single band;
  // a window reaching past its band's end reads the band's last line.
  const auto ref = scaletest::ReferenceScale(ScaleKind::kGray, img, 16, 16, 50, {40, 40, 20});
  EXPECT_EQ(banded.out, ref);
  for (std::uint32_t k : {0u, 5u, 18u, 21u, 38u, 41u, 49u}) EXPECT_EQ(banded.out[k], single.out[k]) << k;
  // Enlarging needs nothing past the band: any split gives the single band's lines.
  const auto colour = RandomImage(ScaleKind::kColor, 9, 30, 2);
  pix::Scaler c(ScaleKind::kColor);
  const Fed up = Feed(c, ScaleKind::kColor, colour, 9, 13, 71, {30}, false);
  const Fed upSplit = Feed(c, ScaleKind::kColor, colour, 9, 13, 71, {7, 1, 12, 10}, true);
  ASSERT_EQ(upSplit.result, 0);
  EXPECT_EQ(upSplit.out, up.out);
}

TEST(Scaler, PositionsAboveThreeAreSingleBands) {
  const auto img = RandomImage(ScaleKind::kGray, 10, 20, 3);
  pix::Scaler s(ScaleKind::kGray);
  const Fed three = Feed(s, ScaleKind::kGray, img, 10, 7, 9, {20}, false);
  std::vector<std::uint8_t> src(200), dst(9 * 7);
  for (int i = 0; i < 20; ++i) std::memcpy(&src[i * 10], img[i].data(), 10);
  const pix::ScaleBand b{src.data(), dst.data(), 10, 10, 20, 20, 7, 7, 9, 0, 7, nullptr};
  ASSERT_EQ(s.Scale(b), 0);
  EXPECT_FALSE(s.InProgress());
  for (int k = 0; k < 9; ++k) EXPECT_EQ(Line(&dst[k * 7], &dst[k * 7 + 7]), three.out[k]) << k;
}

TEST(Scaler, RefusesContinuationsItCannotServe) {
  pix::Scaler s(ScaleKind::kGray);
  std::uint8_t src[64] = {}, dst[64] = {}, prev[8] = {};
  const pix::ScaleBand middle{src, dst, 8, 8, 2, 8, 8, 4, 4, 0, 1, prev};
  EXPECT_EQ(s.Scale(middle), pixrec::IPR_BAD_PARAM);  // no image in progress
  pix::ScaleBand first = middle;
  first.position = 0;
  ASSERT_EQ(s.Scale(first), 0);
  pix::ScaleBand other = middle;
  other.targetWidth = 5;
  EXPECT_EQ(s.Scale(other), pixrec::IPR_BAD_PARAM);  // another geometry
  pix::ScaleBand tooMany = middle;
  tooMany.bandLines = 7;
  EXPECT_EQ(s.Scale(tooMany), pixrec::IPR_BAD_PARAM);  // past the image's lines
  pix::ScaleBand noPrev = middle;
  noPrev.prevLine = nullptr;
  EXPECT_EQ(s.Scale(noPrev), pixrec::IPR_NULL_POINTER);
  EXPECT_EQ(s.SeenSource(), 2u);
  EXPECT_EQ(s.Scale(middle), 0);
  EXPECT_EQ(s.SeenSource(), 4u);
  pix::ScaleBand shortLines = first;
  shortLines.dstBytesPerLine = 3;
  EXPECT_EQ(s.Scale(shortLines), pixrec::IPR_BAD_PARAM);
  pix::ScaleBand zero = first;
  zero.targetLines = 0;
  EXPECT_EQ(s.Scale(zero), pixrec::IPR_BAD_SIZE);
  zero = first;
  zero.src = nullptr;
  EXPECT_EQ(s.Scale(zero), pixrec::IPR_NULL_POINTER);
}

TEST(Scaler, FailedAllocationsWriteNothingAndKeepTheCounts) {
  // Colour 12 x 12 -> 20 x 5 (lines reduced before the width grows), in two
  // bands; the failure is injected into the second.
  for (int nth = 1;; ++nth) {
    pix::Scaler s(ScaleKind::kColor);
    std::vector<std::uint8_t> src(6 * 39, 1), dst(3 * 61, 0xEE), prev(39, 1);
    const pix::ScaleBand first{src.data(), dst.data(), 39, 12, 6, 12, 61, 20, 5, 0, 0, nullptr};
    ASSERT_EQ(s.Scale(first), 0);
    std::fill(dst.begin(), dst.end(), 0xEE);
    pix::ScaleBand last = first;
    last.position = 2;
    last.prevLine = prev.data();
    mem::FailNth(mem::Kind::kHeap, nth);
    const std::uint8_t r = s.Scale(last);
    mem::ResetCounts();
    if (r == 0) break;
    ASSERT_EQ(r, pixrec::IPR_NO_MEMORY);
    EXPECT_EQ(s.SeenSource(), 6u);
    EXPECT_TRUE(s.InProgress());
    EXPECT_EQ(dst, std::vector<std::uint8_t>(dst.size(), 0xEE)) << "failure " << nth;
  }
  // Gray 40 x 100 -> 30 x 140 (the width shrinks, the lines grow), one band
  // that builds the tables: nothing starts.
  for (int nth = 1;; ++nth) {
    pix::Scaler s(ScaleKind::kGray);
    std::vector<std::uint8_t> src(100 * 40, 3), dst(140 * 30, 0xEE);
    const pix::ScaleBand b{src.data(), dst.data(), 40, 40, 100, 100, 30, 30, 140, 1, 0, nullptr};
    mem::FailNth(mem::Kind::kHeap, nth);
    const std::uint8_t r = s.Scale(b);
    mem::ResetCounts();
    if (r == 0) break;
    ASSERT_EQ(r, pixrec::IPR_NO_MEMORY);
    EXPECT_FALSE(s.InProgress());
    EXPECT_EQ(s.SeenSource(), 0u);
    EXPECT_EQ(dst, std::vector<std::uint8_t>(dst.size(), 0xEE)) << "failure " << nth;
  }
}

// Every pass combination (enlarge, reduce or keep, across and down) for each
// pixel type, both orientations, one band and uneven bands, and in place.
TEST(Scaler, MatchesTheModelForEveryPassCombination) {
  const std::uint32_t widths[][2] = {{13, 29}, {29, 13}, {40, 36}, {17, 17}, {1, 5}, {9, 1}};
  const std::uint32_t heights[][2] = {{11, 26}, {26, 11}, {30, 27}, {14, 14}, {2, 7}, {8, 1}};
  const std::vector<std::vector<std::uint32_t>> splits = {{0}, {1, 0}, {3, 0}};
  for (ScaleKind kind : {ScaleKind::kBW, ScaleKind::kGray, ScaleKind::kColor})
    for (const auto& w : widths)
      for (const auto& h : heights) {
        if (w[0] == w[1] && h[0] == h[1]) continue;
        const auto img = RandomImage(kind, w[0], h[0], w[0] * 100 + h[0]);
        for (const auto& split : splits) {
          std::vector<std::uint32_t> bands;
          if (split[0] == 0 || h[0] <= split[0] + 1) {
            bands = {h[0]};
          } else {
            bands = {split[0], 1, h[0] - split[0] - 1};
          }
          const auto want = Masked(kind, scaletest::ReferenceScale(kind, img, w[0], w[1], h[1], bands), w[1]);
          for (bool bottomUp : {false, true})
            for (bool inPlace : {false, true}) {
              pix::Scaler s(kind);
              const Fed r = Feed(s, kind, img, w[0], w[1], h[1], bands, bottomUp, inPlace);
              ASSERT_EQ(r.result, 0);
              EXPECT_EQ(Masked(kind, r.out, w[1]), want)
                  << "kind " << int(kind) << " " << w[0] << "x" << h[0] << " -> " << w[1] << "x" << h[1] << ", "
                  << bands.size() << " bands, bottom-up " << bottomUp << ", in place " << inPlace;
            }
        }
      }
}

}  // namespace
