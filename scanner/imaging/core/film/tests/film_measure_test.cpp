// The measurements the film holder routines share: means, edge scans, the
// frame size test, best window sums, the folds and the strips' lie.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "scanner/imaging/core/film/film_frames.h"
#include "scanner/imaging/core/film/film_internal.h"
#include "scanner/imaging/tests/region_testkit.h"

namespace {

using region_test::Picture;

pixrec::ImageView View(const Picture& p) {
  return pixrec::ImageView{p.data.data(), p.bytesPerLine, static_cast<std::int32_t>(p.width),
                           static_cast<std::int32_t>(p.lines), p.bottomUp};
}

// 8 x 6 dark picture: column 2 red, row 4 white, pixel (6, 1) white.
Picture Marked() {
  Picture p(8, 6, 0);
  for (int y = 0; y < 6; ++y) p.Set(2, y, 200, 0, 0);
  for (int x = 0; x < 8; ++x) p.Set(x, 4, 255, 255, 255);
  p.Set(6, 1, 255, 255, 255);
  return p;
}

TEST(FilmMeasure, RegionMeanStaysInsideTheImage) {
  const Picture p = Marked();
  const pixrec::ImageView img = View(p);
  // row 4 alone: every byte 255
  EXPECT_FLOAT_EQ(pix::RegionMean(img, ImageRect{0, 4, 7, 4}, false, 0), 255.0f);
  // column 2 (red 200 in five rows, white in row 4): 1 red byte in 3, then 3 of 3
  EXPECT_FLOAT_EQ(pix::RegionMean(img, ImageRect{2, 0, 2, 5}, true, 100), 8.0f / 18.0f);
  // A rectangle starting at the last row plus one reads nothing: -1.
  EXPECT_EQ(pix::RegionMean(img, ImageRect{0, 6, 7, 9}, false, 0), -1.0f);
  EXPECT_EQ(pix::RegionMean(img, ImageRect{8, 0, 9, 5}, false, 0), -1.0f);
  // Reaching past the edges it is clipped: the same as the row alone.
  EXPECT_FLOAT_EQ(pix::RegionMean(img, ImageRect{-5, 4, 40, 4}, false, 0), 255.0f);
}

TEST(FilmMeasure, ScanEdgeModes) {
  const Picture top = Marked();
  const Picture dib = top.AsDib();
  const ImageRect all{0, 0, 7, 5};
  // mode, ratio, expected edge (top-down red is byte 0; the DIB's is byte 2,
  // the same pixel's red)
  const struct {
    int mode;
    float ratio;
    std::int32_t edge;
  } cases[] = {
      // columns score 1/6 but column 2 (1) and column 6 (1/3); rows 1/8 but
      // row 1 (1/4) and row 4 (1); white bytes per pixel: columns 1/2 (column
      // 6: 1), rows 0 (row 1: 3/8, row 4: 3)
      {0, 0.1f, 0},  {0, 0.2f, 2},  {1, 0.2f, 6},  {1, 0.5f, 2},  {2, 0.2f, 1},  {3, 0.2f, 4},   {4, 0.1f, -1},
      {4, 0.5f, -1}, {4, 0.6f, 0},  {5, 0.6f, 7},  {6, 0.1f, 0},  {7, 0.1f, 5},  {8, 0.1f, -1},  {8, 0.2f, 0},
      {9, 0.2f, 5},  {10, 0.2f, 0}, {13, 0.2f, 0}, {11, 0.5f, 7}, {12, 0.5f, 7}, {14, 0.1f, -2}, {-1, 0.1f, -2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pix::ScanEdge(View(top), all, c.mode, c.ratio), c.edge) << "mode " << c.mode << " ratio " << c.ratio;
    EXPECT_EQ(pix::ScanEdge(View(dib), all, c.mode, c.ratio), c.edge) << "bottom-up mode " << c.mode;
  }
  // White bytes count per pixel: row 4 scores 3 (> any ratio below it).
  EXPECT_EQ(pix::ScanEdge(View(top), ImageRect{0, 3, 7, 5}, 6, 0.1f), 3);
  EXPECT_EQ(pix::ScanEdge(View(top), ImageRect{0, 4, 7, 5}, 6, 0.1f), 5);
  // The red byte is byte 0 of a top-down image, byte 2 of a bottom-up one:
  // a blue column reads as red bottom-up.
  Picture blue(4, 4, 0);
  for (int y = 0; y < 4; ++y) blue.Set(1, y, 0, 0, 200);
  pixrec::ImageView asBottomUp = View(blue);
  EXPECT_EQ(pix::ScanEdge(asBottomUp, ImageRect{0, 0, 3, 3}, 0), -1);
  asBottomUp.bottomUp = true;
  EXPECT_EQ(pix::ScanEdge(asBottomUp, ImageRect{0, 0, 3, 3}, 0), 1);
  // Wholly outside: -1.
  EXPECT_EQ(pix::ScanEdge(View(top), ImageRect{9, 0, 12, 5}, 0), -1);
}

TEST(FilmMeasure, FrameBigEnoughUsesIntegerHalves) {
  // rectangle, a, b, expected
  const struct {
    ImageRect r;
    int a, b, big;
  } cases[] = {
      {{0, 0, 32, 21}, 65, 43, 1},                                                         // 32 >= 65/2, 21 >= 43/2
      {{0, 0, 31, 21}, 65, 43, 0}, {{0, 0, 32, 20}, 65, 43, 0}, {{5, 0, 4, 30}, 0, 0, 0},  // right before left
      {{0, 9, 40, 8}, 0, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(pix::IsFrameBigEnough(c.r, c.a, c.b), c.big) << c.r.right << " " << c.r.bottom;
}

std::uint64_t BruteWindow(const std::vector<std::uint32_t>& v, int len, int rows, int w, int h, pix::WindowPos& at) {
  std::uint64_t best = 0;
  for (int y = 0; y + h <= rows; ++y)
    for (int x = 0; x + w <= len; ++x) {
      std::uint64_t s = 0;
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) s += v[static_cast<std::size_t>((y + j) * len + x + i)];
      if (s > best) best = s, at = pix::WindowPos{x, y};
    }
  return best;
}

TEST(FilmMeasure, FindMaxWindowSumMatchesEveryWindowAndKeepsTheEarliest) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const int len = 3 + static_cast<int>(rng() % 20), rows = 3 + static_cast<int>(rng() % 20);
    const int w = 1 + static_cast<int>(rng() % static_cast<unsigned>(len));
    const int h = 1 + static_cast<int>(rng() % static_cast<unsigned>(rows));
    std::vector<std::uint32_t> v(static_cast<std::size_t>(len * rows));
    for (auto& x : v) x = rng() % 4;  // many ties
    pix::WindowPos fast{-1, -1}, slow{-1, -1};
    EXPECT_EQ(pix::FindMaxWindowSum(v.data(), len, rows, w, h, fast), BruteWindow(v, len, rows, w, h, slow));
    EXPECT_EQ(fast.x, slow.x) << round;
    EXPECT_EQ(fast.y, slow.y) << round;
  }
  // All zero: no sum exceeds 0, the position stays; a window larger than
  // the values finds nothing.
  std::vector<std::uint32_t> zeros(12, 0);
  pix::WindowPos at{-3, -4};
  EXPECT_EQ(pix::FindMaxWindowSum(zeros.data(), 4, 3, 2, 2, at), 0u);
  EXPECT_EQ(at.x, -3);
  EXPECT_EQ(pix::FindMaxWindowSum(zeros.data(), 4, 3, 5, 1, at), 0u);
}

TEST(FilmMeasure, FoldsFindTheBrightPhaseAndStayInsideTheProfile) {
  // A profile dark but for one bright line every 10: pitch 10 finds it.
  std::vector<std::int32_t> ints(95, 20);
  std::vector<float> floats(95, 20.0f);
  for (std::size_t i = 7; i < ints.size(); i += 10) ints[i] = 200, floats[i] = 200.0f;
  EXPECT_EQ(pix::film::FoldInteger(ints, 10.0f), 7);
  EXPECT_EQ(pix::film::FoldFloat(floats, 10.0f), 7);
  // Equal phases: the first.
  EXPECT_EQ(pix::film::FoldInteger(std::vector<std::int32_t>(30, 9), 7.5f), 0);
  // A profile shorter than the pitch, and a pitch of 1 or less.
  EXPECT_EQ(pix::film::FoldInteger(std::vector<std::int32_t>{1, 5, 2}, 74.5f), 1);
  EXPECT_EQ(pix::film::FoldFloat(std::vector<float>{1, 5, 2}, 74.5f), 1);
  EXPECT_EQ(pix::film::FoldFloat(floats, 1.0f), 0);
}

TEST(FilmMeasure, StripsLie) {
  // u (across bars), v (along bars), lie
  const struct {
    float u, v;
    int lie;
  } cases[] = {{0.1f, 0.1f, 1},  {0.3f, 0.3f, -1}, {0.05f, 0.05f, -1}, {0.4f, 0.02f, 1},
               {0.02f, 0.4f, 0}, {0.1f, 0.02f, 1}, {0.02f, 0.1f, 0}};
  for (const auto& c : cases) EXPECT_EQ(pix::film::StripsLie(c.u, c.v), c.lie) << c.u << " " << c.v;
}

}  // namespace
