// The earlier automatic crop on documents drawn on a dark lid: small and
// bounded regions, upright and turned pages, the bright border line, the
// square box, bottom-up storage and refused memory.
#include "scanner/imaging-earlier/core/early_auto_crop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "scanner/imaging/tests/crop_testkit.h"
#include "shared/memory.h"

namespace {

using crop_test::DocumentOnDark;
using pixcore::EarlyAutoCropColor;
using pixcore::EarlyAutoCropColorEx;
using region_test::Picture;

constexpr std::uint32_t kW = 400, kH = 500;

pixrec::ImageView Of(const Picture& p) {
  return pixrec::ImageView{p.data.data(), static_cast<std::int32_t>(p.bytesPerLine), static_cast<std::int32_t>(p.width),
                           static_cast<std::int32_t>(p.lines), p.bottomUp};
}

bool Zero(const pix::CropResult& r) {
  return r.box.left == 0 && r.box.top == 0 && r.box.right == 0 && r.box.bottom == 0 && r.angle == 0.0f;
}
::testing::AssertionResult Is(const ImageRect& r, std::int32_t l, std::int32_t t, std::int32_t rt, std::int32_t b) {
  if (r.left == l && r.top == t && r.right == rt && r.bottom == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "box " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}
double AngleOff(float got, double want) { return std::fabs(std::fmod(got - want + 540.0, 360.0) - 180.0); }

TEST(EarlyAutoCrop, SmallOrUnboundedRegionsFindNothing) {
  const Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, 5);
  const ImageRect four{100, 100, 103, 300}, nine{100, 100, 108, 300};
  EXPECT_TRUE(Zero(EarlyAutoCropColor(Of(p), &four)));
  EXPECT_TRUE(Zero(EarlyAutoCropColorEx(Of(p), &nine, nullptr)));
  // An outer rectangle that does not hold the region.
  const ImageRect area{20, 20, 380, 480};
  const ImageRect outers[] = {{21, 0, 399, 499}, {0, 21, 399, 499}, {0, 0, 379, 499}, {0, 0, 399, 479}};
  for (const ImageRect& o : outers) EXPECT_TRUE(Zero(EarlyAutoCropColorEx(Of(p), &area, &o))) << o.left << o.top;
  EXPECT_FALSE(Zero(EarlyAutoCropColorEx(Of(p), &area, &area)));
}

// The document's own pixels: first and last column and line.
ImageRect DocumentPixels(const Picture& p) {
  ImageRect r{INT32_MAX, INT32_MAX, -1, -1};
  for (std::uint32_t y = 0; y < p.lines; ++y)
    for (std::uint32_t x = 0; x < p.width; ++x)
      if (p.Pixel(static_cast<int>(x), static_cast<int>(y))[0] > 100) {
        r.left = std::min(r.left, static_cast<std::int32_t>(x)), r.right = std::max(r.right, static_cast<std::int32_t>(x));
        r.top = std::min(r.top, static_cast<std::int32_t>(y)), r.bottom = std::max(r.bottom, static_cast<std::int32_t>(y));
      }
  return r;
}

TEST(EarlyAutoCrop, UprightPageGivesTheBoxInsetByTwo) {
  // Edge pixels lie on both sides of each border: the box is the document
  // grown by one, and the answer that box inset by 2.
  const Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, 0);
  const ImageRect d = DocumentPixels(p);
  const pix::CropResult r = EarlyAutoCropColor(Of(p), nullptr);
  EXPECT_TRUE(Is(r.box, d.left + 1, d.top + 1, d.right - 1, d.bottom - 1));
  EXPECT_EQ(r.angle, 0.0f);
  const pix::CropResult ex = EarlyAutoCropColorEx(Of(p), nullptr, nullptr);
  EXPECT_TRUE(Is(ex.box, d.left + 1, d.top + 1, d.right - 1, d.bottom - 1));
  EXPECT_EQ(ex.angle, 0.0f);
  // The same page searched in a region: offsets are added back.
  const ImageRect area{10, 20, kW - 1, kH - 1};
  EXPECT_TRUE(Is(EarlyAutoCropColor(Of(p), &area).box, d.left + 1, d.top + 1, d.right - 1, d.bottom - 1));
}

TEST(EarlyAutoCrop, TurnedPagesGiveTheirTilt) {
  // degrees counterclockwise as displayed, expected angle
  const struct {
    double turn, angle;
  } cases[] = {{2, 2}, {-2, 358}, {1.5, 1.5}, {-3, 357}, {10, 10}, {-10, 350}, {20, 20}};
  for (const auto& c : cases) {
    const Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, c.turn);
    const pix::CropResult r = EarlyAutoCropColor(Of(p), nullptr);
    EXPECT_LT(AngleOff(r.angle, c.angle), 0.5) << c.turn << " got " << r.angle;
    const double rad = std::fabs(c.turn) * 3.14159265358979 / 180;
    const double hw = (250 * std::cos(rad) + 320 * std::sin(rad)) / 2;
    const double hh = (320 * std::cos(rad) + 250 * std::sin(rad)) / 2;
    EXPECT_NEAR(r.box.left, 200 - hw, 4) << c.turn;
    EXPECT_NEAR(r.box.right, 200 + hw, 4) << c.turn;
    EXPECT_NEAR(r.box.top, 250 - hh, 4) << c.turn;
    EXPECT_NEAR(r.box.bottom, 250 + hh, 4) << c.turn;
    const pix::CropResult ex = EarlyAutoCropColorEx(Of(p), nullptr, nullptr);
    EXPECT_LT(AngleOff(ex.angle, c.angle), 0.5) << c.turn << " got " << ex.angle;
    EXPECT_NEAR(ex.box.left, 200 - hw, 4) << c.turn;
    EXPECT_NEAR(ex.box.right, 200 + hw, 4) << c.turn;
    EXPECT_NEAR(ex.box.top, 250 - hh, 4) << c.turn;
    EXPECT_NEAR(ex.box.bottom, 250 + hh, 4) << c.turn;
    // Stored bottom-up, the same answer.
    const pix::CropResult up = EarlyAutoCropColor(Of(p.AsDib()), nullptr);
    EXPECT_TRUE(Is(up.box, r.box.left, r.box.top, r.box.right, r.box.bottom)) << c.turn;
    EXPECT_EQ(up.angle, r.angle) << c.turn;
  }
}

TEST(EarlyAutoCrop, BrightRowFourResetsTheTop) {
  Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, 2);
  for (std::uint32_t x = 0; x < kW; ++x) p.Set(static_cast<int>(x), 24, 250, 250, 250);  // region row 4
  const ImageRect area{0, 20, kW - 1, kH - 1};
  const pix::CropResult r = EarlyAutoCropColor(Of(p), &area);
  EXPECT_EQ(r.box.top, 20 + 2);  // top reset to 1, then inset by 1
  EXPECT_EQ(r.angle, 0.0f);
  // The Ex form has no such test.
  EXPECT_NE(EarlyAutoCropColorEx(Of(p), &area, nullptr).angle, 0.0f);
}

TEST(EarlyAutoCrop, SquareBoxMovesTopAndBottomInOnceMore) {
  const Picture square = DocumentOnDark(kW, kW, 200, 200, 260, 260, -2);
  const pix::CropResult r = EarlyAutoCropColor(Of(square), nullptr);
  ASSERT_LT(AngleOff(r.angle, 358), 0.5) << r.angle;
  EXPECT_EQ(r.box.bottom - r.box.top, r.box.right - r.box.left - 2);
}

TEST(EarlyAutoCrop, CornerLinesMeetOrRefuseWhenParallel) {
  using pixcore::crop::CornerMeasure;
  // x = c - m y: top-left x = 10 + 0.05 y, top-right x = 300 - 20 y (meets it at y = 14.15...).
  CornerMeasure k[4] = {{true, true, 0.05, -0.05, 10}, {true, true, 0.9, 20, 300}, {}, {}};
  const pixcore::crop::Box box{5, 400, 8, 310};
  const bool usable[4] = {true, true, false, false};
  double top = 0, left = 0, bottom = 0, right = 0;
  ASSERT_TRUE(pixcore::crop::LineSides(k, usable, box, &top, &left, &bottom, &right));
  EXPECT_NEAR(top, 290.0 / 20.05 + 1, 1e-9);
  EXPECT_EQ(left, 8);  // bottom-left not usable: the box's sides
  EXPECT_EQ(bottom, 400);
  EXPECT_EQ(right, 310);
  k[1].m = k[0].m;  // parallel: no vertex
  EXPECT_FALSE(pixcore::crop::LineSides(k, usable, box, &top, &left, &bottom, &right));
}

TEST(EarlyAutoCrop, RandomPicturesStayInsideTheRegion) {
  // Small pictures of random bright blocks and noise (the sanitizers watch
  // every read); a plain answer never leaves the region by more than the
  // corner lines' allowance.
  std::uint32_t seed = 7;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < 60; ++i) {
    const std::uint32_t w = 5 + next(60), h = 5 + next(60);
    Picture p(w, h, 10);
    for (int b = 0; b < 3; ++b) {
      const std::uint32_t x0 = next(w), y0 = next(h), x1 = x0 + next(w - x0), y1 = y0 + next(h - y0);
      for (std::uint32_t y = y0; y <= y1; ++y)
        for (std::uint32_t x = x0; x <= x1; ++x)
          p.Set(static_cast<int>(x), static_cast<int>(y), static_cast<std::uint8_t>(next(256)), 200, 220);
    }
    const pix::CropResult r = EarlyAutoCropColor(Of(i % 2 ? p.AsDib() : p), nullptr);
    EarlyAutoCropColorEx(Of(p), nullptr, nullptr);
    if (Zero(r)) continue;
    EXPECT_GE(r.box.left, -5) << i;
    EXPECT_GE(r.box.top, -5) << i;
    EXPECT_LE(r.box.right, static_cast<std::int32_t>(w) + 5) << i;
    EXPECT_LE(r.box.bottom, static_cast<std::int32_t>(h) + 5) << i;
  }
}

TEST(EarlyAutoCrop, RefusedMemoryFindsNothing) {
  const Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, 2);
  for (int ex = 0; ex < 2; ++ex)
    for (int n = 1; n <= 12; ++n) {
      mem::FailNth(mem::Kind::kHeap, n);
      const pix::CropResult r = ex ? EarlyAutoCropColorEx(Of(p), nullptr, nullptr) : EarlyAutoCropColor(Of(p), nullptr);
      const bool failed = mem::AllocCount(mem::Kind::kHeap) >= n;
      mem::FailNth(mem::Kind::kHeap, 0);
      if (failed) {
        EXPECT_TRUE(Zero(r)) << ex << " " << n;
      }
    }
}

}  // namespace
