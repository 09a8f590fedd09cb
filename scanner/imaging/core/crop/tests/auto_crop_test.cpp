// The automatic crops: luminance front end, runs and contacts, the corner
// angle vote, and the three forms on documents turned by known angles.
#include "scanner/imaging/core/crop/auto_crop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "scanner/imaging/core/crop/auto_crop_front.h"
#include "scanner/imaging/core/crop/crop_internal.h"
#include "scanner/imaging/tests/crop_testkit.h"
#include "shared/memory.h"

namespace {

using crop_test::DocumentOnDark;
using region_test::Picture;

constexpr std::uint32_t kW = 400, kH = 500;

pixrec::ImageView Of(const Picture& p) {
  return pixrec::ImageView{p.data.data(), static_cast<std::int32_t>(p.bytesPerLine), static_cast<std::int32_t>(p.width),
                           static_cast<std::int32_t>(p.lines), p.bottomUp};
}

bool Zero(const ImageRect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }
bool Same(const ImageRect& a, const ImageRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
::testing::AssertionResult Near(const ImageRect& r, double l, double t, double rt, double b, double tol) {
  if (std::fabs(r.left - l) <= tol && std::fabs(r.top - t) <= tol && std::fabs(r.right - rt) <= tol &&
      std::fabs(r.bottom - b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "box " << r.left << "," << r.top << "," << r.right << "," << r.bottom
                                       << " not near " << l << "," << t << "," << rt << "," << b;
}
// The angle's distance from an expected one, across 0/360.
double AngleOff(float got, double want) {
  const double d = std::fabs(std::fmod(got - want + 540.0, 360.0) - 180.0);
  return d;
}

TEST(AutoCropFront, GammaAndLuminance) {
  std::uint8_t g[256];
  pix::crop::GammaTable(g);
  // entry, value
  const int table[][2] = {{1, 4}, {15, 33}, {16, 34}, {128, 155}, {255, 255}};
  for (const auto& e : table) EXPECT_EQ(g[e[0]], e[1]) << e[0];

  Picture p(4, 1, 0);
  p.Set(0, 0, 15, 12, 11);  // dark and neutral
  p.Set(1, 0, 16, 16, 16);
  p.Set(2, 0, 15, 10, 10);  // dark but not neutral: max - min 5
  p.Set(3, 0, 255, 0, 128);
  pix::crop::Frame f = pix::crop::TakeFrame(Of(p), nullptr, nullptr, false);
  pix::crop::Maps maps;
  ASSERT_TRUE(pix::crop::BuildMaps(Of(p), f, pix::crop::Form::kPlain, &maps));
  EXPECT_EQ(maps.lum[0], 99);
  EXPECT_EQ(maps.lum[1], 102);
  EXPECT_EQ(maps.lum[2], 33 + 2 * g[10]);
  EXPECT_EQ(maps.lum[3], 255 + 0 + 155);
}

// Every side of the box needs a contact (two or three set cells in a row).
TEST(AutoCropFront, ContactsOnEverySide) {
  pix::crop::Maps maps;
  maps.w = maps.h = 12;
  ASSERT_TRUE(maps.edge.Allocate(144));
  const pix::crop::Runs runs{2, 9, 2, 9, true, true, true, true};
  auto set = [&](int x, int y) { maps.edge[static_cast<std::size_t>(y) * 12 + x] = 1; };
  for (int i = 2; i <= 9; ++i) set(i, 2), set(i, 9), set(9, i);  // top, bottom, right
  for (int y = 2; y <= 9; y += 3) set(2, y);                     // left: single cells only
  EXPECT_FALSE(pix::crop::FindContacts(maps, runs, pix::crop::Form::kPlain).every);
  set(2, 4);  // now (2, 4) and (2, 5) of three
  EXPECT_FALSE(pix::crop::FindContacts(maps, runs, pix::crop::Form::kEx).every);
  EXPECT_TRUE(pix::crop::FindContacts(maps, runs, pix::crop::Form::kPro).every);
}

TEST(AutoCropFront, CornerAngleVote) {
  using V = pix::crop::AngleVote;
  // angles, fitted, kind, angle, outlier
  const struct {
    double a[4];
    bool fitted[4];
    V::Kind kind;
    double angle;
    int outlier;
  } cases[] = {
      {{10, 10, 10, 16}, {true, true, true, true}, V::kVertices, 350.0, 3},
      {{3, 3, 0, 0}, {true, true, false, false}, V::kVertices, 358.5, -1},
      {{1, 2, 1.5, 9}, {true, true, true, true}, V::kSmall, 358.5, -1},
      {{88, 88, 89, 0}, {true, true, true, false}, V::kSmall, 90 - 88 - 1.0 / 3, -1},
      {{80, 80, 80, 80}, {true, true, true, true}, V::kVertices, 10.0, -1},
      {{5, 15, 25, 10}, {true, true, true, true}, V::kPlain, 0.0, 2},
  };
  for (const auto& c : cases) {
    const V v = pix::crop::VoteAngles(c.a, c.fitted);
    EXPECT_EQ(v.kind, c.kind) << c.a[0] << " " << c.a[3];
    EXPECT_NEAR(v.angle, c.angle, 1e-9) << c.a[0] << " " << c.a[3];
    EXPECT_EQ(v.outlier, c.outlier) << c.a[0] << " " << c.a[3];
  }
}

// The fitted-rectangle crop's combination of its corner lines, on the sides
// of a 250 x 320 rectangle centred on (200, cy) in a 400 x 500 area, turned
// counterclockwise: a corner's line through its side's vertex at another
// angle makes the outlier, whose two vertices then lie on the lines two
// pixels outside the runs; the longer diagonal and the farther vertex give
// the rectangle fitted to the vertices.
TEST(AutoCropPro, CombinationOfCornerLines) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kNone = -1;  // the corner is not fitted
  // turn, centre line, runs (left, top, right, bottom), two corners with
  // their own angles (degrees), box, angle, second box
  const struct {
    double turn, cy;
    int runs[4];
    int corner[2];
    double angle[2];
    ImageRect box;
    float result;
    ImageRect second;
  } cases[] = {
      // Corner 0 at 6: the outlier, its top vertex on y = top - 2 and its
      // left vertex on x = left - 2; the bottom vertex moves.
      {12, 250, {44, 67, 355, 432}, {0, -1}, {6, 0}, {42, 65, 357, 434}, 12, {74, 78, 323, 409}},
      // Corner 3 at 6: right and bottom vertices on the lines; the top vertex moves.
      {12, 250, {44, 67, 355, 432}, {3, -1}, {6, 0}, {42, 65, 357, 434}, 12, {76, 90, 325, 416}},
      // Corner 1 at 16, the largest: the left vertex moves.
      {10, 250, {50, 71, 349, 428}, {1, -1}, {16, 0}, {48, 69, 351, 430}, 10, {75, 89, 334, 408}},
      // Corner 2 not fitted takes the mean: the right vertex moves.
      {10, 250, {50, 71, 349, 428}, {2, -1}, {kNone, 0}, {48, 69, 351, 430}, 10, {71, 90, 324, 409}},
      // Corner 0 at 4 is the outlier of 4, 10 and 10 until corner 2, not
      // fitted, takes its place: corner 0's line still makes the top and
      // left vertices.
      {10, 250, {50, 71, 349, 428}, {0, 2}, {4, kNone}, {48, 69, 351, 430}, 9.663897f, {72, 90, 326, 409}},
      // Two corners not fitted: the plain box.
      {10, 250, {50, 71, 349, 428}, {1, 2}, {kNone, kNone}, {49, 70, 350, 429}, 0, {49, 70, 350, 429}},
      // 4, 10, 10, 16: the 16 becomes 4 and the mean 7, which the 10s miss by 3.
      {10, 250, {50, 71, 349, 428}, {0, 3}, {4, 16}, {49, 70, 350, 429}, 0, {49, 70, 350, 429}},
      // 5, 16, 10, 10: consistent once the 16 is 5, but the top vertex on
      // y = top - 2 lies far right, and the fitted rectangle's right side
      // beyond the area.
      {10, 250, {50, 71, 349, 428}, {0, 1}, {5, 16}, {49, 70, 350, 429}, 0, {49, 70, 350, 429}},
      // The top vertex 19 lines above the area: beyond the limit.
      {10, 160, {50, 1, 349, 338}, {-1, -1}, {0, 0}, {49, 0, 350, 339}, 0, {49, 0, 350, 339}},
  };
  for (const auto& c : cases) {
    const double t = c.turn * (kPi / 180.0);
    const auto vertex = [&](double u, double v) {
      return std::pair<double, double>{200 + u * std::cos(t) + v * std::sin(t),
                                       c.cy - u * std::sin(t) + v * std::cos(t)};
    };
    // Corners 0 and 3 hold the top and bottom sides, 1 and 2 the right and left.
    const std::pair<double, double> through[4] = {vertex(-125, -160), vertex(125, -160), vertex(-125, -160),
                                                  vertex(125, 160)};
    pix::crop::ProFit fit[4];
    for (int k = 0; k < 4; ++k) {
      double a = c.turn;
      for (int j = 0; j < 2; ++j)
        if (c.corner[j] == k) a = c.angle[j];
      if (a == kNone) continue;
      const double rad = a * (kPi / 180.0), phi = (k == 0 || k == 3) ? -rad : kPi / 2 - rad;
      fit[k] =
          pix::crop::ProFit{true, {phi, through[k].first * std::sin(phi) - through[k].second * std::cos(phi)}, rad};
    }
    pix::crop::Frame frame;
    frame.ok = true;
    frame.w = 400;
    frame.h = 500;
    const pix::crop::Runs runs{c.runs[1], c.runs[3], c.runs[0], c.runs[2], true, true, true, true};
    const pix::CropResult r = pix::crop::CombineProFits(400, 500, frame, runs, fit);
    EXPECT_TRUE(Same(r.box, c.box)) << c.corner[0] << ": " << r.box.left << "," << r.box.top << "," << r.box.right
                                    << "," << r.box.bottom;
    EXPECT_NEAR(r.angle, c.result, 1e-4) << c.corner[0];
    EXPECT_TRUE(Same(r.second, c.second)) << c.corner[0] << ": " << r.second.left << "," << r.second.top << ","
                                          << r.second.right << "," << r.second.bottom;
  }
}

TEST(AutoCrop, SmallAreasFindNothing) {
  const Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, 5);
  // area, which forms find nothing (plain, Ex, Pro)
  const struct {
    ImageRect area;
    bool plain, ex;
  } cases[] = {
      {{100, 100, 103, 300}, true, true},   // 4 columns
      {{100, 100, 108, 300}, false, true},  // 9 columns: Ex and Pro need 10
      {{100, 100, 300, 114}, true, true},   // 15 lines: cleared margins leave no run
      {{-90, -90, -10, -10}, true, true},   // no pixel inside the image
  };
  for (const auto& c : cases) {
    const pix::CropResult plain = pix::AutoCropColor(Of(p), &c.area);
    const pix::CropResult ex = pix::AutoCropColorEx(Of(p), &c.area, nullptr);
    const pix::CropResult pro = pix::AutoCropColorPro(Of(p), &c.area, nullptr);
    if (c.plain) {
      EXPECT_TRUE(Zero(plain.box) && plain.angle == 0.0f) << c.area.right;
    }
    if (c.ex) {
      EXPECT_TRUE(Zero(ex.box) && ex.angle == 0.0f) << c.area.right;
      EXPECT_TRUE(Zero(pro.box) && Zero(pro.second) && pro.angle == 0.0f) << c.area.right;
    }
  }
  Picture dark(60, 60, 12);
  EXPECT_TRUE(Zero(pix::AutoCropColor(Of(dark), nullptr).box));
}

TEST(AutoCrop, UprightDocumentGivesThePlainBox) {
  const Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, 0);  // columns 75..324, lines 90..409
  const pix::CropResult plain = pix::AutoCropColor(Of(p), nullptr);
  const pix::CropResult ex = pix::AutoCropColorEx(Of(p), nullptr, nullptr);
  const pix::CropResult pro = pix::AutoCropColorPro(Of(p), nullptr, nullptr);
  // The edge pixels lie on both sides of the document's border.
  EXPECT_TRUE(Near(plain.box, 73, 88, 326, 411, 1));
  EXPECT_EQ(plain.angle, 0.0f);
  EXPECT_TRUE(Same(ex.box, plain.box));
  EXPECT_EQ(ex.angle, 0.0f);
  EXPECT_TRUE(Near(pro.box, 73, 88, 326, 411, 1));
  EXPECT_TRUE(Same(pro.second, pro.box));
  EXPECT_EQ(pro.angle, 0.0f);
}

TEST(AutoCrop, AreaOffsetsAndClamping) {
  const Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, 10);
  const pix::CropResult whole = pix::AutoCropColor(Of(p), nullptr);
  const ImageRect beyond{kW + 30, kH + 40, -30, -40};  // swapped, and reaching outside
  const pix::CropResult clamped = pix::AutoCropColor(Of(p), &beyond);
  EXPECT_TRUE(Same(clamped.box, whole.box));
  EXPECT_EQ(clamped.angle, whole.angle);
  // The same picture inside a larger one, searched in its area.
  Picture big(kW + 100, kH + 50, 10);
  for (std::uint32_t y = 0; y < kH; ++y)
    for (std::uint32_t x = 0; x < kW; ++x) {
      const std::uint8_t* s = p.Pixel(static_cast<int>(x), static_cast<int>(y));
      big.Set(static_cast<int>(x) + 100, static_cast<int>(y) + 50, s[0], s[1], s[2]);
    }
  const ImageRect area{100, 50, 100 + kW - 1, 50 + kH - 1};
  for (int form = 0; form < 3; ++form) {
    const pix::CropResult a = form == 0   ? pix::AutoCropColor(Of(p), nullptr)
                              : form == 1 ? pix::AutoCropColorEx(Of(p), nullptr, nullptr)
                                          : pix::AutoCropColorPro(Of(p), nullptr, nullptr);
    const pix::CropResult b = form == 0   ? pix::AutoCropColor(Of(big), &area)
                              : form == 1 ? pix::AutoCropColorEx(Of(big), &area, &area)
                                          : pix::AutoCropColorPro(Of(big), &area, &area);
    EXPECT_EQ(b.box.left, a.box.left + 100) << form;
    EXPECT_EQ(b.box.top, a.box.top + 50) << form;
    EXPECT_EQ(b.box.right, a.box.right + 100) << form;
    EXPECT_EQ(b.box.bottom, a.box.bottom + 50) << form;
    EXPECT_EQ(b.angle, a.angle) << form;
  }
}

TEST(AutoCrop, BrightLineNearTheTopEndsTheCall) {
  Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, 10);
  for (std::uint32_t x = 0; x < kW; ++x) p.Set(static_cast<int>(x), 24, 250, 250, 250);  // area row 4
  const ImageRect area{0, 20, kW - 1, kH - 1};
  const pix::CropResult r = pix::AutoCropColor(Of(p), &area);
  EXPECT_EQ(r.box.top, 19);
  EXPECT_EQ(r.angle, 0.0f);
  // Ex has no such rule.
  EXPECT_NE(pix::AutoCropColorEx(Of(p), &area, nullptr).angle, 0.0f);
}

TEST(AutoCrop, TurnedDocuments) {
  // degrees counterclockwise, expected angle
  const struct { double turn, angle; } cases[] = {{2, 2}, {-2, 358}, {5, 5}, {-5, 355}, {10, 10}, {-10, 350}, {20, 20}};
  for (const auto& c : cases) {
    const Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, c.turn);
    const double rad = std::fabs(c.turn) * 3.14159265358979 / 180;
    const double hw = (250 * std::cos(rad) + 320 * std::sin(rad)) / 2,
                 hh = (320 * std::cos(rad) + 250 * std::sin(rad)) / 2;
    const pix::CropResult plain = pix::AutoCropColor(Of(p), nullptr);
    const pix::CropResult ex = pix::AutoCropColorEx(Of(p), nullptr, nullptr);
    EXPECT_LT(AngleOff(plain.angle, c.angle), 0.3) << c.turn << " got " << plain.angle;
    EXPECT_LT(AngleOff(ex.angle, c.angle), 0.3) << c.turn << " got " << ex.angle;
    // The box holds the turned document: its extents within a few pixels.
    EXPECT_TRUE(Near(plain.box, 200 - hw, 250 - hh, 200 + hw, 250 + hh, 4)) << c.turn;
    EXPECT_TRUE(Near(ex.box, 200 - hw, 250 - hh, 200 + hw, 250 + hh, 4)) << c.turn;
    // Stored bottom-up, the same answers.
    const Picture dib = p.AsDib();
    const pix::CropResult up = pix::AutoCropColor(Of(dib), nullptr);
    EXPECT_TRUE(Same(up.box, plain.box)) << c.turn;
    EXPECT_EQ(up.angle, plain.angle) << c.turn;
  }
}

TEST(AutoCrop, SquareBoxLosesALineInTiltResults) {
  const Picture square = DocumentOnDark(kW, kW, 200, 200, 260, 260, -2);
  const pix::CropResult r = pix::AutoCropColor(Of(square), nullptr);
  ASSERT_LT(AngleOff(r.angle, 358), 0.3);
  EXPECT_EQ(r.box.bottom - r.box.top, r.box.right - r.box.left - 2);
  const Picture upright = DocumentOnDark(kW, kW, 200, 200, 260, 260, 0);
  const pix::CropResult u = pix::AutoCropColor(Of(upright), nullptr);
  EXPECT_EQ(u.box.bottom - u.box.top, u.box.right - u.box.left);
}

TEST(AutoCropEx, LimitMustHoldTheArea) {
  const Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, 10);
  const ImageRect area{20, 20, 380, 480};
  // limit, found
  const struct {
    ImageRect limit;
    bool found;
  } cases[] = {{{0, 0, kW - 1, kH - 1}, true}, {{20, 20, 380, 480}, true}, {{21, 0, 399, 499}, false},
               {{0, 21, 399, 499}, false},     {{0, 0, 379, 499}, false},  {{0, 0, 399, 479}, false}};
  for (const auto& c : cases) {
    const pix::CropResult r = pix::AutoCropColorEx(Of(p), &area, &c.limit);
    EXPECT_EQ(!Zero(r.box), c.found) << c.limit.left << "," << c.limit.top << "," << c.limit.right;
    const pix::CropResult pro = pix::AutoCropColorPro(Of(p), &area, &c.limit);
    EXPECT_EQ(!Zero(pro.box), c.found) << c.limit.left << "," << c.limit.top << "," << c.limit.right;
  }
}

TEST(AutoCropPro, SmallTiltsSolveTheOwnSize) {
  // turn, angle
  const struct { double turn, angle; } cases[] = {{2, 2}, {-2, 358}};
  for (const auto& c : cases) {
    const Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, c.turn);
    const pix::CropResult plain = pix::AutoCropColor(Of(p), nullptr);
    const pix::CropResult r = pix::AutoCropColorPro(Of(p), nullptr, nullptr);
    EXPECT_LT(AngleOff(r.angle, c.angle), 0.3) << c.turn << " got " << r.angle;
    // Two pixels outside the runs on every side (one more than the plain box).
    EXPECT_TRUE(Near(r.box, plain.box.left - 1, plain.box.top - 1, plain.box.right + 1, plain.box.bottom + 1, 1))
        << c.turn;
    // The own size solved from the box, whose margins (the edge pixels and two
    // more, three a side) it keeps, centred on the box.
    EXPECT_NEAR(r.second.right - r.second.left, 256, 2) << c.turn;
    EXPECT_NEAR(r.second.bottom - r.second.top, 326, 2) << c.turn;
    EXPECT_NEAR(r.second.left + r.second.right, r.box.left + r.box.right, 1) << c.turn;
  }
}

TEST(AutoCropPro, LargerTiltsFitARectangle) {
  for (double turn : {10.0, -10.0, 20.0}) {
    const Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, turn);
    const pix::CropResult r = pix::AutoCropColorPro(Of(p), nullptr, nullptr);
    EXPECT_LT(AngleOff(r.angle, turn < 0 ? 360 + turn : turn), 0.3) << turn << " got " << r.angle;
    const double rad = std::fabs(turn) * 3.14159265358979 / 180;
    const double hw = (250 * std::cos(rad) + 320 * std::sin(rad)) / 2,
                 hh = (320 * std::cos(rad) + 250 * std::sin(rad)) / 2;
    EXPECT_TRUE(Near(r.box, 200 - hw, 250 - hh, 200 + hw, 250 + hh, 4)) << turn;
    EXPECT_TRUE(Near(r.second, 75, 90, 325, 410, 3)) << turn;
  }
}

// Corners cut off at 45 degrees at the bottom only: two fitted corners are
// not enough for a tilt.
TEST(AutoCropPro, TwoFittedCornersGiveThePlainBox) {
  Picture p = DocumentOnDark(kW, kH, 200, 250, 250, 320, 0);
  for (int k = 0; k < 40; ++k)
    for (int i = 0; i <= k; ++i) {
      p.Set(75 + i, 409 - 40 + k, 10, 10, 10);
      p.Set(324 - i, 409 - 40 + k, 10, 10, 10);
    }
  const pix::CropResult r = pix::AutoCropColorPro(Of(p), nullptr, nullptr);
  EXPECT_EQ(r.angle, 0.0f);
  EXPECT_TRUE(Near(r.box, 73, 88, 326, 411, 1));
  EXPECT_TRUE(Same(r.second, r.box));
}

TEST(AutoCrop, RefusedMemoryFindsNothing) {
  const Picture p = DocumentOnDark(120, 140, 60, 70, 60, 80, 10);
  for (int form = 0; form < 3; ++form)
    for (int n = 1; n <= 6; ++n) {
      mem::FailNth(mem::Kind::kHeap, n);
      const pix::CropResult r = form == 0   ? pix::AutoCropColor(Of(p), nullptr)
                                : form == 1 ? pix::AutoCropColorEx(Of(p), nullptr, nullptr)
                                            : pix::AutoCropColorPro(Of(p), nullptr, nullptr);
      const bool failed = mem::AllocCount(mem::Kind::kHeap) >= n;
      mem::FailNth(mem::Kind::kHeap, 0);
      if (failed) {
        EXPECT_TRUE(Zero(r.box) && r.angle == 0.0f) << form << " " << n;
      }
    }
}

}  // namespace
