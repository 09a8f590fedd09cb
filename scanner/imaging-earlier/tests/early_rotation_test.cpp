// The earlier build's rotations: the rounded angle and its right angles,
// the three boxes, the refused caller boxes, and the band rotations on the
// shared turning code.
#include "scanner/imaging-earlier/core/early_rotation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "scanner/imaging/core/rotate/rotation_state.h"
#include "scanner/imaging/tests/rotate_testkit.h"
#include "shared/image_process_info.h"

namespace {

using namespace pixrec;
using rotate_test::Picture;

// The label is streamed into each check because several callers run in loops, where the line
// number alone would not tell which angle or box failed.
void ExpectBox(const pix::RotateBox& b, std::int32_t w, std::int32_t h, std::int32_t x, std::int32_t y,
               const char* what) {
  EXPECT_EQ(b.width, w) << what;
  EXPECT_EQ(b.height, h) << what;
  EXPECT_EQ(b.offX, x) << what;
  EXPECT_EQ(b.offY, y) << what;
}

TEST(EarlyRotation, AnglesRoundToATenth) {
  // A `right` of -1 marks an angle that is still not a right angle after rounding. 89.96 rounds to
  // 90.0 and counts as one, while 89.94 rounds to 89.9 and does not. 359.96 rounds up to 360.0 and
  // must then fold to 0, and -90 folds to 270.
  struct Case {
    float angle;
    std::int32_t right;
    double degrees;
  } cases[] = {{89.96f, 90, 90.0},  {89.94f, -1, 89.9},   {-0.04f, 0, 0.0},   {359.96f, 0, 0.0},
               {0.04f, 0, 0.0},     {180.04f, 180, 180.0}, {-90.0f, 270, 270.0}, {720.0f, 0, 0.0},
               {30.0f, -1, 30.0},   {0.06f, -1, 0.1}};
  for (const Case& c : cases) {
    pix::Turn t;
    ASSERT_TRUE(pixcore::RoundedTurn(c.angle, &t)) << c.angle;
    EXPECT_EQ(t.right, c.right) << c.angle;
    // The tolerance absorbs floating-point error but stays far below a tenth, so a neighbouring
    // step cannot pass.
    EXPECT_NEAR(t.degrees, c.degrees, 1e-4) << c.angle;
  }
  pix::Turn t;
  EXPECT_FALSE(pixcore::RoundedTurn(std::numeric_limits<float>::infinity(), &t));
  // 3.0e9 is beyond a signed 32-bit integer (about 2.147e9), so folding through such an integer
  // would overflow here.
  EXPECT_TRUE(pixcore::RoundedTurn(3.0e9f, &t)) << "a huge angle still folds";
}

TEST(EarlyRotation, Boxes) {
  // The width is 100 cos 30 + 50 sin 30 = 111.6, rounded to 112. The height is 100 sin 30 + 50 cos
  // 30 = 93.3, rounded to 93. The x offset is 50 sin 30 = 25.
  ExpectBox(pixcore::WholeBox(100, 50, 30.0f), 112, 93, 25, 0, "whole, 30");
  ExpectBox(pixcore::InnerBox(100, 50, 45.0f), 69, 34, 16, -36, "inner, 45");
  ExpectBox(pixcore::WholeBox(100, 50, -0.04f), 100, 50, 0, 0, "-0.04 is 0");
  // At right angles both functions must agree, since nothing is cut off. The offsets are the last
  // index of a source side: 49 for the 50 lines, 99 for the 100 columns.
  for (auto box : {pixcore::WholeBox, pixcore::InnerBox}) {
    ExpectBox(box(100, 50, 90.0f), 50, 100, 49, 0, "90");
    ExpectBox(box(100, 50, 89.96f), 50, 100, 49, 0, "89.96");
    ExpectBox(box(100, 50, 180.0f), 100, 50, 99, 49, "180");
    ExpectBox(box(100, 50, 270.0f), 50, 100, 0, 99, "270");
    ExpectBox(box(100, 50, 360.0f), 100, 50, 0, 0, "360");
  }
  // An inner box that does not exist (a long strip turned by 45 degrees).
  ExpectBox(pixcore::InnerBox(100, 5, 30.0f), 0, 0, 0, 0, "negative side");
  ExpectBox(pixcore::WholeBox(100, 50, std::numeric_limits<float>::quiet_NaN()), 0, 0, 0, 0, "NaN");
}

TEST(EarlyRotation, CallerBoxes) {
  // Centred, two wider than the exact fit where its centre is whole.
  const pix::RotateBox b = pixcore::CallerBox(100, 50, 60, 30, 30.0f);
  // One pixel of slack is allowed, since the box may grow by one to be centred, but it may never
  // be smaller than asked.
  EXPECT_GE(b.width, 60);
  EXPECT_LE(b.width, 61);
  EXPECT_GE(b.height, 30);
  EXPECT_LE(b.height, 31);
  ExpectBox(pixcore::CallerBox(100, 50, 40, 30, 90.0f), 50, 100, 49, 0, "right angle: the whole box");
  // Besides zero and negative sides, 113 and 94 are each one more than the whole box of 112 x 93
  // at this angle, so they pin the upper limit.
  for (auto [w, h] : {std::pair{0, 30}, std::pair{60, -1}, std::pair{113, 30}, std::pair{60, 94}})
    ExpectBox(pixcore::CallerBox(100, 50, w, h, 30.0f), 0, 0, 0, 0, "refused");
  EXPECT_GE(pixcore::CallerBox(100, 50, 112, 93, 30.0f).width, 112) << "the whole box itself";
}

// The whole picture goes in as a single band, so the band's lines equal the image's lines. The
// band only points at the picture, `dst` and `carry`, which must outlive the call; every caller
// makes `carry` one source stride long.
pix::RotateBand BandOf(Picture& p, std::uint8_t* dst, std::uint32_t dstBpl, std::uint8_t* carry) {
  return pix::RotateBand{{p.Data(), dst, p.stride, p.width, p.height, p.height, dstBpl,
                          static_cast<std::uint8_t>(p.bottomUp), BAND_SINGLE},
                         carry};
}

TEST(EarlyRotation, RoundedRightAngleIsTheExactCopy) {
  Picture p = rotate_test::Pattern(PIXEL_COLOR, 7, 5, false, 3);
  // Turned by 90 degrees, 7 x 5 becomes 5 x 7: 15 colour bytes a line, padded to 16, over 7 lines.
  std::vector<std::uint8_t> dst(std::size_t{16} * 7, 0), carry(p.stride);
  pix::QuarterTurner q(PIXEL_COLOR);
  pixcore::Turners t(q, PIXEL_COLOR);
  ASSERT_EQ(pixcore::RotateWhole(BandOf(p, dst.data(), 16, carry.data()), 89.96f, t), IPR_OK);
  for (std::uint32_t y = 0; y < 5; ++y)
    for (std::uint32_t x = 0; x < 7; ++x) {
      std::uint32_t X, Y;
      // MapRight gives the place where source pixel (x, y) must land, so each pixel is checked
      // without turning anything a second time.
      rotate_test::MapRight(90, 7, 5, x, y, &X, &Y);
      for (int c = 0; c < 3; ++c) ASSERT_EQ(dst[Y * 16 + X * 3 + c], p.At(x, y, c)) << x << "," << y;
    }
}

TEST(EarlyRotation, GeneralAnglesTurnAsTheSharedCode) {
  // 30.0 rounds to itself: the output is the shared rotation's.
  for (std::uint8_t type : {std::uint8_t{PIXEL_GRAY}, std::uint8_t{PIXEL_COLOR}}) {
    Picture p = rotate_test::Pattern(type, 40, 30, true, 5);
    const pix::RotateBox box = pixcore::WholeBox(40, 30, 30.0f);
    // Lines are padded to a multiple of four: a box 50 wide takes 150 colour bytes, so 152.
    const std::uint32_t bpl = (static_cast<std::uint32_t>(box.width) * (type == PIXEL_COLOR ? 3 : 1) + 3) & ~3u;
    // Both outputs start zeroed and have the same size, so the vector comparison below covers the
    // padding bytes as well as the pixels.
    std::vector<std::uint8_t> ours(std::size_t{bpl} * box.height), theirs(ours.size()), carry(p.stride);
    pix::QuarterTurner q(type);
    pixcore::Turners t(q, type);
    ASSERT_EQ(pixcore::RotateWhole(BandOf(p, ours.data(), bpl, carry.data()), 30.0f, t), IPR_OK);
    pix::AnyTurner any(type);
    pix::QuarterTurner quarter(type);
    ASSERT_EQ(pix::RotateFull(BandOf(p, theirs.data(), bpl, carry.data()), 30.0f, any, quarter), IPR_OK);
    EXPECT_EQ(ours, theirs);
  }
}

TEST(EarlyRotation, CallerBoxRotationRefusesBadBoxes) {
  Picture p = rotate_test::Pattern(PIXEL_GRAY, 40, 30, false, 1);
  // The fill of 7 is neither 0 nor the white 0xFF, so any write by a refused call shows in the
  // comparison after the loop.
  std::vector<std::uint8_t> dst(std::size_t{64} * 60, 7), carry(p.stride);
  pix::QuarterTurner q(PIXEL_GRAY);
  pixcore::Turners t(q, PIXEL_GRAY);
  for (auto [w, h] : {std::pair{0, 10}, std::pair{-5, 10}, std::pair{10, 1000}}) {
    // The size goes in by pointer and may come back changed, so each case gets fresh copies.
    std::int32_t bw = w, bh = h;
    EXPECT_EQ(pixcore::RotateIntoBox(BandOf(p, dst.data(), 64, carry.data()), &bw, &bh, 20.0f, t), IPR_BAD_SIZE);
  }
  EXPECT_EQ(dst, std::vector<std::uint8_t>(dst.size(), 7)) << "nothing whitened";
  // This size is valid, so the next two refusals can only come from the null source and the zero
  // width.
  std::int32_t bw = 30, bh = 20;
  pix::RotateBand band = BandOf(p, dst.data(), 64, carry.data());
  band.src = nullptr;
  EXPECT_EQ(pixcore::RotateIntoBox(band, &bw, &bh, 20.0f, t), IPR_NULL_POINTER);
  band = BandOf(p, dst.data(), 64, carry.data());
  band.width = 0;
  EXPECT_EQ(pixcore::RotateIntoBox(band, &bw, &bh, 20.0f, t), IPR_BAD_SIZE);
  ASSERT_EQ(pixcore::RotateIntoBox(BandOf(p, dst.data(), 64, carry.data()), &bw, &bh, 20.0f, t), IPR_OK);
  EXPECT_GE(bw, 30);
  EXPECT_GE(bh, 20);
  // The box lies inside the turned picture: its centre is a sampled pixel.
  EXPECT_NE(dst[static_cast<std::size_t>(bh / 2) * 64 + static_cast<std::size_t>(bw / 2)], 0xFF);
}

}  // namespace
