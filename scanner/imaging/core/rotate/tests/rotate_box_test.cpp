// Folding of angles and the boxes of the rotations by any angle.
#include <gtest/gtest.h>

#include <cmath>

#include "scanner/imaging/core/rotate/rotate_box.h"

namespace {

pix::Turn TurnOf(float angle) {
  pix::Turn t{};
  EXPECT_TRUE(pix::TurnOfAngle(angle, &t)) << angle;
  return t;
}

TEST(FoldAngle, FoldsAsTheLoopsWouldInOneStep) {
  // angle, folded, right angle (-1 none)
  const struct {
    float angle;
    double folded;
    int right;
  } cases[] = {
      {360.0f, 360.0, 0},    {-90.0f, 270.0, 270}, {450.0f, 90.0, 90}, {1e-8f, 1e-8, 0},   {720.0f, 360.0, 0},
      {-360.0f, 0.0, 0},     {-720.5f, 359.5, -1}, {30.0f, 30.0, -1},  {1e9f, 280.0, -1},  {0.0f, 0.0, 0},
      {90.0000001f, 90.0, 90},
  };
  for (const auto& c : cases) {
    double folded = -1;
    ASSERT_TRUE(pix::FoldAngle(c.angle, &folded)) << c.angle;
    EXPECT_NEAR(folded, c.folded, 1e-5) << c.angle;
    EXPECT_EQ(pix::TurnOf(folded).right, c.right) << c.angle;
  }
  double folded;
  for (float bad : {NAN, INFINITY, -INFINITY}) EXPECT_FALSE(pix::FoldAngle(bad, &folded));
  // Whatever the magnitude, the result lies in 0..360.
  ASSERT_TRUE(pix::FoldAngle(-3e38f, &folded));
  EXPECT_TRUE(folded >= 0 && folded <= 360) << folded;
}

TEST(RotateBoxes, FullBoxOfRightAndGeneralAngles) {
  const pix::RotateBox quarter = pix::FullBox(100, 50, TurnOf(90));
  EXPECT_EQ(quarter.width, 50);
  EXPECT_EQ(quarter.height, 100);
  EXPECT_EQ(quarter.offX, 49);
  const pix::RotateBox thirty = pix::FullBox(100, 50, TurnOf(30));
  EXPECT_EQ(thirty.width, 112);
  EXPECT_EQ(thirty.height, 93);
  EXPECT_EQ(thirty.offX, 25);
  EXPECT_EQ(thirty.offY, 0);
  // -30 turns the other way: the top-left pixel now lands on the left edge.
  const pix::RotateBox back = pix::FullBox(100, 50, TurnOf(-30));
  EXPECT_EQ(back.width, 112);
  EXPECT_EQ(back.offX, 0);
  EXPECT_EQ(back.offY, 50);  // -floor(-99 sin 30)
}

TEST(RotateBoxes, InnerBoxNeedsAnAspectBetweenTanAndCot) {
  const pix::RotateBox square = pix::InnerBox(100, 100, TurnOf(45));
  // 100 / sqrt 2 = 70.7 wide, centred at -34.9: whole pixels -34..34.
  EXPECT_EQ(square.width, 69);
  EXPECT_EQ(square.width, square.height);
  for (float angle : {45.0f, 135.0f, 225.0f, 315.0f}) {
    const pix::RotateBox flat = pix::InnerBox(100, 50, TurnOf(angle));
    EXPECT_EQ(flat.width | flat.height | flat.offX | flat.offY, 0) << angle;
  }
  // At 10 degrees 100 x 50 fits: w = (100 c - 50 s) / (c^2 - s^2) and
  // h = (50 c - 100 s) / (c^2 - s^2), about 95.6 x 33.9.
  const pix::RotateBox ten = pix::InnerBox(100, 50, TurnOf(10));
  EXPECT_NEAR(ten.width, 95, 1);
  EXPECT_NEAR(ten.height, 33, 1);
  EXPECT_EQ(ten.offX, 2);  // the box starts 2.8 left of the source's corner
  EXPECT_LT(ten.offY, 0);
  // At 100 degrees the picture stands on its side: the box of 10 degrees
  // with its sides exchanged.
  const pix::RotateBox hundred = pix::InnerBox(100, 50, TurnOf(100));
  EXPECT_NEAR(hundred.width, ten.height, 1);
  EXPECT_NEAR(hundred.height, ten.width, 1);
}

TEST(RotateBoxes, RequestedBoxGrowsByOneWhereItsCentreIsWhole) {
  // A square at 45 degrees is symmetric: the box's left edge lands at
  // (1 - I) / 2, whole for odd widths.
  const pix::RotateBox odd = pix::RequestedBox(100, 100, 51, 50, TurnOf(45));
  EXPECT_EQ(odd.width, 52);
  EXPECT_EQ(odd.offX, 25);
  const pix::RotateBox even = pix::RequestedBox(100, 100, 50, 50, TurnOf(45));
  EXPECT_EQ(even.width, 50);
  EXPECT_EQ(even.height, 50);
  const pix::RotateBox flat = pix::RequestedBox(100, 50, 40, 20, TurnOf(45));
  EXPECT_EQ(flat.width | flat.height | flat.offX | flat.offY, 0);
  const pix::RotateBox right = pix::RequestedBox(100, 50, 40, 20, TurnOf(270));
  EXPECT_EQ(right.width, 50);
  EXPECT_EQ(right.height, 100);
}

TEST(RotateBoxes, ExternBoxAndTheFittedBox) {
  std::uint32_t w, h;
  std::int32_t x = 7, y = 7;
  pix::ExternBox(100, 50, 30, &w, &h, nullptr, nullptr);
  EXPECT_EQ(w, 112u);  // ceil(100 cos 30 + 50 sin 30) = ceil(111.6)
  EXPECT_EQ(h, 94u);   // ceil(50 + 43.3)
  pix::ExternBox(100, 50, 90, &w, &h, &x, &y);
  EXPECT_EQ(w, 50u);
  EXPECT_EQ(h, 100u);
  EXPECT_EQ(x, 99);
  EXPECT_EQ(y, 0);
  pix::ExternBox(100, 50, NAN, &w, &h, &x, &y);
  EXPECT_EQ(w | h | static_cast<std::uint32_t>(x | y), 0u);

  // The fitted box shrinks both sides together until the turned box fits
  // the 200 x 100 source: it fits, and one pixel more does not.
  const pix::Turn t = TurnOf(20);
  const pix::RotateBox fit = pix::FittedBox(200, 100, 190, 90, 20, t);
  ASSERT_GT(fit.width, 0);
  EXPECT_EQ(190 - fit.width, 90 - fit.height);
  std::uint32_t ow, oh;
  pix::ExternSize(fit.width, fit.height, 20, &ow, &oh);
  EXPECT_TRUE(ow <= 200 && oh <= 100);
  pix::ExternSize(fit.width + 1, fit.height + 1, 20, &ow, &oh);
  EXPECT_FALSE(ow <= 200 && oh <= 100);
  // A huge request is found as quickly and fits the same way.
  const pix::RotateBox huge = pix::FittedBox(200, 100, 4000000000u, 3999999900u, 20, t);
  EXPECT_EQ(huge.width - huge.height, 100);
  pix::ExternSize(huge.width, huge.height, 20, &ow, &oh);
  EXPECT_TRUE(ow <= 200 && oh <= 100);
}

}  // namespace
