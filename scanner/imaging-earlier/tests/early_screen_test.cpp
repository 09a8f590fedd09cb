// The earlier descreen choice and screen frequency on pictures drawn by
// code: noisy previews with edges against a direct window search, fine
// screens, small regions, flat and screened blocks, the decision rule.
#include "scanner/imaging-earlier/core/early_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <random>
#include <vector>

#include "scanner/imaging-earlier/core/early_state.h"
#include "scanner/imaging/core/descreen/descreen.h"
#include "shared/memory.h"

namespace {

using pixcore::DescreenBlock;
using pixcore::EarlyAutoDescreenColor;
using pixcore::EarlyDetectLpiColor;

constexpr double kPi = 3.14159265358979323846;

// An RGB picture whose lines carry five bytes more than their pixels, so code that takes lines as
// packed reads the wrong pixels.
struct Image {
  std::uint32_t w, h, stride;
  std::vector<std::uint8_t> bytes;
  Image(std::uint32_t w_, std::uint32_t h_, std::uint8_t fill = 128)
      : w(w_), h(h_), stride(3 * w_ + 5), bytes(static_cast<std::size_t>(stride) * h_, fill) {}
  std::uint8_t* At(std::uint32_t x, std::uint32_t y) { return &bytes[static_cast<std::size_t>(y) * stride + 3 * x]; }
  // Values are clamped before the cast, which would otherwise wrap. With three equal channels, the
  // mean (v + v + v) / 3 is v again, so drawn levels reach the search unchanged.
  void Gray(std::uint32_t x, std::uint32_t y, int v) {
    const auto b = static_cast<std::uint8_t>(std::min(255, std::max(0, v)));
    At(x, y)[0] = At(x, y)[1] = At(x, y)[2] = b;
  }
  // The view points into `bytes`, so the Image must outlive it.
  pixrec::ImageView View() const { return pixrec::ImageView{bytes.data(), stride, w, h}; }
};

::testing::AssertionResult Is(const ImageRect& r, std::int32_t l, std::int32_t t, std::int32_t rt, std::int32_t b) {
  // Returning a result instead of checking here lets a failure report the caller's line together
  // with the block that was found.
  if (r.left == l && r.top == t && r.right == rt && r.bottom == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "block " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

// The search as first described: every window's 196 Laplacian terms summed
// directly, edge windows skipped past their rightmost edge column.
struct Direct {
  std::int32_t w, h;
  std::vector<int> g;
  std::vector<char> edges;
  // The region's corners are inclusive, hence the + 1: 0 to 159 is 160 columns. Nothing is clamped
  // or swapped here, so the region must lie inside the image with its corners in order.
  Direct(const Image& im, const ImageRect& r) : w(r.right - r.left + 1), h(r.bottom - r.top + 1) {
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x) {
        const std::uint8_t* p = &im.bytes[static_cast<std::size_t>(r.top + y) * im.stride + 3 * (r.left + x)];
        // The division truncates: 120, 124 and 127 add up to 371 and give 123. The scores must
        // match exactly, so rounding differently here would break the comparison.
        g.push_back((p[0] + p[1] + p[2]) / 3);
      }
    // Border pixels lack a full 3 x 3 neighbourhood and count as no edge. The position tests come
    // first so that Edge is not called there and cannot read outside `g`.
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x) edges.push_back(x > 0 && y > 0 && x + 1 < w && y + 1 < h && Edge(x, y));
  }
  int G(std::int32_t x, std::int32_t y) const { return g[static_cast<std::size_t>(y) * w + x]; }
  // Four differences of three pixels against the opposite three: left and right, top and bottom,
  // and the two pairs of opposite corners. The limit is strict: a straight step of 50 levels gives
  // 150 and is no edge, a step of 51 gives 153 and is one.
  bool Edge(std::int32_t x, std::int32_t y) const {
    auto v = [&](int dx, int dy) { return G(x + dx, y + dy); };
    const int s[4] = {v(-1, -1) + v(-1, 0) + v(-1, 1) - v(1, -1) - v(1, 0) - v(1, 1),
                      v(-1, -1) + v(0, -1) + v(1, -1) - v(-1, 1) - v(0, 1) - v(1, 1),
                      v(-1, -1) + v(0, -1) + v(-1, 0) - v(1, 0) - v(0, 1) - v(1, 1),
                      v(0, -1) + v(1, -1) + v(1, 0) - v(-1, 0) - v(-1, 1) - v(0, 1)};
    for (int k : s)
      if (std::abs(k) > 150) return true;
    return false;
  }
  // Reads one pixel beyond the window on each side, so x0 and y0 must be at least 1. The largest
  // possible sum, 196 * 8 * 255 = 399840, fits easily in 32 bits.
  std::uint32_t Score(std::int32_t x0, std::int32_t y0) const {
    std::uint32_t s = 0;
    for (std::int32_t y = y0; y < y0 + 14; ++y)
      for (std::int32_t x = x0; x < x0 + 14; ++x) {
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) n += (dx || dy) ? G(x + dx, y + dy) : 0;
        s += static_cast<std::uint32_t>(std::abs(8 * G(x, y) - n));
      }
    return s;
  }
  DescreenBlock Search() const {
    DescreenBlock b;
    // Starts run from 1 to the side less 16, so a side of 17 has a single start and a side of 16
    // has none.
    for (std::int32_t y = 1; y <= h - 16; ++y)
      for (std::int32_t x = 1; x <= w - 16;) {
        std::int32_t edge = -1;
        for (std::int32_t yy = y; yy < y + 14; ++yy)
          for (std::int32_t xx = x; xx < x + 14; ++xx)
            if (edges[static_cast<std::size_t>(yy) * w + xx]) edge = std::max(edge, xx);
        if (edge >= 0) {
          // Every window starting between x and the edge column would still contain that column,
          // so none of them needs testing. With x = 5 and an edge in column 12, the next start is
          // 13. Since the edge is never left of x, the loop always moves on.
          x = edge + 1;
          continue;
        }
        const std::uint32_t s = Score(x, y);
        // The strict comparison keeps the first of equal windows, in row order. It also means that
        // a flat window with score 0 never counts as scored.
        if (s > b.score) b.score = s, b.column = x, b.row = y, b.scored = true;
        // The stop comes after the window is recorded. Earlier scores were all at most 15000, so
        // the window that ends the search is also the best so far.
        if (s > 15000) return b;
        ++x;
      }
    return b;
  }
};

// Low noise (no score reaches the early stop) with a few sharp blobs.
Image NoisyWithEdges(std::mt19937& rng, std::uint32_t w, std::uint32_t h) {
  Image im(w, h);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint8_t* p = im.At(x, y);
      // Levels run from 120 to 128, so a Laplacian term of pure noise is at most 8 * 8 = 64 and a
      // window at most 196 * 64 = 12544, below the limit of 15000.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(120 + rng() % 9);
    }
  // Zero to three blobs, two columns by three lines, cut at the picture's border. Against the
  // noise, a full blob's column differs by at least 3 * 122 = 366, well over the edge limit of
  // 150.
  for (int k = static_cast<int>(rng() % 4); k > 0; --k) {
    const std::uint32_t bx = rng() % w, by = rng() % h;
    for (std::uint32_t y = by; y < std::min(h, by + 3); ++y)
      for (std::uint32_t x = bx; x < std::min(w, bx + 2); ++x) im.Gray(x, y, 250);
  }
  return im;
}

TEST(EarlyAutoDescreen, RunningSumsEqualTheDirectSearch) {
  // The fixed seed makes a failing case number repeatable.
  std::mt19937 rng(61);
  int scored = 0;
  for (int i = 0; i < 40; ++i) {
    // Sides run from 17 to 66. The region below can take up to four more off each side, so some
    // regions are too small for any window and test the unscored answer as well.
    const std::uint32_t w = 17 + rng() % 50, h = 17 + rng() % 50;
    const Image im = NoisyWithEdges(rng, w, h);
    const ImageRect region{static_cast<std::int32_t>(rng() % 3), static_cast<std::int32_t>(rng() % 3),
                           static_cast<std::int32_t>(w - 1 - rng() % 3), static_cast<std::int32_t>(h - 1 - rng() % 3)};
    const DescreenBlock want = Direct(im, region).Search();
    const DescreenBlock got = EarlyAutoDescreenColor(im.View(), &region);
    scored += want.scored;
    EXPECT_EQ(got.scored, want.scored) << i;
    EXPECT_EQ(got.score, want.score) << i;
    EXPECT_EQ(got.column, want.column) << i;
    EXPECT_EQ(got.row, want.row) << i;
    // Column and row count from the region's corner, while the block is in image coordinates.
    // Regions here are under 128 wide and high, so an unscored block starts at that corner too.
    EXPECT_EQ(got.block.left, region.left + want.column) << i;
    EXPECT_EQ(got.block.top, region.top + want.row) << i;
  }
  // Guards against a run in which both searches agree merely because they found nothing.
  EXPECT_GT(scored, 30);
}

// A checkerboard screen has no edge by the four sums; its amplitude grows
// to the right, so the strongest window lies beyond the first one above
// the limit.
TEST(EarlyAutoDescreen, AFineScreenStopsAtTheFirstWindowAboveTheLimit) {
  Image im(160, 60);
  // On a checkerboard of amplitude a, the eight neighbours cancel out and each Laplacian term is
  // 8a. A window of even amplitude 10 would score 196 * 80 = 15680, just over the limit. The
  // amplitude reaches 29 at the right border.
  for (std::uint32_t y = 0; y < im.h; ++y)
    for (std::uint32_t x = 40; x < im.w; ++x) im.Gray(x, y, 128 + ((x + y) % 2 ? 1 : -1) * static_cast<int>(x - 40) / 4);
  const ImageRect whole{0, 0, 159, 59};
  const Direct direct(im, whole);
  const DescreenBlock got = EarlyAutoDescreenColor(im.View(), nullptr);
  ASSERT_TRUE(got.scored);
  EXPECT_GT(got.score, 15000u);
  EXPECT_EQ(got.row, 1);
  // Each earlier start in the first row must be within the limit, which proves that the search
  // stopped at the first window above it and not at a later one.
  for (std::int32_t x = 1; x < got.column; ++x) EXPECT_LE(direct.Score(x, 1), 15000u) << x;
  EXPECT_EQ(got.score, direct.Score(got.column, 1));
  // A stronger window exists further right, so a search for the overall maximum would fail here.
  EXPECT_GT(direct.Score(140, 1), got.score);
  EXPECT_TRUE(Is(got.block, got.column, 1, 160, 60)) << "cut to the image";
}

TEST(EarlyAutoDescreen, WithoutAScoredWindowTheRegionsLastBlock) {
  Image flat(300, 200);
  // {region, expected block}
  const struct {
    // The region's right and bottom are inclusive, while those of the expected block are one past
    // the end: a region ending at 25 gives a block ending at 26.
    ImageRect region;
    // With no scored window, the block is the last 128 x 128 of the region: 300 - 128 = 172 and
    // 200 - 128 = 72. A region smaller than that is returned whole, so the last case starts at 250
    // and 150.
    ImageRect want;
  } kCases[] = {
      {{10, 20, 25, 35}, {10, 20, 26, 36}},        // 16 x 16: too small for a window
      {{25, 35, 10, 20}, {10, 20, 26, 36}},        // corners in either order
      {{0, 0, 299, 199}, {172, 72, 300, 200}},     // flat: every score 0
      {{250, 150, 400, 400}, {250, 150, 300, 200}} // held inside the image
  };
  for (const auto& c : kCases) {
    const DescreenBlock got = EarlyAutoDescreenColor(flat.View(), &c.region);
    EXPECT_FALSE(got.scored);
    EXPECT_TRUE(Is(got.block, c.want.left, c.want.top, c.want.right, c.want.bottom)) << c.region.left;
  }
  EXPECT_TRUE(Is(EarlyAutoDescreenColor(flat.View(), nullptr).block, 172, 72, 300, 200));
}

TEST(EarlyAutoDescreen, NothingToSearchOrNoMemoryGivesZeros) {
  std::mt19937 rng(7);
  const Image im = NoisyWithEdges(rng, 80, 80);
  const ImageRect outside{100, 100, 120, 120};
  EXPECT_TRUE(Is(EarlyAutoDescreenColor(im.View(), &outside).block, 0, 0, 0, 0));
  EXPECT_TRUE(Is(EarlyAutoDescreenColor(pixrec::ImageView{nullptr, im.stride, 80, 80}, nullptr).block, 0, 0, 0, 0));
  // 80 pixels need 240 bytes, so a stride of 200 cannot hold a line.
  EXPECT_TRUE(Is(EarlyAutoDescreenColor(pixrec::ImageView{im.bytes.data(), 200, 80, 80}, nullptr).block, 0, 0, 0, 0))
      << "lines shorter than their pixels";
  for (int n = 1; n <= 8; ++n) {
    mem::FailNth(mem::Kind::kHeap, n);
    const DescreenBlock got = EarlyAutoDescreenColor(im.View(), nullptr);
    // The loop may ask for a later allocation than the search makes. The count tells whether the
    // failure really happened, and only then must the block be zeros.
    const bool failed = mem::AllocCount(mem::Kind::kHeap) >= n;
    mem::FailNth(mem::Kind::kHeap, 0);
    if (failed) {
      EXPECT_TRUE(Is(got.block, 0, 0, 0, 0)) << n;
    }
  }
}

TEST(EarlyDescreen, TableDiffersFromTheSharedOneInFiveCells) {
  // {resolution class, screen class, filter}
  const int kDiffering[][3] = {{1, 4, 6}, {1, 5, 9}, {4, 3, 3}, {4, 4, 10}, {4, 5, 1}};
  int differing = 0;
  for (int r = 0; r < pix::kResolutionClasses; ++r)
    for (int c = 0; c < pix::kScreenClasses; ++c) {
      const int* cell = nullptr;
      // Keeps the cell found so far unless this entry names the current row and column, so the
      // pointer stays null for cells that follow the shared table.
      for (const auto& d : kDiffering) cell = d[0] == r && d[1] == c ? d : cell;
      const int want = cell != nullptr ? cell[2] : pix::kDescreenTable[r][c];
      EXPECT_EQ(pixcore::kEarlyDescreenTable[r][c], want) << r << "," << c;
      differing += pixcore::kEarlyDescreenTable[r][c] != pix::kDescreenTable[r][c];
    }
  // The count also catches a listed cell that has become equal to the shared one, which the check
  // of its value alone would let through.
  EXPECT_EQ(differing, 5);
}

TEST(EarlyLpi, DecisionRule) {
  // {three squared radii, lines per inch}
  const struct {
    // The order of the radii must not matter: 1200, 1800, 2400 gives 175 in both orders shown.
    // Neighbouring values pin the limits: 1099 gives 0 and 1100 gives 80, 1399 and 1400 part 80
    // from 100, 2299 and 2300 part 100 from 133, 4499 and 4500 part 150 from 175. Evenly spread
    // radii are a case apart: steps of 500 give 100, steps of 501 give 175.
    std::uint32_t r[3];
    std::uint8_t lpi;
  } kCases[] = {
      {{1200, 1800, 2400}, 175}, {{2400, 1200, 1800}, 175}, {{1200, 1300, 2400}, 133}, {{1099, 3000, 3000}, 0},
      {{3000, 0, 3000}, 0},      {{1100, 1100, 1100}, 80},  {{1399, 1300, 1200}, 80},  {{1400, 1400, 1400}, 100},
      {{2299, 2000, 2000}, 100}, {{2300, 2300, 2300}, 133}, {{3800, 3500, 3400}, 150}, {{4499, 4400, 4400}, 150},
      {{4500, 4500, 4500}, 175}, {{1200, 1700, 2200}, 100}, {{1200, 1701, 2202}, 175},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(pixcore::screen::LpiFromRadii(c.r), c.lpi) << c.r[0] << " " << c.r[1] << " " << c.r[2];
}

TEST(EarlyLpi, TransformIsTheForwardDft) {
  std::mt19937 rng(3);
  // Complex values are interleaved, real part first; the imaginary parts stay zero for a real
  // picture.
  std::vector<float> data(2 * 128 * 128);
  std::vector<double> x(128 * 128);
  // The transform overwrites `data`, so the input is also kept in `x`, in double, for the direct
  // sum.
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = (rng() % 256) / 255.0, data[2 * i] = static_cast<float>(x[i]);
  pixcore::screen::Transform128(data.data());
  // Each pair is a row frequency and a column frequency. A direct sum takes 16384 terms, so only a
  // few are probed; {1, 0} and {0, 1} would reveal swapped axes.
  const int probes[][2] = {{0, 0}, {1, 0}, {0, 1}, {3, 5}, {64, 64}, {100, 7}, {127, 127}};
  for (const auto& uv : probes) {
    std::complex<double> want = 0;
    for (int r = 0; r < 128; ++r)
      for (int c = 0; c < 128; ++c)
        want += x[r * 128 + c] * std::polar(1.0, -2.0 * kPi * (uv[0] * r + uv[1] * c) / 128.0);
    const float* got = &data[2 * (uv[0] * 128 + uv[1])];
    // The sum at {0, 0} is near 8000, where neighbouring floats are about 0.0005 to 0.001 apart,
    // so the tolerance has to allow for single precision. The expected sum is not divided by the
    // number of samples, so a scaled transform would fail.
    EXPECT_NEAR(got[0], want.real(), 0.02) << uv[0] << "," << uv[1];
    EXPECT_NEAR(got[1], want.imag(), 0.02) << uv[0] << "," << uv[1];
  }
}

// A 45-degree screen: a cosine along the diagonal, f periods a block in
// each direction, so its peak lies at squared radius 2 f^2.
Image DiagonalScreen(std::uint32_t w, std::uint32_t h, int f) {
  Image im(w, h);
  // Moving 128 pixels along x or y adds exactly f periods, so the energy falls on the single
  // frequency (f, f) and its mirror. For f = 24 the squared radius is 24 * 24 + 24 * 24 = 1152.
  // Levels stay within 28 to 228, so no clamping distorts the wave.
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      im.Gray(x, y, static_cast<int>(std::lround(128 + 100 * std::cos(2 * kPi * f * (x + y) / 128.0 + 0.7))));
  return im;
}

TEST(EarlyLpi, ACosineScreenGivesItsClass) {
  // {periods a block, lines per inch}: squared radii 1152, 1800, 2592, 3872, 5000
  const struct {
    int f;
    std::uint8_t lpi;
  } kCases[] = {{24, 80}, {30, 100}, {36, 133}, {44, 150}, {50, 175}};
  for (const auto& c : kCases) {
    const Image im = DiagonalScreen(140, 130, c.f);
    const ImageRect at{5, 2, 6, 3};
    EXPECT_EQ(EarlyDetectLpiColor(im.View(), &at), c.lpi) << c.f;
  }
}

TEST(EarlyLpi, FlatBlocksAndBlocksPastTheEdgeAnswerZero) {
  Image flat(200, 150, 90);
  EXPECT_EQ(EarlyDetectLpiColor(flat.View(), nullptr), 0);
  const Image screen = DiagonalScreen(200, 150, 45);
  const ImageRect inside{72, 22, 0, 0}, right{73, 0, 80, 10}, below{0, 23, 10, 30}, negative{-1, 0, -5, 10};
  EXPECT_NE(EarlyDetectLpiColor(screen.View(), &inside), 0) << "the smaller corner values start the block";
  for (const ImageRect& r : {right, below, negative}) EXPECT_EQ(EarlyDetectLpiColor(screen.View(), &r), 0) << r.left;
  EXPECT_EQ(EarlyDetectLpiColor(pixrec::ImageView{nullptr, screen.stride, 200, 150}, nullptr), 0);
  // 200 pixels need 600 bytes, so this stride is one byte short.
  EXPECT_EQ(EarlyDetectLpiColor(pixrec::ImageView{screen.bytes.data(), 599, 200, 150}, nullptr), 0);
  // Unlike the block search above, this loop does not ask whether the failure happened. It relies
  // on the call making at least two heap allocations: with fewer, the second pass would find the
  // screen and answer nonzero.
  for (int n = 1; n <= 2; ++n) {
    mem::FailNth(mem::Kind::kHeap, n);
    EXPECT_EQ(EarlyDetectLpiColor(screen.View(), &inside), 0) << n;
    mem::FailNth(mem::Kind::kHeap, 0);
  }
}

}  // namespace
