// Page marks: drawn into pictures at the scales and quarter turns a page
// takes on a sheet, among the page's other shapes, and found again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/emfspool/page_marks.h"

namespace {

using emfspool::MarkSquare;

// A picture of dark and light pixels.
struct Picture {
  Picture(int w, int h) : width(w), height(h), dark(static_cast<std::size_t>(w) * h, 0) {}
  // Fills [left, right) x [top, bottom), clipped.
  void Fill(int left, int top, int right, int bottom) {
    for (int y = std::max(0, top); y < std::min(height, bottom); ++y)
      for (int x = std::max(0, left); x < std::min(width, right); ++x) dark[static_cast<std::size_t>(y) * width + x] = 1;
  }
  // The page's mark placed as a page of w x h drawn at `scale` from (x0, y0).
  void Mark(std::uint32_t number, int w, int h, double scale, int x0, int y0) {
    for (const MarkSquare& m : emfspool::PageMarkSquares(number, 0, 0, w, h)) {
      Fill(x0 + static_cast<int>(std::lround(m.left * scale)), y0 + static_cast<int>(std::lround(m.top * scale)),
           x0 + static_cast<int>(std::lround(m.right * scale)), y0 + static_cast<int>(std::lround(m.bottom * scale)));
    }
  }
  // The page's other dark shapes: its outline, its two diagonals (one
  // pixel wide) and a bold letter L as a title.
  void Page(int w, int h, double scale, int x0, int y0) {
    const int sw = static_cast<int>(w * scale), sh = static_cast<int>(h * scale);
    Fill(x0, y0, x0 + sw, y0 + 1);
    Fill(x0, y0 + sh - 1, x0 + sw, y0 + sh);
    Fill(x0, y0, x0 + 1, y0 + sh);
    Fill(x0 + sw - 1, y0, x0 + sw, y0 + sh);
    for (int y = 0; y < sh; ++y) {
      const int x = static_cast<int>(static_cast<double>(y) * sw / sh);
      Fill(x0 + x, y0 + y, x0 + x + 1, y0 + y + 1);
      Fill(x0 + sw - 1 - x, y0 + y, x0 + sw - x, y0 + y + 1);
    }
    const int u = std::max(2, sh / 60);
    Fill(x0 + sw / 10, y0 + sh / 10, x0 + sw / 10 + u, y0 + sh / 10 + 5 * u);
    Fill(x0 + sw / 10, y0 + sh / 10 + 4 * u, x0 + sw / 10 + 4 * u, y0 + sh / 10 + 5 * u);
  }
  // A quarter turn clockwise.
  Picture Turned() const {
    Picture out(height, width);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        out.dark[static_cast<std::size_t>(x) * out.width + (height - 1 - y)] = dark[static_cast<std::size_t>(y) * width + x];
    return out;
  }
  std::vector<std::uint32_t> Marks() const { return emfspool::FindPageMarks(dark, width, height); }

  int width, height;
  std::vector<std::uint8_t> dark;
};

TEST(PageMarks, SquaresOfAPageLieInsideItsArea) {
  const std::vector<MarkSquare> one = emfspool::PageMarkSquares(1, 100, 200, 1300, 1900);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].right - one[0].left, 30);  // a fortieth of the shorter extent
  EXPECT_EQ(one[0].bottom - one[0].top, 30);
  EXPECT_EQ(one[0].top, 200 + 1700 / 4);
  EXPECT_EQ((one[0].left + one[0].right) / 2, 700);  // centred across
  for (std::uint32_t n : {8u, 20u}) {
    for (const MarkSquare& m : emfspool::PageMarkSquares(n, 100, 200, 1300, 1900)) {
      EXPECT_GE(m.left, 100 + 1200 / 4) << n;  // clear of the diagonals
      EXPECT_LE(m.right, 1300 - 1200 / 4) << n;
      EXPECT_LT(m.bottom, 200 + 1700 / 2) << n;  // above the shapes
    }
  }
  EXPECT_TRUE(emfspool::PageMarkSquares(0, 0, 0, 1200, 1700).empty());
}

TEST(PageMarks, FoundAtEveryScaleAndQuarterTurnAmongThePagesShapes) {
  // number, scale of the page on the sheet (1 page, 4 and 16 per sheet)
  for (std::uint32_t number : {1u, 2u, 3u, 5u, 8u, 9u, 16u}) {
    for (double scale : {1.0, 0.47, 0.23}) {
      Picture sheet(1300, 1800);
      sheet.Page(1200, 1700, scale, 20, 30);
      sheet.Mark(number, 1200, 1700, scale, 20, 30);
      const std::string what = "page " + std::to_string(number) + " at " + std::to_string(scale);
      EXPECT_EQ(sheet.Marks(), std::vector<std::uint32_t>{number}) << what;
      EXPECT_EQ(sheet.Turned().Marks(), std::vector<std::uint32_t>{number}) << what << ", turned";
    }
  }
}

TEST(PageMarks, EachPageOfASheetOnce) {
  // Four pages 4-up, two of them with the same number (a page printed twice).
  Picture sheet(1300, 1800);
  const std::uint32_t numbers[] = {4, 1, 3, 3};
  for (int q = 0; q < 4; ++q) {
    const int x0 = 20 + (q % 2) * 640, y0 = 30 + (q / 2) * 880;
    sheet.Page(1200, 1700, 0.5, x0, y0);
    sheet.Mark(numbers[q], 1200, 1700, 0.5, x0, y0);
  }
  EXPECT_EQ(sheet.Marks(), (std::vector<std::uint32_t>{1, 3, 3, 4}));
  // Nothing dark, a blank sheet, and a picture of the wrong size.
  EXPECT_TRUE(Picture(300, 400).Marks().empty());
  EXPECT_TRUE(emfspool::FindPageMarks(std::vector<std::uint8_t>(10, 1), 3, 4).empty());
}

}  // namespace
