// The tilt of a bright document on a dark ground, read from one corner.
#include "scanner/imaging/core/crop/tilt_angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scanner/imaging/tests/region_testkit.h"

namespace {

using region_test::Picture;

// A bright document whose top-left corner is cut off: ground where
// 10 x + 99 y < 1099, so that the runs end at j = 102 and l = 12.
Picture CutCorner() {
  Picture p(200, 120, 200);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x)
      if (10 * x + 99 * y < 1099) p.Set(x, y, 10, 10, 10);
  return p;
}

TEST(RotateAngle, CornersAndSpecks) {
  const double expected = std::asin(10 / std::sqrt(10100.0)) * 57.2957805;  // about 5.71
  Picture p = CutCorner();
  EXPECT_NEAR(pix::RotateAngle(p.data.data(), p.bytesPerLine, 200, 120, false, 100, nullptr, 3), expected, 1e-4);
  const Picture dib = p.AsDib();
  EXPECT_NEAR(pix::RotateAngle(dib.data.data(), dib.bytesPerLine, 200, 120, true, 100, nullptr, 3), expected, 1e-4);
  // Specks on the line test's path (98, 0), (85, 1), (73, 2): one or two pass, three fail.
  const int path[3][2] = {{98, 0}, {85, 1}, {73, 2}};
  for (int n = 1; n <= 3; ++n) {
    Picture s = CutCorner();
    for (int i = 0; i < n; ++i) s.Set(path[i][0], path[i][1], 255, 255, 255);
    const float a = pix::RotateAngle(s.data.data(), s.bytesPerLine, 200, 120, false, 100, nullptr, 3);
    if (n < 3)
      EXPECT_NEAR(a, expected, 1e-4) << n;
    else
      EXPECT_EQ(a, 0.0f) << n;
  }
  // Gray: the same picture, one byte a pixel.
  std::vector<std::uint8_t> gray(200 * 120);
  for (int i = 0; i < 200 * 120; ++i) gray[i] = p.data[3 * static_cast<std::size_t>(i)];
  EXPECT_NEAR(pix::RotateAngle(gray.data(), 200, 200, 120, false, 100, nullptr, 1), expected, 1e-4);
}

// The cut corner mirrored to each corner of the picture: each is found by
// its own corner's walks (the earlier corners' runs end at once).
TEST(RotateAngle, EachCorner) {
  const double k = 57.2957805;
  // mirrored across, mirrored down, degrees
  const struct {
    bool across, down;
    double degrees;
  } cases[] = {{false, false, std::asin(10 / std::sqrt(10100.0)) * k},
               {true, false, 270 + std::asin(100 / std::sqrt(10121.0)) * k},  // n = 97, o = 13
               {false, true, 270 + std::asin(100 / std::sqrt(10100.0)) * k},  // v = 102, m = 107
               {true, true, std::asin(10 / std::sqrt(10100.0)) * k}};         // n' = 97, m' = 107
  const Picture cut = CutCorner();
  for (const auto& c : cases) {
    Picture p(200, 120);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x) {
        const std::uint8_t* s = cut.Pixel(c.across ? 199 - x : x, c.down ? 119 - y : y);
        p.Set(x, y, s[0], s[1], s[2]);
      }
    EXPECT_NEAR(pix::RotateAngle(p.data.data(), p.bytesPerLine, 200, 120, false, 100, nullptr, 3), c.degrees, 1e-3)
        << c.across << c.down;
  }
}

TEST(RotateAngle, SteepEdgesFillingDocumentsAndSmallAreas) {
  // A steep cut: j = 12, l = 18 give asin(16 / sqrt(356)), about 58 degrees,
  // returned as 328.
  Picture steep(60, 60, 200);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      if (17 * x + 10 * y < 180) steep.Set(x, y, 10, 10, 10);
  const double a = pix::RotateAngle(steep.data.data(), steep.bytesPerLine, 60, 60, false, 100, nullptr, 3);
  EXPECT_NEAR(a, 270 + std::asin(16 / std::sqrt(356.0)) * 57.2957805, 1e-3);
  Picture filled(50, 40, 200);
  EXPECT_EQ(pix::RotateAngle(filled.data.data(), filled.bytesPerLine, 50, 40, false, 100, nullptr, 3), 0.0f);
  const Picture cut = CutCorner();
  const ImageRect small{0, 0, 3, 50}, outside{300, 0, 400, 50};
  EXPECT_EQ(pix::RotateAngle(cut.data.data(), cut.bytesPerLine, 200, 120, false, 100, &small, 3), 0.0f);
  EXPECT_EQ(pix::RotateAngle(cut.data.data(), cut.bytesPerLine, 200, 120, false, 100, &outside, 3), 0.0f);
  EXPECT_EQ(pix::RotateAngle(nullptr, 600, 200, 120, false, 100, nullptr, 3), 0.0f);
  // An area reaching past the picture reads as the picture.
  const ImageRect beyond{-20, -20, 250, 150};
  EXPECT_EQ(pix::RotateAngle(cut.data.data(), cut.bytesPerLine, 200, 120, false, 100, &beyond, 3),
            pix::RotateAngle(cut.data.data(), cut.bytesPerLine, 200, 120, false, 100, nullptr, 3));
}

}  // namespace
