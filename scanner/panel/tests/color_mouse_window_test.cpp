// The colour pages' controls as the user works them: the Color Balance
// bars dragged, the Curve page's channel buttons clicked, the HSL wheel and
// lightness bar clicked and dragged, the Level page's channel buttons and
// its five markers dragged; after each, what the page shows, what every
// job holds and the codes that reach the host.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scanner/panel/core/color_config.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/color_drawing.h"
#include "scanner/panel/tests/color_pages_fixture.h"

namespace panel::shell {
namespace {

// The mouse on a page as a hand moves it (main_window_fixture.h).
void Press(HWND page, int x, int y) { MouseDown(page, {x, y}); }
void Move(HWND page, int x, int y) { MouseMove(page, {x, y}); }
void Release(HWND page, int x, int y) {
  MouseUp(page, {x, y});
  Pump();
}

// A button of the page clicked as the mouse does it.
void Click(HWND page, int id) {
  shell::Click(GetDlgItem(page, id));
  Pump();
}

std::string Text(HWND page, int id) {
  char text[32] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

POINT ClientOf(HWND page, POINT screen) {
  ScreenToClient(page, &screen);
  return screen;
}

// The balance bars: a press inside a bar's click area (the bar grown by 5
// pixels left and right and 12 down) sets the bar's value of the chosen
// range, and so does every move until the release.
TEST_F(ColorPagesTest, BalanceBarsDraggedSetTheChosenRangeInEveryJob) {
  ScanContext& ctx = Jobs();
  Open();
  Show(1);
  const HWND page = PageOf(kPageBalance);
  const int bars[3] = {IDC_BALANCE_CYAN_RED_BAR, IDC_BALANCE_MAGENTA_GREEN_BAR, IDC_BALANCE_YELLOW_BLUE_BAR};
  const int edits[3] = {IDC_BALANCE_CYAN_RED, IDC_BALANCE_MAGENTA_GREEN, IDC_BALANCE_YELLOW_BLUE};
  enum At { kLeftMargin, kMiddle, kRightMargin, kFarRight, kFarLeft };
  const auto xOf = [](const RECT& bar, At at) {
    const int xs[] = {bar.left - 4, (bar.left + bar.right) / 2, bar.right + 4, bar.right + 80, bar.left - 80};
    return xs[at];
  };
  // range button, bar, pressed at, moved to, value of the range after
  const struct {
    int rangeButton, range, bar;
    At press, move;
    int value;
  } drags[] = {
      {IDC_BALANCE_MIDTONE, 1, 0, kLeftMargin, kLeftMargin, -100},
      {IDC_BALANCE_MIDTONE, 1, 1, kRightMargin, kRightMargin, 100},
      {IDC_BALANCE_HIGHLIGHT, 2, 2, kMiddle, kFarRight, 100},
      {IDC_BALANCE_SHADOW, 0, 0, kMiddle, kFarLeft, -100},
      {IDC_BALANCE_SHADOW, 0, 1, kRightMargin, kMiddle, 0},
  };
  for (const auto& d : drags) {
    SCOPED_TRACE(testing::Message() << "range " << d.range << ", bar " << d.bar);
    Click(page, d.rangeButton);
    EXPECT_TRUE(Checked(page, d.rangeButton));
    const RECT bar = ChildRect(page, bars[d.bar]);
    const int y = bar.bottom + 8;
    host_.up.clear();
    Press(page, xOf(bar, d.press), y);
    EXPECT_EQ(GetCapture(), page);
    Move(page, xOf(bar, d.move), y);
    Release(page, xOf(bar, d.move), y);
    EXPECT_NE(GetCapture(), page);
    EXPECT_NEAR(std::stoi(Text(page, edits[d.bar])), d.value, 1);
    EXPECT_GE(host_.Count(45), 1);
    for (int i = 0; i < ctx.GetJobCount(); ++i) {
      ToneBalanceRecord balance[3];
      ctx.GetJobBalance(i, balance);
      const int held = d.range == 0 ? balance[d.bar].shadow : (d.range == 1 ? balance[d.bar].midtone : balance[d.bar].highlight);
      EXPECT_NEAR(held, d.value, 1) << "job " << i;
      EXPECT_EQ(ctx.GetJobBalanceMode(i), d.range) << "job " << i;
    }
    // Once released, the pointer moves nothing.
    host_.up.clear();
    const std::string before = Text(page, edits[d.bar]);
    Move(page, xOf(bar, kFarRight), y);
    Move(page, xOf(bar, kFarLeft), y);
    EXPECT_EQ(Text(page, edits[d.bar]), before);
    EXPECT_TRUE(host_.up.empty());
  }
  // A press below the click area (12 pixels under the bar) drags nothing.
  const RECT bar = ChildRect(page, bars[0]);
  const std::string before = Text(page, edits[0]);
  Press(page, bar.right + 4, bar.bottom + 13);
  Move(page, bar.left, bar.bottom + 13);
  Release(page, bar.left, bar.bottom + 13);
  EXPECT_EQ(Text(page, edits[0]), before);
  // The range's values stay apart: midtone kept its -100 and 100.
  Click(page, IDC_BALANCE_MIDTONE);
  EXPECT_EQ(Text(page, edits[0]), "-100");
  EXPECT_EQ(Text(page, edits[1]), "100");
  Screenshot(frame_, "scanpanel_color_balance_dragged.bmp", PageRules());
}

// The curve channels: each button chooses the curve the plot edits and
// writes the channel into every job; a point placed then belongs to that
// channel's curve alone.
TEST_F(ColorPagesTest, CurveChannelButtonsChooseTheEditedCurve) {
  ScanContext& ctx = Jobs();
  Open();
  Show(2);
  auto* curve = static_cast<CCurvePage*>(container_.Page(kPageCurve));
  const HWND page = curve->Handle();
  const RECT plot = curve->PlotRect();
  const int w = plot.right - plot.left, h = plot.bottom - plot.top;
  // button, channel, the plot's x for the new point (a quarter, a half...)
  const struct {
    int button, channel, eighths;
  } clicks[] = {
      {IDC_CURVE_RED, 0, 2}, {IDC_CURVE_GREEN, 1, 3}, {IDC_CURVE_BLUE, 2, 5}, {IDC_CURVE_MASTER, 3, 6},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(testing::Message() << "channel " << c.channel);
    host_.up.clear();
    Click(page, c.button);
    EXPECT_TRUE(Checked(page, c.button));
    EXPECT_EQ(curve->Channel(), c.channel);
    for (int i = 0; i < ctx.GetJobCount(); ++i) EXPECT_EQ(ctx.GetJobCurveMode(i), c.channel) << "job " << i;
    EXPECT_TRUE(host_.up.empty());  // a channel alone changes no table
    const int x = plot.left + w * c.eighths / 8, y = plot.top + h / 8;
    Press(page, x, y);
    Release(page, x, y);
    EXPECT_EQ(host_.Count(42), 1);
  }
  // Every channel holds its own one new point, high above the diagonal.
  for (int i = 0; i < ctx.GetJobCount(); ++i) {
    ToneCurveRecord curves[4];
    ctx.GetJobCurves(i, curves);
    for (const auto& c : clicks) {
      ASSERT_EQ(curves[c.channel].pointCount, 3) << "job " << i << " channel " << c.channel;
      EXPECT_NEAR(curves[c.channel].points[1].x, 256 * c.eighths / 8, 2) << "channel " << c.channel;
      EXPECT_NEAR(curves[c.channel].points[1].y, 224, 2) << "channel " << c.channel;
    }
  }
  // Back on Red, the plot shows red's point: ink at its place.
  Click(page, IDC_CURVE_RED);
  Redraw(frame_);
  const int px = plot.left + w * 2 / 8, py = plot.top + h / 8;
  bool ink = false;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const COLORREF p = WindowPixel(page, px + dx, py + dy);
      ink = ink || (GetRValue(p) < 60 && GetGValue(p) < 60 && GetBValue(p) < 60);
    }
  EXPECT_TRUE(ink);
  Screenshot(frame_, "scanpanel_color_curve_red.bmp", PageRules());
}

// The wheel: a press inside it sets hue and saturation from the pointer,
// a drag outside it keeps saturation 100 and follows the angle; the
// lightness bar sets the lightness and the wheel is painted again with it.
TEST_F(ColorPagesTest, HslWheelAndLightnessBarByMouse) {
  ScanContext& ctx = Jobs();
  Open();
  Show(4);
  auto* hsl = static_cast<CHslPage*>(container_.Page(kPageHsl));
  const HWND page = hsl->Handle();
  const POINT c = hsl->WheelCentre();
  // pressed at, moved to (offsets from the wheel's centre), hue and
  // saturation shown after
  const struct {
    const char* what;
    POINT press, move;
    int hue, saturation;
  } picks[] = {
      {"rightmost point", {50, 0}, {50, 0}, 0, 100},
      {"top point", {0, -50}, {0, -50}, 90, 100},
      {"centre", {0, 0}, {0, 0}, 0, 0},
      {"half way left", {-25, 0}, {-25, 0}, 180, 50},
      {"dragged out below", {-10, 10}, {0, 200}, 270, 100},
      {"dragged out up left", {10, 10}, {-150, -150}, 135, 100},
  };
  for (const auto& p : picks) {
    SCOPED_TRACE(p.what);
    host_.up.clear();
    Press(page, c.x + p.press.x, c.y + p.press.y);
    EXPECT_EQ(GetCapture(), page);
    Move(page, c.x + p.move.x, c.y + p.move.y);
    Release(page, c.x + p.move.x, c.y + p.move.y);
    EXPECT_EQ(Text(page, IDC_HSL_HUE), std::to_string(p.hue));
    EXPECT_EQ(Text(page, IDC_HSL_SATURATION), std::to_string(p.saturation));
    EXPECT_EQ(Text(page, IDC_HSL_LIGHTNESS), "50");
    EXPECT_GE(host_.Count(44), 1);
    for (int i = 0; i < ctx.GetJobCount(); ++i) {
      double hue, l, s;
      ctx.GetJobHsl(i, &hue, &l, &s);
      EXPECT_NEAR(HueToDegrees(hue), p.hue, 1e-6) << "job " << i;
      EXPECT_NEAR(s, p.saturation / 100.0, 1e-9) << "job " << i;
      EXPECT_EQ(l, 0.5) << "job " << i;
    }
  }
  // A press in the wheel's square but outside its disc takes nothing.
  host_.up.clear();
  Press(page, c.x + 48, c.y - 48);
  Move(page, c.x, c.y);
  Release(page, c.x, c.y);
  EXPECT_EQ(Text(page, IDC_HSL_SATURATION), "100");
  EXPECT_TRUE(host_.up.empty());

  // The bar: its click area runs 5 pixels past each end and 30 below.
  const RECT bar = ChildRect(page, IDC_HSL_LIGHTNESS_BAR);
  const int y = bar.bottom + 20;
  // pressed at, moved to, lightness shown, the wheel's colour 40 pixels
  // right of its centre (red at full saturation)
  const struct {
    int press, move, lightness;
    COLORREF wheel;
  } bars[] = {
      {bar.left - 5, bar.left - 40, 0, RGB(0, 0, 0)},
      {bar.left - 5, bar.right + 40, 100, RGB(255, 255, 255)},
  };
  Press(page, c.x + 50, c.y);  // full red first
  Release(page, c.x + 50, c.y);
  for (const auto& b : bars) {
    SCOPED_TRACE(b.lightness);
    host_.up.clear();
    Press(page, b.press, y);
    Move(page, b.move, y);
    Release(page, b.move, y);
    EXPECT_EQ(Text(page, IDC_HSL_LIGHTNESS), std::to_string(b.lightness));
    EXPECT_GE(host_.Count(44), 1);
    for (int i = 0; i < ctx.GetJobCount(); ++i) {
      double hue, l, s;
      ctx.GetJobHsl(i, &hue, &l, &s);
      EXPECT_EQ(l, b.lightness / 100.0) << "job " << i;
      EXPECT_EQ(s, 1.0) << "job " << i;
    }
    Redraw(frame_);
    EXPECT_EQ(WindowPixel(page, c.x + 40, c.y), b.wheel);
  }
  Press(page, (bar.left + bar.right) / 2, y);
  Release(page, (bar.left + bar.right) / 2, y);
  Screenshot(frame_, "scanpanel_color_hsl_picked.bmp", PageRules());
}

// The Level page: the channel buttons show a channel's values and
// histogram and write the channel into every job; the five markers
// dragged set their values in the shown channel of every job.
TEST_F(ColorPagesTest, LevelChannelsAndTheFiveMarkersByMouse) {
  ScanContext& ctx = Jobs();
  ToneLevelRecord levels[4];
  ctx.GetJobLevels(-1, levels);
  levels[0] = {10, 250, 0, 255, 1.0f};
  levels[1] = {20, 240, 5, 250, 1.0f};
  levels[2] = {30, 230, 0, 255, 2.0f};
  ctx.SetJobLevels(levels, -1, 1);
  Open();
  Show(3);
  auto* level = static_cast<CLevelPage*>(container_.Page(kPageLevel));
  const HWND page = level->Handle();
  const RECT h = level->HistogramRect();
  const double step = (h.right - h.left) / 256.0;
  const int mid = (h.top + h.bottom) / 2;
  // button, channel, input low and output high shown, histogram colour
  const struct {
    int button, channel;
    const char *low, *high, *gamma;
    COLORREF bars;
  } channels[] = {
      {IDC_LEVEL_GREEN, 1, "20", "250", "1.00", RGB(0, 255, 0)},
      {IDC_LEVEL_BLUE, 2, "30", "255", "2.00", RGB(0, 0, 255)},
      {IDC_LEVEL_RED, 0, "10", "255", "1.00", RGB(255, 0, 0)},
      {IDC_LEVEL_MASTER, 3, "0", "255", "1.00", RGB(0, 0, 0)},
  };
  for (const auto& ch : channels) {
    SCOPED_TRACE(testing::Message() << "channel " << ch.channel);
    host_.up.clear();
    Click(page, ch.button);
    EXPECT_TRUE(Checked(page, ch.button));
    EXPECT_EQ(level->Channel(), ch.channel);
    EXPECT_EQ(Text(page, IDC_LEVEL_INPUT_BLACK), ch.low);
    EXPECT_EQ(Text(page, IDC_LEVEL_OUTPUT_HIGH), ch.high);
    EXPECT_EQ(Text(page, IDC_LEVEL_INPUT_GRAY), ch.gamma);
    for (int i = 0; i < ctx.GetJobCount(); ++i) EXPECT_EQ(ctx.GetJobLevelMode(i), ch.channel) << "job " << i;
    EXPECT_TRUE(host_.up.empty());
    Redraw(frame_);
    // The preview's 40 and 200 (gray: the same in every channel).
    EXPECT_EQ(WindowPixel(page, h.left + static_cast<int>(40 * step), mid), ch.bars);
    EXPECT_EQ(WindowPixel(page, h.left + static_cast<int>(200 * step), mid), ch.bars);
  }

  // The markers, on Green. Each press on a marker's tip, then a move.
  Click(page, IDC_LEVEL_GREEN);
  const RECT input = ChildRect(page, IDC_LEVEL_HISTOGRAM), output = ChildRect(page, IDC_LEVEL_OUTPUT_BAR);
  enum Tip { kInLow, kGamma, kInHigh, kOutLow, kOutHigh };
  enum To { kFarLeft, kFarRight, kOntoInLow, kOntoInHigh, kMiddle };
  // marker, moved to, edit, value shown after
  const struct {
    Tip tip;
    To to;
    int edit;
    double shown;
  } drags[] = {
      {kInLow, kFarLeft, IDC_LEVEL_INPUT_BLACK, 0},
      {kInHigh, kFarRight, IDC_LEVEL_INPUT_WHITE, 255},
      {kGamma, kOntoInLow, IDC_LEVEL_INPUT_GRAY, 9.9},  // the drag stops at 9.90
      {kGamma, kOntoInHigh, IDC_LEVEL_INPUT_GRAY, 0.1},
      {kInLow, kFarRight, IDC_LEVEL_INPUT_BLACK, 253},  // stops 2 below input high
      {kInHigh, kFarLeft, IDC_LEVEL_INPUT_WHITE, 255},  // input low at 253 holds it
      {kInLow, kFarLeft, IDC_LEVEL_INPUT_BLACK, 0},
      {kInHigh, kFarLeft, IDC_LEVEL_INPUT_WHITE, 2},
      {kInHigh, kFarRight, IDC_LEVEL_INPUT_WHITE, 255},
      {kOutLow, kFarRight, IDC_LEVEL_OUTPUT_LOW, 255},  // may pass output high
      {kOutLow, kFarLeft, IDC_LEVEL_OUTPUT_LOW, 0},
      {kOutHigh, kFarLeft, IDC_LEVEL_OUTPUT_HIGH, 0},
      {kOutHigh, kMiddle, IDC_LEVEL_OUTPUT_HIGH, 128},  // both at 0: right of them is output high's
  };
  for (const auto& d : drags) {
    SCOPED_TRACE(testing::Message() << "marker " << d.tip << " to " << d.to);
    const POINT* tips = level->Tips();
    const RECT& frame = d.tip >= kOutLow ? output : input;
    const int y = frame.bottom + 6;
    const int inLow = ClientOf(page, tips[kInLow]).x, inHigh = ClientOf(page, tips[kInHigh]).x;
    const int xs[] = {frame.left - 60, frame.right + 60, inLow, inHigh, (frame.left + frame.right) / 2};
    const double tolerance = d.to == kMiddle ? 1 : 1e-5;
    host_.up.clear();
    Press(page, ClientOf(page, tips[d.tip]).x, y);
    EXPECT_EQ(GetCapture(), page);
    Move(page, xs[d.to], y);
    Release(page, xs[d.to], y);
    EXPECT_NE(GetCapture(), page);
    EXPECT_NEAR(std::stod(Text(page, d.edit)), d.shown, tolerance);
    for (int i = 0; i < ctx.GetJobCount(); ++i) {
      ToneLevelRecord held[4];
      ctx.GetJobLevels(i, held);
      const ToneLevelRecord& g = held[1];
      const double values[] = {double(g.inputLow), g.gamma, double(g.inputHigh), double(g.outputLow),
                               double(g.outputHigh)};
      EXPECT_NEAR(values[d.tip], d.shown, tolerance) << "job " << i;
    }
    EXPECT_GE(host_.Count(41), 1);
  }
  // The other channels kept their values.
  ToneLevelRecord held[4];
  ctx.GetJobLevels(0, held);
  EXPECT_EQ(int{held[0].inputLow}, 10);
  EXPECT_EQ(int{held[2].inputLow}, 30);
  EXPECT_EQ(held[2].gamma, 2.0f);
  Screenshot(frame_, "scanpanel_color_level_dragged.bmp", PageRules());
}

}  // namespace
}  // namespace panel::shell
