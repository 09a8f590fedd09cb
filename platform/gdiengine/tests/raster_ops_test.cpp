// Pixel kernels of the engine stand-in.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdiengine/raster_ops.h"

namespace {

using namespace gdiengine;

struct Bitmap {
  std::vector<std::uint8_t> bytes;
  View view;
  // Rows are padded to 4 bytes: 5 pixels need 15 bytes and take 16. Bottom-up views start at the
  // last row in memory with a negative delta. The view points into bytes, which must not be
  // resized afterwards.
  Bitmap(int w, int h, bool bottom_up) : bytes(static_cast<size_t>((3 * w + 3) / 4 * 4) * h, 0) {
    int stride = (3 * w + 3) / 4 * 4;
    view = {bottom_up ? bytes.data() + static_cast<size_t>(stride) * (h - 1) : bytes.data(), w, h,
            bottom_up ? -stride : stride};
  }
};

TEST(RasterOps, FillClipsAndStoresBgr) {
  Bitmap b(4, 3, true);
  // Clipping leaves columns 0..1 and rows 1..2.
  FillRect(b.view, {-5, 1, 2, 9}, 0x00332211);  // COLORREF: R 0x11, G 0x22, B 0x33
  EXPECT_EQ(b.view.Pixel(0, 1)[0], 0x33);
  EXPECT_EQ(b.view.Pixel(1, 2)[2], 0x11);
  EXPECT_EQ(b.view.Pixel(2, 1)[0], 0);
  EXPECT_EQ(b.view.Pixel(0, 0)[0], 0);
  // Bottom-up: the top row is the last one in memory.
  EXPECT_EQ(b.bytes[0], 0x33);
}

TEST(RasterOps, CopyKeepsSourceInsideItsBitmap) {
  Bitmap src(3, 3, false), dst(5, 5, true);
  FillRect(src.view, {0, 0, 3, 3}, 0xFFFFFF);
  CopyRect(dst.view, {1, 1, 6, 6}, {0, 0, 5, 5}, src.view, 0, 0);
  EXPECT_EQ(dst.view.Pixel(1, 1)[0], 0xFF);
  EXPECT_EQ(dst.view.Pixel(3, 3)[0], 0xFF);
  EXPECT_EQ(dst.view.Pixel(4, 4)[0], 0);  // past the source's edge
}

TEST(RasterOps, StretchDoublesAndAverages) {
  Bitmap src(2, 1, false), dst(4, 2, false);
  src.view.Pixel(0, 0)[0] = 10;
  src.view.Pixel(1, 0)[0] = 30;
  // Each source pixel covers two columns: column 1 maps to 1 * 2 / 4 = 0, column 2 to 2 * 2 / 4 =
  // 1.
  StretchRect(dst.view, {0, 0, 4, 2}, {0, 0, 4, 2}, src.view, {0, 0, 2, 1}, false);
  EXPECT_EQ(dst.view.Pixel(1, 1)[0], 10);
  EXPECT_EQ(dst.view.Pixel(2, 0)[0], 30);
  Bitmap one(1, 1, false);
  // One destination pixel covers both source pixels: (10 + 30 + 1) / 2 = 20 in integers.
  StretchRect(one.view, {0, 0, 1, 1}, {0, 0, 1, 1}, src.view, {0, 0, 2, 1}, true);
  EXPECT_EQ(one.view.Pixel(0, 0)[0], 20);
  // Mirrored destination.
  StretchRect(dst.view, {4, 0, 0, 1}, {0, 0, 4, 2}, src.view, {0, 0, 2, 1}, false);
  // Flipped, column 0 counts as step 3, and 3 * 2 / 4 = 1 picks the second pixel.
  EXPECT_EQ(dst.view.Pixel(0, 0)[0], 30);
  EXPECT_EQ(dst.view.Pixel(3, 0)[0], 10);
}

TEST(RasterOps, GradientRunsFromOneColourToTheOther) {
  Bitmap b(5, 1, false);
  GradientRect(b.view, {0, 0, 5, 1}, {0, 0, 5, 1}, 0x000000, 0x0000FF, false);
  EXPECT_EQ(b.view.Pixel(0, 0)[2], 0);
  EXPECT_EQ(b.view.Pixel(4, 0)[2], 255);
  // The span is 4, so the middle is 255 * 2 / 4 = 127, rounded down.
  EXPECT_EQ(b.view.Pixel(2, 0)[2], 127);
}

}  // namespace
