// Right-angle turns: the line-counting band copies (whole and clipped) and
// the placing of bands into a page.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scanner/imaging/core/rotate/rotate_right.h"
#include "scanner/imaging/tests/rotate_testkit.h"
#include "shared/image_process_info.h"

namespace {

using pixrec::IPR_BAD_PARAM;
using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NULL_POINTER;
using pixrec::IPR_OK;
using rotate_test::BandStart;
using rotate_test::MapRight;
using rotate_test::Pattern;
using rotate_test::Picture;
using Bytes = std::vector<std::uint8_t>;

const char* TypeName(std::uint8_t t) { return t == 0 ? "1-bit" : t == 1 ? "gray" : "colour"; }

pix::QuarterBand BandOf(const Picture& src, std::uint32_t first, std::uint32_t lines, Picture& out,
                        std::uint8_t position) {
  return {BandStart(src, first, lines), out.Data(), src.stride, src.width, lines, src.height, out.stride,
          static_cast<std::uint8_t>(src.bottomUp ? 1 : 0), position};
}

TEST(QuarterTurner, EveryAngleTypeAndOrientationFollowsTheMapping) {
  const std::uint32_t W = 13, H = 7;
  for (std::uint8_t type : {pixrec::PIXEL_BW, pixrec::PIXEL_GRAY, pixrec::PIXEL_COLOR}) {
    for (bool up : {false, true}) {
      for (int angle : {0, 90, 180, 270}) {
        const Picture src = Pattern(type, W, H, up, 7 * angle + type);
        const bool across = angle == 90 || angle == 270;
        Picture out(type, across ? H : W, across ? W : H, up, 0x5A);
        pix::QuarterTurner turner(type);
        // Two bands: 3 lines, then 4.
        ASSERT_EQ(turner.Rotate(BandOf(src, 0, 3, out, 0), static_cast<float>(angle)), IPR_OK);
        ASSERT_EQ(turner.Rotate(BandOf(src, 3, 4, out, 2), static_cast<float>(angle)), IPR_OK);
        EXPECT_EQ(turner.Lines(), H);
        int wrong = 0;
        for (std::uint32_t y = 0; y < H; ++y)
          for (std::uint32_t x = 0; x < W; ++x) {
            std::uint32_t X, Y;
            MapRight(angle, W, H, x, y, &X, &Y);
            for (int c = 0; c < src.Channels(); ++c) wrong += out.At(X, Y, c) != src.At(x, y, c);
          }
        EXPECT_EQ(wrong, 0) << TypeName(type) << (up ? " bottom-up " : " top-down ") << angle;
      }
    }
  }
}

TEST(QuarterTurner, AngleIsTruncatedAfterAddingATenth) {
  const Picture src = Pattern(pixrec::PIXEL_GRAY, 5, 4, false, 1);
  // angle, result
  const struct {
    float angle;
    std::uint8_t result;
  } cases[] = {{89.95f, IPR_OK}, {89.8f, IPR_BAD_PARAM}, {-90.0f, IPR_BAD_PARAM}, {360.0f, IPR_OK},
               {360.95f, IPR_BAD_PARAM}, {NAN, IPR_BAD_PARAM}, {INFINITY, IPR_BAD_PARAM}};
  for (const auto& c : cases) {
    Picture out(pixrec::PIXEL_GRAY, 5, 5, false, 0x5A);
    pix::QuarterTurner turner(pixrec::PIXEL_GRAY);
    EXPECT_EQ(turner.Rotate(BandOf(src, 0, 4, out, 3), c.angle), c.result) << c.angle;
    if (c.result != IPR_OK) {
      EXPECT_EQ(out.bytes, Bytes(out.bytes.size(), 0x5A)) << c.angle;
    }
  }
  Picture a(pixrec::PIXEL_GRAY, 4, 5, false), b(pixrec::PIXEL_GRAY, 4, 5, false);
  pix::QuarterTurner turner(pixrec::PIXEL_GRAY);
  ASSERT_EQ(turner.Rotate(BandOf(src, 0, 4, a, 3), 89.95f), IPR_OK);
  ASSERT_EQ(turner.Rotate(BandOf(src, 0, 4, b, 3), 90.0f), IPR_OK);
  EXPECT_EQ(a.bytes, b.bytes);
}

TEST(QuarterTurner, ChecksComeFirstAndTheCountContinuesFromZero) {
  const Picture src = Pattern(pixrec::PIXEL_GRAY, 4, 4, false, 2);
  Picture out(pixrec::PIXEL_GRAY, 4, 4, false, 0x5A);
  pix::QuarterTurner turner(pixrec::PIXEL_GRAY);
  pix::QuarterBand band = BandOf(src, 0, 2, out, 1);
  band.dst = nullptr;
  EXPECT_EQ(turner.Rotate(band, 0), IPR_NULL_POINTER);
  band = BandOf(src, 0, 2, out, 1);
  band.width = 0;
  EXPECT_EQ(turner.Rotate(band, 0), IPR_BAD_SIZE);
  EXPECT_EQ(out.bytes, Bytes(out.bytes.size(), 0x5A));
  // A middle band on a fresh count lands at line 0.
  EXPECT_EQ(turner.Rotate(BandOf(src, 0, 2, out, 1), 0), IPR_OK);
  EXPECT_EQ(out.At(3, 1), src.At(3, 1));
  EXPECT_EQ(out.At(0, 2), 0x5A);
  EXPECT_EQ(turner.Lines(), 2u);
}

TEST(QuarterTurner, BitsTurnedHalfWayReverseAndTheRestStaysWhite) {
  Picture src(pixrec::PIXEL_BW, 13, 1, false);
  src.bytes = {0b10110011, 0b10001000, 0, 0};  // 13 pixels, then padding
  Picture out(pixrec::PIXEL_BW, 13, 1, false, 0x00);
  pix::QuarterTurner turner(pixrec::PIXEL_BW);
  ASSERT_EQ(turner.Rotate(BandOf(src, 0, 1, out, 3), 180), IPR_OK);
  for (std::uint32_t x = 0; x < 13; ++x) EXPECT_EQ(out.At(x, 0), src.At(12 - x, 0)) << x;
  EXPECT_EQ(out.bytes[1] & 0x07, 0x07);  // bits 13..15
  EXPECT_EQ(out.bytes[2], 0xFF);
  EXPECT_EQ(out.bytes[3], 0xFF);
}

TEST(QuarterTurner, BandsPastTheImageAreClippedThere) {
  const Picture src = Pattern(pixrec::PIXEL_COLOR, 6, 8, true, 3);
  // The output holds a 6 x 5 image: a band of 8 lines is cut at line 5.
  Picture out(pixrec::PIXEL_COLOR, 6, 5, true, 0x5A);
  pix::QuarterTurner turner(pixrec::PIXEL_COLOR);
  pix::QuarterBand band = BandOf(src, 0, 8, out, 0);
  band.height = 5;
  ASSERT_EQ(turner.Rotate(band, 180), IPR_OK);
  for (std::uint32_t y = 0; y < 5; ++y)
    for (std::uint32_t x = 0; x < 6; ++x) EXPECT_EQ(out.At(5 - x, 4 - y, 1), src.At(x, y, 1)) << x << "," << y;
  // The next band starts below the image: refused, count kept.
  band.position = 1;
  EXPECT_EQ(turner.Rotate(band, 180), IPR_BAD_SIZE);
  EXPECT_EQ(turner.Lines(), 8u);
  // An orientation other than 0 or 1 copies nothing but counts the lines.
  Picture untouched(pixrec::PIXEL_COLOR, 6, 8, false, 0x5A);
  pix::QuarterBand other = BandOf(src, 0, 3, untouched, 0);
  other.bottomUp = 2;
  EXPECT_EQ(turner.Rotate(other, 0), IPR_OK);
  EXPECT_EQ(turner.Lines(), 3u);
  EXPECT_EQ(untouched.bytes, Bytes(untouched.bytes.size(), 0x5A));
}

TEST(QuarterTurner, ClippedBoxKeepsTheTopLeftPart) {
  const Picture src = Pattern(pixrec::PIXEL_GRAY, 9, 6, false, 4);
  // Box 5 x 4 at 0 degrees: columns 5..8 and lines 4, 5 are dropped.
  Picture out(pixrec::PIXEL_GRAY, 5, 4, false, 0x5A);
  pix::QuarterTurner turner(pixrec::PIXEL_GRAY);
  ASSERT_EQ(turner.RotateClipped(BandOf(src, 0, 6, out, 3), 5, 4, 0), IPR_OK);
  for (std::uint32_t y = 0; y < 4; ++y)
    for (std::uint32_t x = 0; x < 5; ++x) EXPECT_EQ(out.At(x, y), src.At(x, y)) << x << "," << y;
  // At 90 degrees the box's height limits the columns: 9 x 6 into 4 x 5.
  Picture turned(pixrec::PIXEL_GRAY, 4, 5, false, 0x5A);
  ASSERT_EQ(turner.RotateClipped(BandOf(src, 0, 6, turned, 3), 4, 5, 90), IPR_OK);
  for (std::uint32_t y = 0; y < 4; ++y)
    for (std::uint32_t x = 0; x < 5; ++x) EXPECT_EQ(turned.At(3 - y, x), src.At(x, y)) << x << "," << y;
  // The position is taken before the angle: a 1-bit box is whitened even
  // when the angle is refused.
  Picture bits(pixrec::PIXEL_BW, 8, 2, false, 0x00);
  pix::QuarterTurner bw(pixrec::PIXEL_BW);
  const Picture one = Pattern(pixrec::PIXEL_BW, 8, 2, false, 5);
  EXPECT_EQ(bw.RotateClipped(BandOf(one, 0, 2, bits, 0), 8, 2, 45), IPR_BAD_PARAM);
  EXPECT_EQ(bits.bytes, Bytes(bits.bytes.size(), 0xFF));
}

// Page assembly: a 5 x 3 band at source line 2 of a 5 x 6 source.
TEST(RotateBandIntoPage, PlacesTurnedBandsAndSkipsWhatFallsOutside) {
  for (std::uint32_t bpp : {1u, 3u}) {
    for (bool dib : {false, true}) {
      for (int angle : {0, 90, 180, 270}) {
        const std::uint8_t type = bpp == 3 ? pixrec::PIXEL_COLOR : pixrec::PIXEL_GRAY;
        const Picture src = Pattern(type, 5, 3, dib, static_cast<std::uint32_t>(angle));
        const bool across = angle == 90 || angle == 270;
        // Unturned pages take the band's stride.
        Picture page(type, across ? 6 : 5, across ? 5 : 6, dib, 0x5A);
        const pix::PageBand band{src.bytes.data(), page.Data(), 5,          src.stride,
                                 3,                page.width,  page.stride, page.height,
                                 2,                static_cast<std::uint32_t>(angle)};
        EXPECT_EQ(pix::RotateBandIntoPage(band, bpp, dib), 3u);
        int wrong = 0;
        for (std::uint32_t y = 0; y < 3; ++y)
          for (std::uint32_t x = 0; x < 5; ++x) {
            std::uint32_t X, Y;
            MapRight(angle, 5, 6, x, y + 2, &X, &Y);
            for (int c = 0; c < src.Channels(); ++c) wrong += page.At(X, Y, c) != src.At(x, y, c);
          }
        EXPECT_EQ(wrong, 0) << bpp << (dib ? " dib " : " ") << angle;
      }
    }
  }
  // 45 degrees copies unturned.
  const Picture src = Pattern(pixrec::PIXEL_COLOR, 5, 3, false, 9);
  Picture page(pixrec::PIXEL_COLOR, 5, 3, false, 0);
  pix::RotateBandIntoPage({src.bytes.data(), page.Data(), 5, src.stride, 3, 5, page.stride, 3, 0, 45}, 3, false);
  EXPECT_EQ(page.bytes, src.bytes);
  // A 4 x 2 page is too small for the band turned by 90 degrees from source
  // line 1: its columns 2, 1, 0 take the band's lines 0..2 (column 3 is source
  // line 0, not in the band), its rows the band's pixels 0 and 1; pixels 2..4
  // fall below the page and are skipped (the sanitizers watch its bytes).
  std::vector<std::uint8_t> small(2 * 4, 0x5A);
  pix::RotateBandIntoPage({src.bytes.data(), small.data(), 5, src.stride, 3, 4, 4, 2, 1, 90}, 1, false);
  for (std::uint32_t x = 0; x < 2; ++x) {
    EXPECT_EQ(small[x * 4 + 3], 0x5A) << x;
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(small[x * 4 + 2 - i], src.bytes[i * src.stride + x]) << x << i;
  }
}

}  // namespace
