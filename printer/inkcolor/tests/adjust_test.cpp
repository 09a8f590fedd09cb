// Colour adjustments: curves, saturation and tone to the bit, and the bitmap
// functions over BGR and RGB rows with padding.
#include <gtest/gtest.h>

#include <vector>

#include "printer/inkcolor/core/color_adjuster.h"
#include "printer/inkcolor/core/inkcolor_core.h"

namespace {

using inkcolor::ColorAdjuster;

// The low byte is taken before the clamp, so a large value can change sign: -150 has low byte
// 0x6A, which is 106 and is held at 100. 0x1FF keeps 0xFF, which is -1 and already in range.
TEST(ColorAdjust, ValuesUseTheSignedLowByteThenClamp) {
  struct Case {
    int value, limit, expected;
  };
  //  value   limit  result
  const Case cases[] = {
      {150, 100, -100},   // low byte -106
      {-150, 100, 100},   // low byte 106
      {0x164, 100, 100},  // 356: low byte 100
      {0x1FF, 100, -1},
      {60, 50, 50},
      {-128, 50, -50},
      {-37, 100, -37},
  };
  for (const Case& c : cases)
    EXPECT_EQ(inkcolor::AdjustmentValue(c.value, c.limit), c.expected) << "value " << c.value;
}

// Brightness bends the curve between fixed ends instead of shifting it: 0 stays 0 and 255 stays
// 255 at both extremes. At 100 the dark end climbs by over 3 per level and the light end goes
// flat; at -100 the steep part is at the light end.
TEST(ColorAdjust, BrightnessCurveEnds) {
  ColorAdjuster a;
  a.BuildBrightnessCurve(100);
  const std::uint8_t* c = a.brightnessCurve();
  const int up[] = {0, 3, 6, 10, 13, 16};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c[i], up[i]) << "b=100 i=" << i;
  EXPECT_EQ(c[252], 254);
  EXPECT_EQ(c[253], 254);
  EXPECT_EQ(c[254], 254);
  EXPECT_EQ(c[255], 255);

  // The pointer c was fetched before this second build and is read again below, so the curve must
  // be rebuilt in the same storage.
  a.BuildBrightnessCurve(-100);
  const int down[] = {0, 1, 1, 1, 2, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c[i], down[i]) << "b=-100 i=" << i;
  EXPECT_EQ(c[252], 245);
  EXPECT_EQ(c[253], 249);
  EXPECT_EQ(c[254], 252);
  EXPECT_EQ(c[255], 255);
}

TEST(ColorAdjust, ContrastCurveShapes) {
  ColorAdjuster a;
  const std::uint8_t* c = a.contrastCurve();
  a.BuildContrastCurve(100);  // lo 60, hi 195
  // Levels up to lo give 0. Above it the line (i - 60) x 255 / 135 is truncated, not rounded, so
  // 194 gives 253.1 and is stored as 253.
  EXPECT_EQ(c[59], 0);
  EXPECT_EQ(c[60], 0);
  EXPECT_EQ(c[61], 1);     // 1/135 x 255 = 1.89
  EXPECT_EQ(c[127], 126);  // 67/135 x 255 = 126.56
  EXPECT_EQ(c[194], 253);
  EXPECT_EQ(c[195], 255);

  a.BuildContrastCurve(-100);  // d 60, span 135
  // From level 5 to 210 the expected values follow 60 + i x 135 / 255, truncated: 5 gives 62.6 and
  // 210 gives 171.2. Below that a steep ramp of about 12 per level brings the curve down to 0, so
  // black stays black.
  const int head[] = {0, 12, 24, 37, 49, 62};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c[i], head[i]) << "c=-100 i=" << i;
  EXPECT_EQ(c[209], 170);
  EXPECT_EQ(c[210], 171);
  EXPECT_EQ(c[255], 255);
}

TEST(ColorAdjust, NeutralValuesChangeNothing) {
  ColorAdjuster a;
  a.BuildBrightnessCurve(0);
  a.BuildContrastCurve(0);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(a.brightnessCurve()[i], i) << "brightness 0 at " << i;
    ASSERT_EQ(a.contrastCurve()[i], i) << "contrast 0 at " << i;
  }
  // The three channels run in different directions, and v x 7 wraps at 256 (v = 40 gives 24), so
  // the samples cover many hues and not just grays.
  for (int v = 0; v < 256; v += 5) {
    std::uint8_t r = static_cast<std::uint8_t>(v), g = static_cast<std::uint8_t>(255 - v),
                 b = static_cast<std::uint8_t>(v * 7);
    const std::uint8_t r0 = r, g0 = g, b0 = b;
    a.AdjustSaturation(r, g, b, 0);
    a.AdjustTone(r, g, b, inkcolor::kToneNeutral);
    EXPECT_EQ(r, r0);
    EXPECT_EQ(g, g0);
    EXPECT_EQ(b, b0);
  }
}

// Each expected result keeps the sum of the largest and smallest channel; only their distance, the
// range, changes. For (200, 100, 100) the sum is 300, so the range may grow to 510 - 300 = 210,
// which gives 255 and 45. A range above the sum would push the smallest channel below 0.
TEST(ColorAdjust, SaturationPixels) {
  struct Case {
    int s;
    int r, g, b;
    int er, eg, eb;
  };
  //  s     in (R, G, B)       out
  const Case cases[] = {
      {100, 200, 100, 100, 255, 45, 45},   // range capped at 510 - sum
      {50, 200, 150, 50, 250, 166, 0},     // range capped at sum
      {-100, 200, 100, 100, 150, 150, 150},
      {-100, 11, 200, 30, 105, 106, 105},  // one level of difference left
      {50, 200, 50, 100, 250, 0, 84},      // hue below 0 wraps to sector 5
      {-50, 50, 100, 200, 87, 113, 163},   // blue leads: sector 3
      {100, 128, 128, 128, 128, 128, 128}, // gray stays gray
      {100, 0, 0, 0, 0, 0, 0},
  };
  ColorAdjuster a;
  for (const Case& c : cases) {
    std::uint8_t r = static_cast<std::uint8_t>(c.r), g = static_cast<std::uint8_t>(c.g), b = static_cast<std::uint8_t>(c.b);
    a.AdjustSaturation(r, g, b, c.s);
    EXPECT_EQ(r, c.er) << "s " << c.s << " on (" << c.r << "," << c.g << "," << c.b << ")";
    EXPECT_EQ(g, c.eg) << "s " << c.s << " on (" << c.r << "," << c.g << "," << c.b << ")";
    EXPECT_EQ(b, c.eb) << "s " << c.s << " on (" << c.r << "," << c.g << "," << c.b << ")";
  }
}

// The tone here is an index from 0 to 100, not the signed setting. Low indexes take from red and
// add to blue, high ones do the reverse, and green keeps its value in every case.
TEST(ColorAdjust, TonePixels) {
  struct Case {
    int t;
    int r, g, b;
    int er, eg, eb;
  };
  //  tone index  in (R, G, B)   out
  const Case cases[] = {
      {0, 100, 100, 100, 61, 100, 138},  // cooler
      {100, 100, 100, 100, 138, 100, 61},
      {25, 200, 150, 100, 161, 150, 119},
      {0, 0, 0, 0, 0, 0, 0},
      {0, 255, 255, 255, 255, 255, 255},  // w = 0 on white
      {100, 255, 255, 255, 255, 255, 255},
      {100, 250, 10, 10, 255, 10, 6},  // red held at 255
  };
  ColorAdjuster a;
  for (const Case& c : cases) {
    std::uint8_t r = static_cast<std::uint8_t>(c.r), g = static_cast<std::uint8_t>(c.g), b = static_cast<std::uint8_t>(c.b);
    a.AdjustTone(r, g, b, c.t);
    EXPECT_EQ(r, c.er) << "t " << c.t << " on (" << c.r << "," << c.g << "," << c.b << ")";
    EXPECT_EQ(g, c.eg) << "t " << c.t << " on (" << c.r << "," << c.g << "," << c.b << ")";
    EXPECT_EQ(b, c.eb) << "t " << c.t << " on (" << c.r << "," << c.g << "," << c.b << ")";
  }
}

// A 3 x 2 bitmap with 12-byte rows (3 padding bytes), padding set to 0xEE.
struct SmallBitmap {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(24, 0xEE);
  SmallBitmap() {
    const std::uint8_t pixels[2][9] = {{200, 100, 100, 10, 20, 30, 0, 0, 0}, {255, 255, 255, 50, 100, 200, 90, 60, 30}};
    for (int y = 0; y < 2; ++y)
      for (int i = 0; i < 9; ++i) bytes[12 * y + i] = pixels[y][i];
  }
  // The view borrows the vector's memory, so it is to be taken anew after the bitmap is assigned,
  // as the next test does with its contrast call.
  inkcolor::BitmapView view() { return {3, 2, 12, bytes.data()}; }
};

// One curve serves all three channels, so these two functions need no channel order and each pixel
// byte can be checked on its own.
TEST(ColorAdjustBitmap, CurvesCoverEveryPixelByteAndNoPadding) {
  SmallBitmap bm;
  const std::vector<std::uint8_t> before = bm.bytes;
  inkcolor::AdjustBitmapBrightness(100, bm.view());
  ColorAdjuster a;
  a.BuildBrightnessCurve(100);
  for (int y = 0; y < 2; ++y) {
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bm.bytes[12 * y + i], a.brightnessCurve()[before[12 * y + i]]);
    for (int i = 9; i < 12; ++i) EXPECT_EQ(bm.bytes[12 * y + i], 0xEE) << "padding of row " << y;
  }
  // A fresh bitmap starts with the same bytes, so the copy in before remains the right input for
  // the contrast check.
  bm = SmallBitmap();
  inkcolor::AdjustBitmapContrast(-100 + 256, bm.view());  // low byte -100
  a.BuildContrastCurve(-100);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(bm.bytes[i], a.contrastCurve()[before[i]]);
  EXPECT_EQ(bm.bytes[9], 0xEE);
}

// The low byte of order decides. Reading bytes as BGR must equal swapping the first and third
// byte, adjusting as RGB and swapping back, which is why the comparison below crosses p and p + 2.
TEST(ColorAdjustBitmap, OrderOneMeansBlueGreenRed) {
  SmallBitmap rgb, bgr;
  inkcolor::AdjustBitmapSaturation(100, rgb.view(), 0);
  inkcolor::AdjustBitmapSaturation(100, bgr.view(), 0x101);  // low byte 1
  EXPECT_EQ(rgb.bytes[0], 255);  // (200, 100, 100) read as RGB
  EXPECT_EQ(rgb.bytes[1], 45);
  EXPECT_EQ(rgb.bytes[2], 45);

  // The same bytes read as BGR: mirrored between first and third byte.
  SmallBitmap mirrored;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) std::swap(mirrored.bytes[12 * y + 3 * x], mirrored.bytes[12 * y + 3 * x + 2]);
  inkcolor::AdjustBitmapSaturation(100, mirrored.view(), 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const int p = 12 * y + 3 * x;
      EXPECT_EQ(bgr.bytes[p], mirrored.bytes[p + 2]) << "pixel " << x << "," << y;
      EXPECT_EQ(bgr.bytes[p + 1], mirrored.bytes[p + 1]);
      EXPECT_EQ(bgr.bytes[p + 2], mirrored.bytes[p]);
    }

  SmallBitmap toneRgb, toneBgr;
  // Order 2 is neither 0 nor 1 and must still be read as RGB. The checks use the second pixel of
  // the second row: offset 12 for the row plus 3 for the pixel.
  inkcolor::AdjustBitmapTone(-50, toneRgb.view(), 2);
  inkcolor::AdjustBitmapTone(-50, toneBgr.view(), 1);
  // (50, 100, 200) as RGB loses red and gains blue; as BGR it is (200, 100, 50).
  EXPECT_LT(toneRgb.bytes[12 + 3], 50);
  EXPECT_GT(toneRgb.bytes[12 + 5], 200);
  EXPECT_GT(toneBgr.bytes[12 + 3], 50);
  EXPECT_LT(toneBgr.bytes[12 + 5], 200);
  EXPECT_EQ(toneBgr.bytes[12 + 9], 0xEE);
}

// These are the bitmaps the core must refuse, since the exports pass the caller's fields on as
// they are. A stride of 8 cannot hold three pixels of 3 bytes.
TEST(ColorAdjustBitmap, UnusableBitmapsAreLeftAlone) {
  SmallBitmap bm;
  const std::vector<std::uint8_t> before = bm.bytes;
  const inkcolor::BitmapView bad[] = {
      {3, 2, 8, bm.bytes.data()},  // rows shorter than 3 x width
      {0, 2, 12, bm.bytes.data()},
      {3, -2, 12, bm.bytes.data()},
      {3, 2, 12, nullptr},
  };
  for (const inkcolor::BitmapView& v : bad) {
    inkcolor::AdjustBitmapBrightness(100, v);
    inkcolor::AdjustBitmapContrast(100, v);
    inkcolor::AdjustBitmapSaturation(100, v, 1);
    inkcolor::AdjustBitmapTone(50, v, 1);
  }
  // All the calls worked on one buffer, so this single comparison, padding included, catches a
  // write by any of them.
  EXPECT_EQ(bm.bytes, before);
}

}  // namespace
