// FrameGeometry and the frames' displayed orientation: hit classes, the
// segment helpers, turns and mirrors, and the drags on a real scan context.
#include <gtest/gtest.h>

#include <cmath>

#include "scanner/panel/core/frame_display.h"
#include "scanner/panel/core/frame_geometry.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/tests/core_libraries.h"

namespace {

using panel::Frame;
using panel::FrameGeometry;
using panel::kPi;

TEST(FrameGeometry, HitClassesWithTheBand) {
  const FrameGeometry g;
  struct Case {
    std::int32_t rect[4];
    std::int32_t x, y;
    std::uint16_t word;
  };
  const Case cases[] = {
      {{10, 10, 20, 20}, 15, 15, 0x1000},  // move
      {{10, 10, 20, 20}, 11, 15, 0x1001},  // left edge from inside
      {{10, 10, 20, 20}, 8, 8, 0x2003},    // the upper-left corner outside: rotate
      {{10, 10, 20, 20}, 6, 15, 0x2000},   // beyond the band
      {{10, 10, 20, 20}, 22, 22, 0x200C},
      {{20, 20, 10, 10}, 15, 15, 0x1000},  // reversed corners are ordered
      // Narrower than 2 x 3 + 1: the halves meet at 12 and 13, no move zone.
      {{10, 10, 15, 40}, 12, 25, 0x1001},
      {{10, 10, 15, 40}, 13, 25, 0x1004},
  };
  for (const Case& c : cases)
    EXPECT_EQ(g.HitTest(c.rect, 0.0, c.x, c.y, 3), c.word) << c.x << "," << c.y;
  // Turned a quarter, a point above the centre lies on a side edge.
  const std::int32_t tall[4] = {0, 0, 40, 10};
  EXPECT_EQ(g.HitTest(tall, kPi / 2, 20, -14, 3) & 0x000F, 0x0004);
}

TEST(FrameGeometry, SegmentsAndPoints) {
  const FrameGeometry g;
  std::int32_t points[16];
  int count = 8;
  ASSERT_EQ(g.RasterizeSegment(0, 0, 3, 4, points, &count), 1);
  const std::int32_t want[10] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 3};
  ASSERT_EQ(count, 5);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(points[i], want[i]) << i;
  count = 8;
  EXPECT_EQ(g.RasterizeSegment(2, 2, 2, 2, points, &count), 0);
  EXPECT_EQ(count, 0);
  count = 2;  // the capacity bounds what is written
  EXPECT_EQ(g.RasterizeSegment(0, 0, 100, 0, points, &count), 1);
  EXPECT_EQ(count, 2);

  // The half turn of exactly 3.1415926 reflects through the centre.
  double x = 3, y = 1;
  g.RotatePoint(5, 5, 3.1415926, &x, &y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 9);
  x = 10, y = 5;  // counter-clockwise on the screen: to the right goes up
  g.RotatePoint(5, 5, kPi / 2, &x, &y);
  EXPECT_NEAR(x, 5, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
  std::int32_t ix = 3, iy = 0;  // centre (0.5, 0): (3, 0) turned a half turn lands on -2
  g.RotatePointRounded(1, 0, kPi, &ix, &iy);
  EXPECT_EQ(ix, -2);
  EXPECT_EQ(g.AngleOfPoint(0, 0, 0.001, 0.001), 0);
  EXPECT_NEAR(g.AngleOfPoint(0, 0, 0, -1), kPi / 2, 1e-12);
  EXPECT_NEAR(g.AngleOfPoint(0, 0, -1, 0), kPi, 1e-12);

  const std::int32_t clip[4] = {0, 0, 10, 10};
  std::int32_t a[4] = {-5, 5, 15, 5};
  ASSERT_EQ(g.ClipSegment(clip, &a[0], &a[1], &a[2], &a[3]), 1);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[2], 10);
  std::int32_t d[4] = {-10, 0, 0, 20};  // passes left of the rectangle's corner
  EXPECT_EQ(g.ClipSegment(clip, &d[0], &d[1], &d[2], &d[3]), 0);
  std::int32_t e[4] = {-10, -10, 20, 20};
  ASSERT_EQ(g.ClipSegment(clip, &e[0], &e[1], &e[2], &e[3]), 1);
  EXPECT_EQ(e[0], 0);
  EXPECT_EQ(e[3], 10);

  Frame f{0, 0, 4, 2, kPi / 2};
  g.BoundingBox(&f);
  EXPECT_NEAR(f.left, 1, 1e-9);
  EXPECT_NEAR(f.top, -1, 1e-9);
  EXPECT_NEAR(f.right, 3, 1e-9);
  EXPECT_NEAR(f.bottom, 3, 1e-9);
  EXPECT_EQ(f.angle, 0);
}

TEST(FrameGeometry, RangesOfATurnedFrameInTheBed) {
  const FrameGeometry g;
  const double bed[4] = {0, 0, 8.5, 11.7};
  Frame upright{1, 1, 3, 2, 0};
  ASSERT_EQ(g.HorizontalRange(&upright, bed), 1);
  EXPECT_NEAR(upright.left, 0, 1e-9);
  EXPECT_NEAR(upright.right, 8.5, 1e-9);
  Frame turned{3, 3, 5, 5, kPi / 4};
  ASSERT_EQ(g.VerticalRange(&turned, bed), 1);
  EXPECT_LT(turned.top, 3);
  EXPECT_GT(turned.bottom, 5);
}

TEST(FrameGeometry, AnglesNormalisedBeforeSmallAngleTests) {
  EXPECT_TRUE(panel::IsSmallAngle(355 * kPi / 180, 0.1745));
  EXPECT_FALSE(panel::IsSmallAngle(345 * kPi / 180, 0.1745));
  EXPECT_TRUE(panel::IsSmallAngle(2 * kPi - 0.0005, 0.001));
  EXPECT_NEAR(panel::NormalizeAngle(-kPi), kPi, 1e-12);
}

TEST(FrameDisplay, TurnsAndMirrorsRoundTrip) {
  panel::DisplayOrientation o;
  o.storedWidth = 8.5;
  o.storedHeight = 11.7;
  o.quarterTurns = 1;
  const Frame shown = panel::ToDisplay(Frame{1, 2, 3, 5, 0.25}, o);
  EXPECT_NEAR(shown.left, 6.7, 1e-12);
  EXPECT_NEAR(shown.top, 1, 1e-12);
  EXPECT_NEAR(shown.right, 9.7, 1e-12);
  EXPECT_NEAR(shown.bottom, 3, 1e-12);
  EXPECT_EQ(shown.angle, 0.25);
  o.mirror = 1;  // left-right on top of the turn: W is the stored height
  const Frame mirrored = panel::ToDisplay(Frame{1, 2, 3, 5, 0.25}, o);
  EXPECT_NEAR(mirrored.left, 11.7 - 9.7, 1e-12);
  EXPECT_NEAR(mirrored.angle, 3.1415926 - 0.25, 1e-12);
  for (int q = 0; q < 4; ++q)
    for (int m = 0; m < 4; ++m) {
      o.quarterTurns = q;
      o.mirror = m;
      const Frame f{0.5, 1.25, 2, 4.5, 0.1};
      const Frame back = panel::ToStored(panel::ToDisplay(f, o), o);
      EXPECT_NEAR(back.left, f.left, 1e-12) << q << m;
      EXPECT_NEAR(back.top, f.top, 1e-12) << q << m;
      EXPECT_NEAR(back.right, f.right, 1e-12) << q << m;
      EXPECT_NEAR(back.bottom, f.bottom, 1e-12) << q << m;
      EXPECT_NEAR(back.angle, f.angle, 1e-12) << q << m;
    }
  // Corners beyond the image are drawn on its last column and row.
  std::int32_t corners[8];
  panel::FrameCorners(Frame{1, 1, 9, 12, 0}, 30, 255, 351, corners);
  EXPECT_EQ(corners[2], 254);
  EXPECT_EQ(corners[5], 350);
  EXPECT_EQ(corners[0], 30);
}

// A frame on a 30 dpi preview of the whole bed.
struct EditorFixture : ::testing::Test {
  panel_test::TestContext t;
  void SetUp() override {
    ASSERT_TRUE(t.LoadDefaults());
    panel_test::SetPreview(*t.context, 255, 351, [](std::int32_t, std::int32_t, std::uint8_t*) {});
    ASSERT_EQ(panel::SetJobArea(*t.context, 1, 1, 3, 2, 0, -1), 1);
  }
  Frame Current() {
    Frame f;
    EXPECT_TRUE(panel::FrameEditor(*t.context).Shown(&f));
    return f;
  }
};

TEST_F(EditorFixture, ResizeSnapsALeftEdgeJustPastZero) {
  panel::FrameEditor editor(*t.context);
  // Left edge from 1 in to -0.02 in: snaps to 0; to -0.04 in it stays.
  editor.Resize(panel::kHitLeft, (-0.02) * 30, 45, 30, 45);
  EXPECT_EQ(Current().left, 0);
  ASSERT_EQ(panel::SetJobArea(*t.context, 1, 1, 3, 2, 0, -1), 1);
  editor.Resize(panel::kHitLeft, (-0.04) * 30, 45, 30, 45);
  // The area would leave the preview: refused, the frame keeps its place.
  EXPECT_EQ(Current().left, 1);
  editor.Resize(panel::kHitRight | panel::kHitBottom, 120, 90, 90, 60);
  EXPECT_NEAR(Current().right, 4, 1e-9);
  EXPECT_NEAR(Current().bottom, 3, 1e-9);
}

TEST_F(EditorFixture, KeepProportionFollowsTheWidth) {
  t.context->linkage = 1;
  panel::FrameEditor(*t.context).Resize(panel::kHitRight, 120, 0, 90, 0);  // one inch wider
  const Frame f = Current();
  EXPECT_NEAR(f.right - f.left, 3, 1e-9);
  EXPECT_NEAR(f.bottom - f.top, 1.5, 1e-9);
}

TEST_F(EditorFixture, DrawnFromAPointKeepsASquareProportion) {
  t.context->linkage = 1;
  panel::FrameEditor editor(*t.context);
  editor.StartDraw(60, 60);
  EXPECT_EQ(Current().right, 2);
  editor.Resize(panel::kHitRight | panel::kHitBottom, 90, 75, 60, 60);  // corners follow dx only
  const Frame f = Current();
  EXPECT_NEAR(f.right, 3, 1e-9);
  EXPECT_NEAR(f.bottom, 3, 1e-9);
}

TEST_F(EditorFixture, MoveStopsAFullWidthFrameAtTheLeft) {
  ASSERT_EQ(panel::SetJobArea(*t.context, 0, 1, 8.5, 2, 0, -1), 1);
  panel::FrameEditor editor(*t.context);
  editor.Move(-15, 30);
  const Frame f = Current();
  EXPECT_EQ(f.left, 0);
  EXPECT_NEAR(f.right, 8.5, 1e-9);
  EXPECT_NEAR(f.top, 2, 1e-9);
  // Rotating by dragging a quarter round the centre (60, 45 pixels).
  editor.Rotate(60, 15, 90, 45);
  EXPECT_NEAR(panel::NormalizeAngle(Current().angle), 0, 1e-9);  // too wide to turn inside the preview
  ASSERT_EQ(panel::SetJobArea(*t.context, 1, 1, 3, 2, 0, -1), 1);
  editor.Rotate(60, 15, 90, 45);
  EXPECT_NEAR(+t.context->Job(-1)->angle, 0, 1e-7);  // a quarter turn is stored as 0 with sides exchanged
  EXPECT_NEAR(+t.context->Job(-1)->outRight - t.context->Job(-1)->outLeft, 1, 1e-9);
}

TEST_F(EditorFixture, NormalizeOrdersAndKeepsTheMinimum) {
  ASSERT_EQ(panel::SetJobArea(*t.context, 2, 2, 2.05, 3, 0, -1), 1);
  panel::FrameEditor(*t.context).Normalize();
  const Frame f = Current();
  EXPECT_NEAR(f.right - f.left, 4.0 / 30, 1e-9);
  EXPECT_NEAR(f.left, 2, 1e-9);  // left of the preview's centre: widened to the right
}

}  // namespace
