// Seam correction: the joint windows, the classes and their blending.
#include <gtest/gtest.h>

#include <vector>

#include "scanner/imaging/core/filter/filter_internal.h"
#include "scanner/imaging/core/filter/seam_correction.h"
#include "shared/image_process_info.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Windows = std::vector<std::int64_t>;

Windows Seams(std::int64_t startX, std::int64_t spanX, std::uint16_t resolution) {
  std::int64_t w[pix::kSensorJoints];
  const int n = pix::FindSensorSeams(startX, startX + spanX - 1, resolution, w);
  return Windows(w, w + n);
}

TEST(FindSensorSeams, WindowsFollowTheSensorAndTheResolution) {
  // start, span, resolution, window starts
  const struct {
    std::int64_t start, span;
    std::uint16_t resolution;
    Windows windows;
  } cases[] = {
      {0, 2550, 300, {220, 454, 688, 922, 1156, 1390, 1624, 1858, 2092, 2326}},
      {0, 2550, 150, {108, 225, 342, 459, 576, 693, 810, 927, 1044, 1161}},
      {1000, 300, 600, {315}},
      {100, 150, 300, {120}},
      {0, 200, 300, {}},
      {3000, 500, 300, {}},  // right of the last joint
      {0, 2550, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Seams(c.start, c.span, c.resolution), c.windows) << c.start << " " << c.span << " " << c.resolution;
  }
}

// A gray image of `lines` lines whose every line holds `window` from column
// `at` on and 100 elsewhere.
Bytes Lines(std::uint32_t width, std::uint32_t lines, std::uint32_t at, const Bytes& window) {
  Bytes img(std::size_t{width} * lines, 100);
  for (std::uint32_t y = 0; y < lines; ++y)
    for (std::size_t i = 0; i < window.size(); ++i) img[y * width + at + i] = window[i];
  return img;
}

Bytes Row(const Bytes& img, std::uint32_t width, std::uint32_t y, std::uint32_t at) {
  return Bytes(img.begin() + y * width + at, img.begin() + y * width + at + 8);
}

TEST(EraseImageShift, AFlatStepIsBlendedAcrossByResolution) {
  // startX 100, span 150 puts one window at column 120 (whatever the
  // resolution, for the same sensor pixels at 300 dpi); at lower
  // resolutions the same image is simply narrower on the sensor.
  const Bytes step = {100, 100, 100, 100, 130, 130, 130, 130};
  // resolution, start, span, window column, corrected window
  const struct {
    std::uint16_t resolution;
    std::uint32_t start, span, at;
    Bytes out;
  } cases[] = {
      {300, 100, 150, 120, {105, 106, 107, 110, 120, 123, 124, 125}},
      {150, 0, 2550, 108, {100, 106, 107, 110, 120, 123, 124, 130}},
      {75, 0, 2550, 52, {100, 100, 107, 110, 120, 123, 130, 130}},
  };
  for (const auto& c : cases) {
    const std::uint32_t width = 160, lines = 10;
    ASSERT_EQ(Seams(c.start, c.span, c.resolution).front(), c.at) << c.resolution;
    const Bytes src = Lines(width, lines, c.at, step);
    Bytes dst(src.size(), 0);
    ASSERT_EQ(pix::EraseImageShift(src.data(), dst.data(), width, width, lines, c.start, c.span, c.resolution, 1),
              pixrec::IPR_OK);
    for (std::uint32_t y = 3; y + 4 <= lines; ++y) EXPECT_EQ(Row(dst, width, y, c.at), c.out) << c.resolution << " " << y;
    for (std::uint32_t y : {0u, 1u, 2u, lines - 3, lines - 2, lines - 1})
      EXPECT_EQ(Row(dst, width, y, c.at), step) << c.resolution << " " << y;
  }
  // A step of 100 is an edge: left alone.
  const Bytes edge = {100, 100, 100, 100, 200, 200, 200, 200};
  Bytes img = Lines(160, 10, 120, edge);
  const Bytes before = img;
  ASSERT_EQ(pix::EraseImageShift(img.data(), img.data(), 160, 160, 10, 100, 150, 300, 1), pixrec::IPR_OK);
  EXPECT_EQ(img, before);
}

TEST(EraseImageShift, ColourBlendsEachChannelByItsOwnDifference) {
  const std::uint32_t width = 160, lines = 8, stride = 3 * width;
  Bytes img(std::size_t{stride} * lines, 100);
  for (std::uint32_t y = 0; y < lines; ++y)
    for (std::uint32_t x = 124; x < 128; ++x) {
      img[y * stride + 3 * x] = 130;      // the class is read on this channel
      img[y * stride + 3 * x + 1] = 160;  // d = 60
      img[y * stride + 3 * x + 2] = 40;   // d = -60
    }
  ASSERT_EQ(pix::EraseImageShift(img.data(), img.data(), stride, width, lines, 100, 150, 300, 3), pixrec::IPR_OK);
  const std::uint8_t* w = &img[4 * stride + 3 * 120];
  EXPECT_EQ(w[3 * 3], 110);
  EXPECT_EQ(w[3 * 3 + 1], 120);  // 100 + 60 / 3
  EXPECT_EQ(w[3 * 4 + 1], 140);
  EXPECT_EQ(w[3 * 3 + 2], 80);   // 100 - 20
  EXPECT_EQ(w[3 * 4 + 2], 60);
  EXPECT_EQ(w[3 * 0 + 2], 90);   // 100 + (-60 / 6)
}

TEST(EraseImageShift, DiagonalClassesBlendAlongTheEdge) {
  // Seven lines: only line 3 is classified, from lines 0..5. The window
  // holds a ramp of 12 per step along one diagonal, and the joint adds 12
  // to columns 4..7: a ramp along x + y makes the joint's step run from
  // column 3 of line 3 up to column 4 of line 2 (rising); along x - y, from
  // column 3 of line 2 down to column 4 of line 3 (falling).
  const std::uint32_t width = 160, lines = 7, at = 120;
  // rising, the three pairs {line, column} p and q with t = 12 / 3, 12 / 4, 12 / 5
  const struct {
    bool rising;
    int pairs[3][4];
  } cases[] = {
      {true, {{3, 3, 2, 4}, {4, 2, 1, 5}, {5, 1, 0, 6}}},
      {false, {{2, 3, 3, 4}, {1, 2, 4, 5}, {0, 1, 5, 6}}},
  };
  for (const auto& c : cases) {
    Bytes img(std::size_t{width} * lines, 100);
    for (int y = 0; y < static_cast<int>(lines); ++y)
      for (int i = 0; i < 8; ++i)
        img[y * width + at + i] = static_cast<std::uint8_t>(100 + 12 * (c.rising ? i + y - 6 : i - y) + (i >= 4 ? 12 : 0));
    Bytes expected = img;
    const int t[3] = {4, 3, 2};
    for (int k = 0; k < 3; ++k) {
      const int* pr = c.pairs[k];
      expected[pr[0] * width + at + pr[1]] = static_cast<std::uint8_t>(expected[pr[0] * width + at + pr[1]] + t[k]);
      expected[pr[2] * width + at + pr[3]] = static_cast<std::uint8_t>(expected[pr[2] * width + at + pr[3]] - t[k]);
    }
    ASSERT_EQ(pix::EraseImageShift(img.data(), img.data(), width, width, lines, 100, 150, 300, 1), pixrec::IPR_OK);
    EXPECT_EQ(img, expected) << (c.rising ? "rising" : "falling");
  }
}

TEST(EraseImageShift, CopiesOnlyWhenTooSmallOrWithoutJoints) {
  // bytes per line, width, lines, start, span
  const struct {
    std::uint32_t bpl, width, lines, start, span;
  } cases[] = {
      {24, 24, 10, 0, 2550}, {160, 160, 6, 100, 150}, {160, 8, 10, 100, 150}, {160, 160, 10, 0, 200},
      {160, 160, 10, 100, 0},
  };
  for (const auto& c : cases) {
    const Bytes src = Lines(c.bpl, c.lines, c.width >= 128 ? 120 : 0, {100, 100, 100, 100, 130, 130, 130, 130});
    Bytes dst(src.size(), 0);
    EXPECT_EQ(pix::EraseImageShift(src.data(), dst.data(), c.bpl, c.width, c.lines, c.start, c.span, 300, 1),
              pixrec::IPR_OK);
    EXPECT_EQ(dst, src) << c.bpl << " " << c.width << " " << c.lines << " " << c.span;
  }
  Bytes b(8);
  EXPECT_EQ(pix::EraseImageShift(b.data(), nullptr, 8, 8, 1, 0, 0, 300, 1), pixrec::IPR_NULL_POINTER);
}

TEST(EraseImageShift, WindowsPastTheLineAreSkipped) {
  // startX 0, span 1161 at 600 dpi on a 2,322-pixel line: the last joint's
  // window would cover columns 2315..2322, one past the line.
  EXPECT_EQ(Seams(0, 1161, 600).back(), 2315);
  const std::uint32_t width = 2322, lines = 8, stride = 3 * width;
  Bytes img(std::size_t{stride} * lines, 100);
  for (std::uint32_t y = 0; y < lines; ++y)
    for (std::uint32_t x = 2319; x < width; ++x) img[y * stride + 3 * x] = 130;
  const Bytes before = img;
  ASSERT_EQ(pix::EraseImageShift(img.data(), img.data(), stride, width, lines, 0, 1161, 600, 3), pixrec::IPR_OK);
  EXPECT_TRUE(std::equal(img.begin() + 3 * 2300, img.begin() + stride, before.begin() + 3 * 2300));
  EXPECT_TRUE(std::equal(img.begin() + 3 * stride + 3 * 2300, img.begin() + 4 * stride,
                         before.begin() + 3 * stride + 3 * 2300));
}

}  // namespace
