// The preview window's and its companions' window-free rules: zoom steps,
// scroll bars, marching ants, cursor classes, ruler scale, toolbar rules and
// the resolution dialogs' steps.
#include <gtest/gtest.h>

#include <vector>

#include "scanner/panel/core/frame_geometry.h"
#include "scanner/panel/core/preview_controls.h"
#include "scanner/panel/core/preview_view.h"

namespace panel {
namespace {

TEST(PreviewZoom, StepsInAndOut) {
  std::vector<double> in{1.0};
  while (in.back() < 8.0) in.push_back(ZoomInStep(in.back(), 0.25));
  EXPECT_EQ(in, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ZoomInStep(8.0, 0.25), 8.0);
  EXPECT_EQ(ZoomInStep(0.25, 0.25), 0.5);
  EXPECT_EQ(ZoomInStep(0.5, 0.25), 1.0);

  std::vector<double> out{8.0};
  for (;;) {
    const double next = ZoomOutStep(out.back(), 0.5);
    if (next == out.back()) break;
    out.push_back(next);
  }
  EXPECT_EQ(out, (std::vector<double>{8, 7, 6, 5, 4, 3, 2, 1, 0.5}));
  // Minimum: default 30 over 150 dpi is 0.2; a zoom preview stops at 1.
  EXPECT_DOUBLE_EQ(MinimumZoom(30, 150, false), 0.2);
  EXPECT_EQ(MinimumZoom(300, 150, false), 1.0);
  EXPECT_EQ(MinimumZoom(30, 150, true), 1.0);
  EXPECT_EQ(MinimumZoom(30, 0, false), 1.0);
  EXPECT_EQ(ZoomOutStep(1.0, MinimumZoom(30, 30, false)), 1.0);
}

TEST(PreviewZoom, ScrollKeepsThePointedPixel) {
  // Pixel 100 at scroll 40, zoom 1 sits at client 60; at zoom 2 the scroll
  // that keeps it at client 60 is 70.
  EXPECT_EQ(ScrollAfterZoom(100, 40, 1.0, 2.0), 70);
  EXPECT_EQ(ToClient(100, 70, 2.0), 60);
  EXPECT_EQ(ToPreview(60, 70, 2.0), 100);
  EXPECT_EQ(ScrollAfterZoom(10, 0, 1.0, 0.5), 0);
}

TEST(PreviewScroll, BarsAndClamps) {
  // A 255 x 350 image at zoom 1 in 256 x 352 needs no bar.
  ScrollLayout l = LayoutScrollBars(255, 350, 1.0, 1.0, 256, 352, 17, 30, 30);
  EXPECT_FALSE(l.horizontal.shown);
  EXPECT_EQ(l.horizontal.min, 1);
  EXPECT_EQ(l.horizontal.max, 0);
  EXPECT_EQ(l.horizontal.page, 2);
  EXPECT_EQ(l.horizontal.pos, 1);
  EXPECT_EQ(l.x, 0);
  EXPECT_EQ(l.y, 0);
  // At zoom 2 both bars show; each limit uses the client less the other bar.
  l = LayoutScrollBars(255, 350, 2.0, 1.0, 256, 352, 17, 500, 20);
  ASSERT_TRUE(l.horizontal.shown && l.vertical.shown);
  EXPECT_EQ(l.horizontal.max, 255 - 120);  // (256-17)/2 + 0.5 -> 120
  EXPECT_EQ(l.vertical.max, 350 - 168);    // (352-17)/2 + 0.5 -> 168
  EXPECT_EQ(l.x, 135);
  EXPECT_EQ(l.y, 20);
  EXPECT_EQ(l.horizontal.page, 5);
  // The zoom itself is clamped again.
  EXPECT_EQ(LayoutScrollBars(255, 350, 12.0, 1.0, 256, 352, 17, 0, 0).zoom, 8.0);
}

TEST(PreviewScroll, Actions) {
  struct Case {
    int pos, max;
    ScrollAction action;
    int thumb, expected;
  } cases[] = {
      // pos max action thumb expected
      {10, 100, ScrollAction::kLineOn, 0, 11},
      {0, 100, ScrollAction::kLineBack, 0, 0},
      {10, 100, ScrollAction::kPageOn, 0, 30},  // page (100+4)/5 = 20
      {10, 100, ScrollAction::kPageBack, 0, 0},
      {80, 100, ScrollAction::kPageOn, 0, 100},  // snaps within 5 of the end
      {10, 100, ScrollAction::kThumb, 96, 100},
      {10, 100, ScrollAction::kThumb, 94, 94},
      {97, 100, ScrollAction::kLineBack, 0, 96},  // line steps do not snap
      {10, 0, ScrollAction::kLineOn, 0, 0},       // empty range
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScrollTo(c.pos, c.max, c.action, c.thumb), c.expected) << c.pos << " " << static_cast<int>(c.action);
}

std::vector<int> AntRuns(int phase, int count) {
  std::vector<int> runs;  // lengths, starting with a white run (0 if black)
  bool white = true;
  int run = 0;
  for (int i = 0; i < count; ++i) {
    if (AntIsWhite(phase, i) != white) {
      runs.push_back(run);
      white = !white;
      run = 0;
    }
    ++run;
  }
  runs.push_back(run);
  return runs;
}

TEST(PreviewAnts, PhasesSevenAndTwo) {
  // Phase 7: 2 white, 5 black, 5 white, 5 black, 5 white, 1 black.
  EXPECT_EQ(AntRuns(7, 23), (std::vector<int>{2, 5, 5, 5, 5, 1}));
  // Phase 2: the same runs with the colours swapped (a black run first).
  EXPECT_EQ(AntRuns(2, 23), (std::vector<int>{0, 2, 5, 5, 5, 5, 1}));
  for (int i = 0; i < 23; ++i) EXPECT_NE(AntIsWhite(7, i), AntIsWhite(2, i)) << i;
}

TEST(PreviewCursors, ResizeAndRotateClasses) {
  struct Resize {
    double angle;
    unsigned edges;
    int expected;
  } resize[] = {
      {0, kHitLeft, 0},  {0, kHitRight, 0},  {0, kHitTop, 2},
      {0, kHitBottom, 2}, {0, kHitRight | kHitTop, 1}, {0, kHitLeft | kHitBottom, 1},
      {0, kHitLeft | kHitTop, 3}, {0, kHitRight | kHitBottom, 3},
      {kPanelPi / 4, kHitLeft, 1},  // a 45-degree frame's side edge runs diagonally
      {kPanelPi / 2, kHitLeft, 2},
  };
  for (const Resize& c : resize)
    EXPECT_EQ(ResizeCursorClass(c.angle, c.edges), c.expected) << c.angle << " " << c.edges;
  struct Rotate {
    double frameAngle, pointer;
    int expected;
  } rotate[] = {
      {0, 30, 1},   {0, 100, 3}, {0, 200, 5}, {0, 300, 7},  // straight frame: corners only
      {0.5, 0, 0},  {0.5, 30, 1}, {0.5, 90, 2}, {0.5, 180, 4}, {0.5, 350, 0}, {0.5, 300, 7},
      // 355 degrees stored is a small negative angle: corners only
      {2 * kPanelPi - 0.05, 0, 1},
  };
  for (const Rotate& c : rotate)
    EXPECT_EQ(RotateCursorClass(c.frameAngle, c.pointer), c.expected) << c.frameAngle << " " << c.pointer;
}

TEST(Ruler, TicksAndLabels) {
  std::vector<RulerTick> ticks = RulerTicks(kRulerInch, 30, 0, 1.0, 256);
  ASSERT_GE(ticks.size(), 21u);
  for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].at, static_cast<int>(6 * i)) << i;
  EXPECT_EQ(RulerLabel(kRulerInch, 0, 100), "0");
  EXPECT_EQ(RulerLabel(kRulerInch, 10, 100), "2");
  EXPECT_EQ(RulerLabel(kRulerInch, 20, 100), "4");
  // Millimetres: a tick every 11.811 px, labels 0, 100, 200.
  ticks = RulerTicks(kRulerMillimetre, 30, 0, 1.0, 256);
  EXPECT_EQ(ticks[10].at, 118);
  EXPECT_EQ(ticks[20].at, 236);
  EXPECT_EQ(RulerLabel(kRulerMillimetre, 10, 0), "100");
  EXPECT_EQ(RulerLabel(kRulerMillimetre, 2000, 0), "20.0K");
  EXPECT_EQ(RulerLabel(kRulerPixel, 10, 9600), "19.2K");
  EXPECT_EQ(RulerLabel(kRulerPixel, 10, 300), "600");
  // Scroll 12 is tick 2 exactly: it starts at 0. Scroll 15 (fraction 0.5)
  // starts with tick 3 at 3 px; at zoom 2 at 6 px, the next 12 px on.
  EXPECT_EQ(RulerTicks(kRulerInch, 30, 12, 1.0, 256)[0].index, 2);
  EXPECT_EQ(RulerTicks(kRulerInch, 30, 12, 1.0, 256)[0].at, 0);
  EXPECT_EQ(RulerTicks(kRulerInch, 30, 15, 1.0, 256)[0].index, 3);
  EXPECT_EQ(RulerTicks(kRulerInch, 30, 15, 1.0, 256)[0].at, 3);
  EXPECT_EQ(RulerTicks(kRulerInch, 30, 15, 2.0, 256)[1].at, 6 + 12);
  EXPECT_EQ(RulerTicks(kRulerInch, 30, 12, 1.0, 256)[1].at, 6);
  EXPECT_TRUE(RulerTicks(kRulerInch, 30, 0, 0.0, 256).empty());
}

TEST(Toolbar, UnitCycleTurnsAndEnables) {
  int unit = kRulerHidden;
  std::vector<int> units;
  std::vector<std::string> tips;
  for (int i = 0; i < 4; ++i) {
    unit = NextRulerUnit(unit);
    units.push_back(unit);
    tips.push_back(RulerButtonTip(unit));
  }
  EXPECT_EQ(units, (std::vector<int>{2, 4, 1, 0}));
  EXPECT_EQ(tips, (std::vector<std::string>{"Click to show ruler with pixel unit", "Click to show ruler with inch unit",
                                             "Click to hide ruler", "Click to show ruler with millimeter unit"}));
  EXPECT_EQ(NextRulerUnit(7), 0);
  EXPECT_EQ(RulerButtonTip(7), nullptr);

  Orientation o{0, 1};
  o = TurnClockwise(o);
  EXPECT_EQ(o.turns, 1);
  EXPECT_EQ(o.mirror, 2);
  for (int i = 0; i < 3; ++i) o = TurnClockwise(o);
  EXPECT_EQ(o.turns, 0);
  EXPECT_EQ(o.mirror, 1);
  o = TurnCounterClockwise(Orientation{0, 3});
  EXPECT_EQ(o.turns, 3);
  EXPECT_EQ(o.mirror, 3);
  EXPECT_EQ(FlipVertical(Orientation{0, 0}).mirror, 2);
  EXPECT_EQ(FlipVertical(Orientation{0, 3}).mirror, 1);
  EXPECT_EQ(FlipHorizontal(Orientation{0, 2}).mirror, 3);

  struct Case {
    ToolbarFacts facts;
    bool addCopy, deleteNext, turns;
  } cases[] = {
      {{27, 28, 0, false}, true, true, true},
      {{28, 28, 0, false}, false, true, true},   // copy at 27 made 28
      {{1, 28, 0, false}, true, false, true},    // one job left
      {{3, 28, 4300, false}, false, true, true},
      {{3, 28, 4002, false}, false, true, true},
      {{3, 28, 0, true}, false, false, false},   // zoom preview shown
  };
  for (const Case& c : cases) {
    const ToolbarEnables e = ToolbarEnableRules(c.facts);
    EXPECT_EQ(e.addCopy, c.addCopy) << c.facts.jobs << " " << c.facts.target;
    EXPECT_EQ(e.deleteNext, c.deleteNext) << c.facts.jobs;
    EXPECT_EQ(e.turnsAndScans, c.turns);
  }
}

TEST(ResolutionDialogs, StepsAndSync) {
  EXPECT_EQ(StepResolution(100, BarAction::kLineRight, 0, 30, 4800, 20, 200), 120);
  EXPECT_EQ(StepResolution(100, BarAction::kPageRight, 0, 30, 4800, 20, 200), 300);
  EXPECT_EQ(StepResolution(100, BarAction::kPageLeft, 0, 30, 4800, 20, 200), 30);
  EXPECT_EQ(StepResolution(100, BarAction::kRightEnd, 0, 30, 4800, 20, 200), 4800);
  EXPECT_EQ(StepResolution(100, BarAction::kTrack, 9999, 30, 4800, 20, 200), 4800);
  EXPECT_EQ(StepResolution(100, BarAction::kPageRight, 0, 30, 150, 20, 20), 120);

  ResolutionPair pair(100, 100, 30, 4800, true);
  EXPECT_TRUE(pair.Type(false, 600));
  EXPECT_EQ(pair.Y(), 600);
  EXPECT_FALSE(pair.Type(false, 5000));
  EXPECT_EQ(pair.X(), 600);
  pair.Scroll(true, BarAction::kLineRight, 0);
  EXPECT_EQ(pair.X(), 620);
  EXPECT_EQ(pair.Y(), 620);
  pair.SetSync(false);
  pair.Scroll(true, BarAction::kPageRight, 0);
  EXPECT_EQ(pair.X(), 620);
  EXPECT_EQ(pair.Y(), 820);
  pair.SetSync(true);
  EXPECT_EQ(pair.Y(), 620);
}

}  // namespace
}  // namespace panel
