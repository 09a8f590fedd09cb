// The tone pages' window-free rules: bar drags, the gamma marker and its
// drag, histogram bars, the 2 % tails, the curve point editor and its
// throttle, and the colour wheel's picks.
#include <gtest/gtest.h>

#include <cmath>

#include "scanner/panel/core/color_config.h"
#include "scanner/panel/core/tone_page_models.h"

namespace {

using namespace panel;

// A click rectangle from 0 to 114, as a 104-pixel bar grown 5 each side.
TEST(ToneModels, BarDrags) {
  struct {
    int x, bc, balance, threshold;
  } cases[] = {
      // x, brightness/contrast, colour balance, threshold
      {57, 0, 0, 128}, {107, 100, 100, 255}, {7, -100, -100, 1}, {0, -100, -100, 1},
      {-30, -100, -100, 1}, {200, 100, 100, 255}, {106, 98, 98, 253},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BarDragValue(c.x, 0, 114, 200), c.bc) << c.x;
    EXPECT_EQ(BarDragValue(c.x, 0, 114, 201), c.balance) << c.x;
    EXPECT_EQ(ThresholdDragValue(c.x, 0, 114), c.threshold) << c.x;
  }
  // A rectangle without an inner width gives the low end, never a division.
  EXPECT_EQ(BarDragValue(5, 0, 14, 200), -100);
  EXPECT_EQ(ThresholdDragValue(5, 0, 10), 1);
  EXPECT_EQ(LevelDragValue(5, 0, 14), 0);
}

TEST(ToneModels, GammaMarkerAndDrag) {
  const int xl = 100, xh = 300;
  EXPECT_EQ(GammaMarkerX(xl, xh, 1.0), 200);
  EXPECT_LT(GammaMarkerX(xl, xh, 1.5), 200);  // larger gammas toward input low
  EXPECT_EQ(FormatHundredths(GammaFromDrag(xl, xl, xh)), "9.90");
  EXPECT_EQ(FormatHundredths(GammaFromDrag(xh, xl, xh)), "0.10");
  EXPECT_EQ(GammaFromDrag(200, xl, xh), 100);
  // The marker placed for a dragged gamma comes back to the drag point.
  for (int x = 140; x <= 260; x += 20)
    EXPECT_NEAR(GammaMarkerX(xl, xh, GammaFromDrag(x, xl, xh) / 100.0), x, 1) << x;
  EXPECT_EQ(FormatHundredths(ParseHundredths("1.5")), "1.50");
  EXPECT_EQ(GammaFromDrag(150, 200, 200), 100);  // markers on one spot
}

TEST(ToneModels, MarkersAndGradient) {
  EXPECT_EQ(MarkerTipX(104, -100, -100, 100, 10), 12);
  EXPECT_EQ(MarkerTipX(104, 100, -100, 100, 10), 112);
  EXPECT_EQ(MarkerTipX(104, 0, -100, 100, 10), 62);
  int v = 0;
  ASSERT_TRUE(GradientComponent(1, 102, 0, 255, &v));
  EXPECT_EQ(v, 2);
  ASSERT_TRUE(GradientComponent(100, 102, 0, 255, &v));
  EXPECT_EQ(v, 255);
  EXPECT_FALSE(GradientComponent(0, 102, 0, 255, &v));
  EXPECT_FALSE(GradientComponent(1, 2, 0, 255, &v));  // too narrow: skipped
}

TEST(ToneModels, HistogramBars) {
  std::uint32_t zero[256] = {};
  HistogramBars bars = LayOutHistogram(zero, 0, 0, 256, 60);
  EXPECT_EQ(bars.Top(0, 0, 60), 60);  // no preview: nothing above the bottom
  EXPECT_EQ(bars.penWidth, 2);
  // Counts 0..255: the tall ones scale to the rectangle's height.
  std::uint32_t ramp[256];
  for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint32_t>(i * 10);
  bars = LayOutHistogram(ramp, 0, 0, 256, 60);
  EXPECT_LT(bars.scale, 1.0);
  EXPECT_EQ(bars.Top(ramp[255], 0, 60), 0);
  EXPECT_GT(bars.Top(ramp[128], 0, 60), 25);
  EXPECT_LT(bars.Top(ramp[128], 0, 60), 35);
  // Small counts draw one pixel per count.
  std::uint32_t small[256] = {};
  small[10] = 20;
  bars = LayOutHistogram(small, 0, 0, 256, 60);
  EXPECT_EQ(bars.scale, 1.0);
  EXPECT_EQ(bars.Top(20, 0, 60), 40);
  // Forty tall levels and one spike: the forty fill half the height, the
  // spike is cut at the top.
  std::uint32_t spike[256] = {};
  for (int i = 100; i < 140; ++i) spike[i] = 10000;
  spike[3] = 100000;
  bars = LayOutHistogram(spike, 0, 0, 256, 60);
  EXPECT_EQ(bars.Top(10000, 0, 60), 30);
  EXPECT_EQ(bars.Top(spike[3], 0, 60), 0);
}

TEST(ToneModels, Tails) {
  std::uint64_t one[256] = {};
  one[90] = 1000;
  int low, high;
  HistogramTails(one, &low, &high);
  EXPECT_EQ(low, 90);
  EXPECT_EQ(high, 90);
  std::uint64_t dark[256] = {};
  dark[1] = 1000;  // counting down stops before level 1
  HistogramTails(dark, &low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 255);
  std::uint64_t even[256];
  for (auto& c : even) c = 100;
  HistogramTails(even, &low, &high);
  EXPECT_EQ(low, 5);
  EXPECT_EQ(high, 250);
}

ToneCurveRecord Line(std::initializer_list<ToneCurvePoint> points) {
  ToneCurveRecord c = {};
  for (const ToneCurvePoint& p : points) c.points[c.pointCount++] = p;
  return c;
}

TEST(ToneModels, CurvePressSelectsOrPlaces) {
  ToneCurveRecord c = Line({{0, 0}, {100, 100}, {110, 110}, {255, 255}});
  CurveEditor e(&c);
  e.Press(103, 50);  // 3 levels beside point 1: moves it
  EXPECT_EQ(e.Selected(), 1);
  EXPECT_EQ(c.pointCount, 4);
  EXPECT_EQ(int{c.points[1].x}, 103);
  c = Line({{0, 0}, {100, 100}, {110, 110}, {255, 255}});
  e.Press(105, 40);  // exactly between points 10 apart: a new point
  EXPECT_EQ(c.pointCount, 5);
  EXPECT_EQ(e.Selected(), 2);
  EXPECT_EQ(int{c.points[2].x}, 105);
  EXPECT_EQ(int{c.points[3].x}, 110);
  e.Press(300, -7);  // clamped, the last point
  EXPECT_EQ(e.Selected(), 4);
  EXPECT_EQ(int{c.points[4].x}, 255);
  EXPECT_EQ(int{c.points[4].y}, 0);
  // Fifteen points: no sixteenth; the click between 13 and 14 moves 13.
  ToneCurveRecord full = {};
  full.pointCount = 15;
  for (int i = 0; i < 15; ++i) full.points[i] = {i * 18, i * 18};
  CurveEditor f(&full);
  f.Press(13 * 18 + 9, 77);
  EXPECT_EQ(full.pointCount, 15);
  EXPECT_EQ(f.Selected(), 13);
  EXPECT_EQ(int{full.points[13].y}, 77);
  f.Press(2 * 18 + 9, 5);  // k = 3: point 3 moves
  EXPECT_EQ(full.pointCount, 15);
  EXPECT_EQ(f.Selected(), 3);
  EXPECT_EQ(int{full.points[3].x}, 45);
}

TEST(ToneModels, CurveDragKeepsSpacingAndRemoves) {
  ToneCurveRecord c = Line({{0, 0}, {100, 100}, {200, 200}, {255, 255}});
  CurveEditor e(&c);
  e.Press(2, 10);
  e.Drag(150, 10);  // the first point stops 5 before the second
  EXPECT_EQ(int{c.points[0].x}, 95);
  e.Release();
  e.Press(254, 240);
  e.Drag(20, 240);  // the last point stops 5 after the one before
  EXPECT_EQ(int{c.points[3].x}, 205);
  e.Release();
  c = Line({{0, 0}, {100, 100}, {200, 200}, {255, 255}});
  e.Press(100, 100);
  EXPECT_FALSE(e.Drag(120, 130));
  EXPECT_EQ(int{c.points[1].x}, 120);
  EXPECT_TRUE(e.Drag(120, 255));  // above the plot: shown removed
  EXPECT_EQ(e.Shown().pointCount, 3);
  EXPECT_EQ(c.pointCount, 4);  // not yet
  EXPECT_FALSE(e.Drag(130, 140));  // back in the band
  EXPECT_EQ(e.Shown().pointCount, 4);
  EXPECT_TRUE(e.Drag(196, 140));  // too near the next point
  EXPECT_TRUE(e.Release());
  EXPECT_EQ(c.pointCount, 3);
  EXPECT_EQ(int{c.points[1].x}, 200);  // point 2 moved down
  EXPECT_EQ(int{c.points[2].x}, 255);
}

TEST(ToneModels, ThrottleAnnouncesOncePerTick) {
  ChangeThrottle t;
  EXPECT_FALSE(t.Tick());  // not dragging
  t.Begin();
  t.Changed();
  t.Changed();
  EXPECT_TRUE(t.Tick());
  EXPECT_FALSE(t.Tick());  // nothing new since
  t.Changed();
  EXPECT_TRUE(t.End());
  EXPECT_FALSE(t.End());
  t.Begin();
  t.Changed();
  EXPECT_TRUE(t.Tick());
  EXPECT_FALSE(t.End());  // announced already
}

TEST(ToneModels, WheelPicks) {
  WheelPick p = PickWheel(50, 0);
  EXPECT_EQ(std::lround(HueToDegrees(p.hue)), 0);
  EXPECT_EQ(static_cast<int>(p.saturation * 100), 100);
  p = PickWheel(0, -50);
  EXPECT_EQ(static_cast<int>(HueToDegrees(p.hue)), 90);
  EXPECT_EQ(static_cast<int>(PickWheel(0, 0).saturation * 100), 0);
  p = PickWheel(-200, 0);  // outside: full saturation, the pointer's angle
  EXPECT_EQ(p.saturation, 1.0);
  // The hue edit shows the degrees truncated: the four axes read whole.
  EXPECT_EQ(static_cast<int>(HueToDegrees(p.hue)), 180);
  EXPECT_EQ(static_cast<int>(HueToDegrees(PickWheel(-25, 0).hue)), 180);
  EXPECT_EQ(static_cast<int>(HueToDegrees(PickWheel(0, 50).hue)), 270);
  EXPECT_EQ(static_cast<int>(HueToDegrees(PickWheel(30, 30).hue)), 315);
  EXPECT_TRUE(InsideWheel(50, 0));
  EXPECT_FALSE(InsideWheel(36, 36));
  int dx, dy;
  CrosshairOffset(DegreesToHue(90), 1.0, &dx, &dy);
  EXPECT_EQ(dx, 0);
  EXPECT_NEAR(dy, -50, 1);
  CrosshairOffset(0, 0.5, &dx, &dy);
  EXPECT_EQ(dx, 25);
  EXPECT_EQ(dy, 0);
}

}  // namespace
