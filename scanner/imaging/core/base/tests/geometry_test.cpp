// The rectangle normaliser, the line sizes and the bottom-up line walk.
#include <gtest/gtest.h>

#include "scanner/imaging/core/base/image_geometry.h"

namespace {

bool Same(const ImageRect& a, const ImageRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(NormalizeRect, OrdersClampsOrTakesTheWholeImage) {
  // On a 100 x 50 image: rectangle in, rectangle out.
  const struct {
    ImageRect in, out;
  } cases[] = {
      {{10, 20, 5, 2}, {5, 2, 10, 20}},     // swapped corners
      {{-5, -5, 200, 80}, {0, 0, 99, 49}},  // clamped
      {{120, 0, 150, 10}, {0, 0, 99, 49}},  // starts right of the image
      {{-10, 3, -1, 8}, {0, 0, 99, 49}},    // ends left of the image
      {{3, 60, 7, 70}, {0, 0, 99, 49}},     // starts below the image
      {{0, 0, 99, 49}, {0, 0, 99, 49}},     // already inside
  };
  for (const auto& c : cases) {
    ImageRect r = c.in;
    pix::NormalizeRect(&r, 99, 49);
    EXPECT_TRUE(Same(r, c.out)) << "{" << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom
                                << "} gave {" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
  }
  pix::NormalizeRect(nullptr, 99, 49);  // the whole image: nothing to do
}

TEST(LineBytes, PaddedToFourBytes) {
  EXPECT_EQ(pixrec::LineBytesBW(1), 4u);
  EXPECT_EQ(pixrec::LineBytesBW(33), 8u);
  EXPECT_EQ(pixrec::LineBytesGray(5), 8u);
  EXPECT_EQ(pixrec::LineBytesGray(8), 8u);
  EXPECT_EQ(pixrec::LineBytesColor(5), 16u);
  EXPECT_EQ(pixrec::LineBytesColor(4), 12u);
  // No 32-bit wrap for the widest widths a record can carry.
  EXPECT_EQ(pixrec::LineBytesColor(0xFFFFFFFFu), (3ull * 0xFFFFFFFFu + 3) & ~3ull);
}

TEST(LineWalk, BottomUpStartsAtTheLastLineInMemory) {
  std::uint8_t buffer[3 * 4] = {};
  const pix::LineWalk down(buffer, 4, 3, false);
  const pix::LineWalk up(buffer, 4, 3, true);
  EXPECT_EQ(down[0], buffer);
  EXPECT_EQ(down[2], buffer + 8);
  EXPECT_EQ(up[0], buffer + 8);
  EXPECT_EQ(up[2], buffer);
}

}  // namespace
