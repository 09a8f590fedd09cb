// PixCoreS.dll's rotations under Wine: the right-angle copies with their
// line counts, page assembly, the box functions and the rotations by any
// angle, as the scan dialog and other callers call them (stdcall words).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scanner/imaging/tests/dll_binding.h"
#include "scanner/imaging/tests/rotate_testkit.h"

namespace {

using pixcores_test::Bind;
using rotate_test::BandStart;
using rotate_test::MapRight;
using rotate_test::Pattern;
using rotate_test::Picture;
using Bytes = std::vector<std::uint8_t>;

int Mismatches(const Picture& src, const Picture& out, int angle) {
  int wrong = 0;
  for (std::uint32_t y = 0; y < src.height; ++y)
    for (std::uint32_t x = 0; x < src.width; ++x) {
      std::uint32_t X, Y;
      MapRight(angle, src.width, src.height, x, y, &X, &Y);
      for (int c = 0; c < src.Channels(); ++c) wrong += out.At(X, Y, c) != src.At(x, y, c);
    }
  return wrong;
}

TEST(PixCoreSDllRotation, RightAngleCopiesCountLinesAndFollowTheMapping) {
  auto bw = Bind<PFN_Rotation90BW>("Rotation90BW");
  ASSERT_NE(bw, nullptr);
  // The process's first call: a middle band continues from a count of 0.
  const Picture one = Pattern(0, 13, 1, false, 3);
  Picture line(0, 13, 1, false, 0);
  ASSERT_EQ(bw(one.bytes.data(), line.Data(), one.stride, 13, 1, 1, line.stride, 0, 0, 1), 0);
  EXPECT_EQ(line.bytes, one.bytes);
  // A 13-pixel line turned half way: its bits reversed, the rest white.
  Picture turned(0, 13, 1, false, 0);
  ASSERT_EQ(bw(one.bytes.data(), turned.Data(), one.stride, 13, 1, 1, turned.stride, 180, 0, 0x103), 0);
  for (std::uint32_t x = 0; x < 13; ++x) EXPECT_EQ(turned.At(x, 0), one.At(12 - x, 0)) << x;
  EXPECT_EQ(turned.bytes[1] & 7, 7);
  EXPECT_EQ(turned.bytes[2], 0xFF);

  const PFN_Rotation90 turners[3] = {bw, Bind<PFN_Rotation90Gray>("Rotation90Gray"),
                                     Bind<PFN_Rotation90Color>("Rotation90Color")};
  for (std::uint8_t type = 0; type < 3; ++type) {
    for (bool up : {false, true}) {
      for (int angle : {0, 90, 180, 270}) {
        const Picture src = Pattern(type, 11, 6, up, angle + type);
        const bool across = angle % 180 != 0;
        Picture out(type, across ? 6 : 11, across ? 11 : 6, up, 0);
        for (std::uint32_t first : {0u, 4u}) {
          const std::uint32_t n = first == 0 ? 4 : 2;
          ASSERT_EQ(turners[type](BandStart(src, first, n), out.Data(), src.stride, 11, n, 6, out.stride,
                                  static_cast<float>(angle), up ? 1 : 0, first == 0 ? 0 : 2),
                    0);
        }
        EXPECT_EQ(Mismatches(src, out, angle), 0) << int(type) << (up ? " up " : " down ") << angle;
      }
    }
  }
  auto gray = turners[1];
  const Picture src = Pattern(1, 5, 4, false, 1);
  Picture a(1, 4, 5, false), b(1, 4, 5, false);
  EXPECT_EQ(gray(src.bytes.data(), a.Data(), src.stride, 5, 4, 4, a.stride, 89.95f, 0, 3), 0);
  EXPECT_EQ(gray(src.bytes.data(), b.Data(), src.stride, 5, 4, 4, b.stride, 90.0f, 0, 3), 0);
  EXPECT_EQ(a.bytes, b.bytes);
  EXPECT_EQ(gray(src.bytes.data(), a.Data(), src.stride, 5, 4, 4, a.stride, 89.8f, 0, 3), 13);
  EXPECT_EQ(gray(src.bytes.data(), a.Data(), src.stride, 5, 4, 4, a.stride, -90.0f, 0, 3), 13);
  EXPECT_EQ(gray(src.bytes.data(), nullptr, src.stride, 5, 4, 4, a.stride, 90.0f, 0, 3), 11);
  EXPECT_EQ(gray(src.bytes.data(), a.Data(), src.stride, 0, 4, 4, a.stride, 90.0f, 0, 3), 9);
}

TEST(PixCoreSDllRotation, PageAssemblyPacksSizesInHalves) {
  auto colour = Bind<PFN_RotateBandImg>("RotateBandImg");
  auto grayDib = Bind<PFN_RotateGrayDIBBandImg>("RotateGrayDIBBandImg");
  const Picture band = Pattern(2, 5, 3, false, 8);
  Picture page(2, 5, 3, false, 0);
  const std::uint32_t size = 5 | (band.stride << 16);
  // 45 degrees copies unturned, with the band's stride.
  EXPECT_EQ(colour(band.bytes.data(), page.Data(), 0, size, 3, 5 | (page.stride << 16), 3, 0, 45), 3u);
  EXPECT_EQ(page.bytes, band.bytes);
  // A bottom-up gray band at source line 2 of a 4 x 5 source, turned by 270:
  // pixel (x, y) goes to (y, W - 1 - x) of a 5 x 4 page.
  const Picture g = Pattern(1, 4, 3, true, 9);
  Picture turned(1, 5, 4, true, 0);
  grayDib(g.bytes.data(), turned.Data(), 0, 4 | (g.stride << 16), 3, 5 | (turned.stride << 16), 4, 2, 270);
  for (std::uint32_t y = 0; y < 3; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(turned.At(y + 2, 3 - x), g.At(x, y)) << x << "," << y;
}

TEST(PixCoreSDllRotation, BoxFunctions) {
  auto size = Bind<PFN_GetRotateSize>("GetRotateSize");
  auto small = Bind<PFN_GetRotateSmallSize>("GetRotateSmallSize");
  auto requested = Bind<PFN_GetRotateSmallSizeEx>("GetRotateSmallSizeEx");
  auto outer = Bind<PFN_GetRotateExternSize>("GetRotateExternSize");
  // angle, width and height of the full box of 100 x 50
  const struct {
    float angle;
    std::uint32_t w, h;
  } cases[] = {{90, 50, 100}, {30, 112, 93}, {360, 100, 50}, {-90, 50, 100}, {450, 50, 100}, {1e-8f, 100, 50},
               {NAN, 0, 0}};
  for (const auto& c : cases) {
    std::uint32_t w = 1, h = 1;
    size(100, 50, &w, &h, c.angle);
    EXPECT_EQ(w, c.w) << c.angle;
    EXPECT_EQ(h, c.h) << c.angle;
  }
  std::uint32_t w = 1, h = 1;
  small(100, 50, &w, &h, 45);
  EXPECT_EQ(w | h, 0u);
  small(100, 100, &w, &h, 45);
  EXPECT_EQ(w, 69u);
  std::int32_t x = -1, y = -1;
  w = 51;
  h = 50;
  requested(100, 100, &w, &h, &x, &y, 45);
  EXPECT_EQ(w, 52u);  // a whole centre gives one more
  EXPECT_EQ(h, 50u);
  EXPECT_EQ(x, 25);
  outer(&w, &h, 100, 50, 90, &x, &y);
  EXPECT_EQ(w, 50u);
  EXPECT_EQ(x, 99);
  outer(&w, &h, 100, 50, 30, nullptr, nullptr);
  EXPECT_EQ(w, 112u);
  EXPECT_EQ(h, 94u);
}

TEST(PixCoreSDllRotation, AnyAngleThroughTheExports) {
  auto rotate = Bind<PFN_RotationColor>("RotationColor");
  auto size = Bind<PFN_GetRotateSize>("GetRotateSize");
  const Picture src = Pattern(2, 100, 50, false, 11);
  std::uint32_t w, h;
  size(100, 50, &w, &h, 30);
  Picture whole(2, w, h, false, 0), banded(2, w, h, false, 0x33);
  Bytes carry(src.stride);
  // A first band of one line: 9, the output untouched.
  EXPECT_EQ(rotate(src.bytes.data(), whole.Data(), src.stride, 100, 1, 50, whole.stride, 30, 0, 0, carry.data()), 9);
  EXPECT_EQ(whole.bytes, Bytes(whole.bytes.size(), 0));
  // Position 200 acts as 4: no carry line.
  ASSERT_EQ(rotate(src.bytes.data(), whole.Data(), src.stride, 100, 50, 50, whole.stride, 30, 0, 200, nullptr), 0);
  // The source's top-left pixel lands at (25, 0); the box's corners stay white.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(whole.At(25, 0, c), src.At(0, 0, c));
  EXPECT_EQ(whole.At(0, 0, 0), 0xFF);
  EXPECT_EQ(whole.At(w - 1, h - 1, 2), 0xFF);
  // Bands of 20, 1 and 29 lines write what one call writes.
  const std::uint32_t bands[3] = {20, 1, 29}, positions[3] = {0x100, 1, 2};
  std::uint32_t first = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(rotate(BandStart(src, first, bands[i]), banded.Data(), src.stride, 100, bands[i], 50, banded.stride, 30,
                     0, positions[i], carry.data()),
              0);
    first += bands[i];
  }
  EXPECT_TRUE(banded.bytes == whole.bytes);
  EXPECT_EQ(rotate(src.bytes.data(), whole.Data(), src.stride, 100, 50, 50, whole.stride, NAN, 0, 4, nullptr), 13);

  // The scan dialog's quarter turns: the box of 360 - 90q, then RotationColor
  // by 90q on the whole bottom-up image, position 4, no carry line.
  const Picture scan = Pattern(2, 9, 5, true, 12);
  for (int q = 1; q <= 3; ++q) {
    size(9, 5, &w, &h, 360.0f - 90 * q);
    Picture out(2, w, h, true, 0);
    ASSERT_EQ(rotate(scan.bytes.data(), out.Data(), scan.stride, 9, 5, 5, out.stride, 90.0f * q, 1, 4, nullptr), 0);
    EXPECT_EQ(Mismatches(scan, out, 90 * q), 0) << q;
  }
}

TEST(PixCoreSDllRotation, RequestedSizeAndInnerRotations) {
  auto ex = Bind<PFN_RotationSmallGrayEx>("RotationSmallGrayEx");
  auto inner = Bind<PFN_RotationSmallGray>("RotationSmallGray");
  auto small = Bind<PFN_GetRotateSmallSize>("GetRotateSmallSize");
  const Picture src = Pattern(1, 12, 6, false, 13);
  // At 0 degrees a box narrower than the image keeps its left columns.
  Picture box(1, 8, 6, false, 0);
  ASSERT_EQ(ex(src.bytes.data(), box.Data(), src.stride, 12, 6, 6, box.stride, 8, 6, 0, 0, 4, nullptr), 0);
  for (std::uint32_t y = 0; y < 6; ++y)
    for (std::uint32_t x = 0; x < 8; ++x) EXPECT_EQ(box.At(x, y), src.At(x, y)) << x << "," << y;
  // At 20 degrees the requested rows are whitened, then the fitted box is drawn.
  Picture tilted(1, 10, 5, false, 0);
  ASSERT_EQ(ex(src.bytes.data(), tilted.Data(), src.stride, 12, 6, 6, tilted.stride, 10, 5, 20, 0, 3,
               Bytes(src.stride).data()),
            0);
  EXPECT_EQ(tilted.At(9, 4), 0xFF);
  // The inner rotation shows no background.
  std::uint32_t w, h;
  small(60, 40, &w, &h, 10);
  ASSERT_GT(w, 0u);
  const Picture big = Pattern(1, 60, 40, false, 14);
  Picture out(1, w, h, false, 0);
  ASSERT_EQ(inner(big.bytes.data(), out.Data(), big.stride, 60, 40, 40, out.stride, 10, 0, 4, nullptr), 0);
  int white = 0;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) white += out.At(x, y) == 0xFF;
  EXPECT_EQ(white, 0);
}

}  // namespace
