// The colour pages read back from the screen where a model cannot show the
// fault: the curve through its points, the level and gamma markers where
// the page says, histogram bars over a code-made preview, the wheel's red
// at its right edge; a screenshot of each page, and the screenshot's check
// failing on a page whose controls never drew and on one whose curve or
// wheel is not drawn, whose curve is gone from its grid or whose wheel
// has lost its letters.
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "scanner/panel/core/color_config.h"
#include "scanner/panel/shell/color_drawing.h"
#include "scanner/panel/tests/color_pages_fixture.h"
#include "scanner/tonegrid/core/table_ids.h"

namespace panel::shell {
namespace {

bool Dark(COLORREF c) { return GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60; }

TEST_F(ColorPagesTest, PagesDrawWhereTheirModelsSay) {
  ScanContext& ctx = Jobs();
  ToneCurveRecord curves[4];
  ctx.GetJobCurves(-1, curves);
  curves[3].pointCount = 3;
  curves[3].points[1] = {128, 200};
  curves[3].points[2] = {255, 255};
  ctx.SetJobCurves(curves, -1, 1);
  ctx.SetJobCurveMode(3, -1, 1);
  ToneLevelRecord levels[4];
  ctx.GetJobLevels(-1, levels);
  levels[3] = {30, 220, 0, 255, 1.5f};
  ctx.SetJobLevels(levels, -1, 1);
  ctx.SetJobLevelMode(3, -1, 1);
  Open();
  CColorAdjustPage& container = container_;
  const auto show = [&](int tab, const char* shot) {
    Show(tab);
    Screenshot(frame_, shot, PageRules());
  };

  show(0, "scanpanel_color_bc.bmp");
  show(1, "scanpanel_color_balance.bmp");

  // The curve passes through its points: the table there, and ink there.
  show(2, "scanpanel_color_curve.bmp");
  auto* curve = static_cast<CCurvePage*>(container.Page(kPageCurve));
  HWND cp = curve->Handle();
  std::uint8_t tables[1024];
  ctx.Libraries().tone.GetTable(tables, 8, tonegrid::TID_CURVE);
  const RECT plot = curve->PlotRect();
  const double xs = 256.0 / (plot.right - plot.left), ys = 256.0 / (plot.bottom - plot.top);
  EXPECT_NEAR(tables[768 + 128], 200, 1);
  for (int x : {40, 90, 128, 170, 220}) {
    const int px = plot.left + static_cast<int>(x / xs), py = plot.top + static_cast<int>((plot.bottom - plot.top) -
                                                                                           tables[768 + x] / ys);
    bool ink = false;
    for (int dy = -1; dy <= 1; ++dy) ink = ink || Dark(WindowPixel(cp, px, py + dy));
    EXPECT_TRUE(ink) << x;
  }
  EXPECT_TRUE(Dark(WindowPixel(cp, plot.left + static_cast<int>(128 / xs), plot.top + static_cast<int>(
                                                                                    (plot.bottom - plot.top) - 200 / ys))));

  // Level markers under the histogram where the model places them.
  show(3, "scanpanel_color_level.bmp");
  auto* level = static_cast<CLevelPage*>(container.Page(kPageLevel));
  HWND lp = level->Handle();
  const POINT* tips = level->Tips();
  EXPECT_EQ(tips[1].x, GammaMarkerX(tips[0].x, tips[2].x, 1.5));
  EXPECT_LT(tips[1].x, (tips[0].x + tips[2].x) / 2);
  struct {
    int tip;
    COLORREF colour;
  } markers[] = {{0, RGB(0, 0, 0)}, {1, RGB(128, 128, 128)}, {2, RGB(255, 255, 255)}};
  for (const auto& m : markers) {
    POINT p = {tips[m.tip].x, tips[m.tip].y + 3};
    ScreenToClient(lp, &p);
    EXPECT_EQ(WindowPixel(lp, p.x, p.y), m.colour) << m.tip;
  }
  // The job's area (columns 30..59) holds 15 columns of 40 and 15 of 200:
  // two bars to the top, none at 120.
  const RECT h = level->HistogramRect();
  const double step = (h.right - h.left) / 256.0;
  const int mid = (h.top + h.bottom) / 2;
  EXPECT_TRUE(Dark(WindowPixel(lp, h.left + static_cast<int>(40 * step), mid)));
  EXPECT_TRUE(Dark(WindowPixel(lp, h.left + static_cast<int>(200 * step), mid)));
  EXPECT_EQ(WindowPixel(lp, h.left + static_cast<int>(120 * step), mid), GetSysColor(COLOR_BTNFACE));

  // The wheel: red at its right edge, the lightness gray at its centre.
  show(4, "scanpanel_color_hsl.bmp");
  auto* hsl = static_cast<CHslPage*>(container.Page(kPageHsl));
  const POINT c = hsl->WheelCentre();
  const COLORREF red = WindowPixel(hsl->Handle(), c.x + 48, c.y);
  EXPECT_GT(GetRValue(red), 200);
  EXPECT_LT(GetGValue(red), 40);
  EXPECT_LT(GetBValue(red), 40);
  const COLORREF green = WindowPixel(hsl->Handle(), c.x - 24, c.y - 42);  // 120 degrees
  EXPECT_GT(GetGValue(green), 200);
  EXPECT_LT(GetRValue(green), 40);
  // The wheel's outer ring is all strong colour: no letter of the labels
  // around it (drawn gray) lies on the wheel.
  std::vector<POINT> grey;
  for (int i = -50; i < 50; ++i) {
    const int j = static_cast<int>(std::sqrt(2500.0 - i * i));
    for (int k = -j; k < j; ++k) {
      if (i * i + k * k < 40 * 40) continue;
      const COLORREF p = WindowPixel(hsl->Handle(), c.x + i, c.y + k);
      const int high = std::max({GetRValue(p), GetGValue(p), GetBValue(p)});
      const int low = std::min({GetRValue(p), GetGValue(p), GetBValue(p)});
      if (high - low < 64) grey.push_back({i, k});
    }
  }
  EXPECT_EQ(grey.size(), 0u) << (grey.empty() ? "" : "the first at " + std::to_string(grey[0].x) + "," +
                                                        std::to_string(grey[0].y));

  ctx.SetJobImageType(kTypeBlackWhite, -1, 1);
  SendMessageA(container.Handle(), kCodeDown, 51, 0);
  show(0, "scanpanel_color_threshold.bmp");
  auto* threshold = static_cast<CThresholdPage*>(container.Page(kPageThreshold));
  const RECT t = threshold->HistogramRect();
  const double ts = (t.right - t.left) / 256.0;
  EXPECT_TRUE(Dark(WindowPixel(threshold->Handle(), t.left + static_cast<int>(200 * ts), t.bottom - 3)));
  EXPECT_EQ(WindowPixel(threshold->Handle(), t.left + static_cast<int>(100 * ts), t.bottom - 3), GetSysColor(COLOR_BTNFACE));
}

// A control that takes its paint and draws nothing (its frame aside).
LRESULT CALLBACK Unpainted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
  }
  return CallWindowProcW(reinterpret_cast<WNDPROC>(GetPropW(window, L"UnpaintedProc")), window, message, wParam, lParam);
}

BOOL CALLBACK LeaveUnpainted(HWND window, LPARAM) {
  SetPropW(window, L"UnpaintedProc", reinterpret_cast<HANDLE>(GetWindowLongPtrW(window, GWLP_WNDPROC)));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Unpainted));
  return TRUE;
}

// The picture of a page whose controls never drew, in a window that never
// showed anything else: its check fails.
TEST_F(ColorPagesTest, TheScreenshotCheckFailsOnAPageWithABlankBody) {
  Jobs();
  frame_ = CreateWindowExA(0, "STATIC", "Color Adjust", WS_OVERLAPPEDWINDOW, 40, 40, 300, 360, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  host_.SubclassWindow(frame_);
  ASSERT_TRUE(container_.Create(frame_));
  FitFrame(frame_, container_.Handle());
  EnumChildWindows(PageOf(kPageBrightContrast), &LeaveUnpainted, 0);
  ShowWindow(container_.Handle(), SW_SHOW);
  ShowWindow(frame_, SW_SHOW);
  EXPECT_NONFATAL_FAILURE(CheckedScreenshot(frame_, "scanpanel_color_blank_body.bmp", PageRules()), "not drawn");
}

// A page that takes its paint and leaves out its own drawing: its frames,
// labels and edits show, its curve, histogram, bars or wheel do not.
LRESULT CALLBACK Undrawn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
  }
  return CallWindowProcW(reinterpret_cast<WNDPROC>(GetPropW(window, L"UndrawnProc")), window, message, wParam, lParam);
}

// The Curve page painted, then its plot drawn over with the grid alone.
LRESULT CALLBACK GridOnly(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result =
      CallWindowProcW(reinterpret_cast<WNDPROC>(GetPropW(window, L"UndrawnProc")), window, message, wParam, lParam);
  if (message != WM_PAINT) return result;
  const RECT plot = reinterpret_cast<CCurvePage*>(GetPropW(window, L"CurvePage"))->PlotRect();
  const int w = plot.right - plot.left, h = plot.bottom - plot.top;
  HDC dc = GetDC(window);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  DrawCurveGrid(memory, GetDlgItem(window, IDC_CURVE_PLOT));
  BitBlt(dc, plot.left, plot.top, w, h, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, dc);
  return result;
}

// The HSL page painted, then all it paints on itself outside the wheel
// and its controls (the letters) painted over in its background.
LRESULT CALLBACK Letterless(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result =
      CallWindowProcW(reinterpret_cast<WNDPROC>(GetPropW(window, L"UndrawnProc")), window, message, wParam, lParam);
  if (message != WM_PAINT) return result;
  const POINT c = reinterpret_cast<CHslPage*>(GetPropW(window, L"HslPage"))->WheelCentre();
  HDC dc = GetDC(window);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    if (r.left > r.right) std::swap(r.left, r.right);
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  HRGN wheel = CreateEllipticRgn(c.x - 50, c.y - 50, c.x + 50, c.y + 50);
  ExtSelectClipRgn(dc, wheel, RGN_DIFF);
  DeleteObject(wheel);
  RECT client;
  GetClientRect(window, &client);
  HBRUSH back = CreateSolidBrush(kClassicBackground);
  FillRect(dc, &client, back);
  DeleteObject(back);
  ReleaseDC(window, dc);
  return result;
}

// The HSL page painted, then the place of its first letter ("R", whose
// picture reaches over the wheel's right edge) painted over in its
// background, the wheel left whole.
LRESULT CALLBACK WithoutFirstLetter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result =
      CallWindowProcW(reinterpret_cast<WNDPROC>(GetPropW(window, L"UndrawnProc")), window, message, wParam, lParam);
  if (message != WM_PAINT) return result;
  const POINT c = reinterpret_cast<CHslPage*>(GetPropW(window, L"HslPage"))->WheelCentre();
  RECT bar;
  GetWindowRect(GetDlgItem(window, IDC_HSL_LIGHTNESS_BAR), &bar);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bar), 2);
  const LONG left = std::min(bar.left, bar.right);
  HRGN letter = CreateRectRgn(left + 109, bar.top - 66, left + 125, bar.top - 56);
  HRGN wheel = CreateEllipticRgn(c.x - 50, c.y - 50, c.x + 50, c.y + 50);
  CombineRgn(letter, letter, wheel, RGN_DIFF);
  HDC dc = GetDC(window);
  HBRUSH back = CreateSolidBrush(kClassicBackground);
  FillRgn(dc, letter, back);
  DeleteObject(back);
  ReleaseDC(window, dc);
  DeleteObject(wheel);
  DeleteObject(letter);
  return result;
}

TEST_F(ColorPagesTest, TheScreenshotCheckFailsOnAPageWhoseCurveOrWheelIsNotDrawn) {
  Jobs();
  Open();
  // tab, page, the paint put in the page's place, the picture's name, the fault
  const struct {
    int tab, page;
    WNDPROC paint;
    const char* shot;
    const char* fault;
  } cases[] = {
      {2, kPageCurve, &Undrawn, "scanpanel_color_curve_undrawn.bmp", "shows no drawing"},
      {2, kPageCurve, &GridOnly, "scanpanel_color_curve_grid_only.bmp", "the curve and its points, area"},
      {4, kPageHsl, &Undrawn, "scanpanel_color_hsl_undrawn.bmp", "shows no drawing"},
      {4, kPageHsl, &Letterless, "scanpanel_color_hsl_letterless.bmp", "a letter about the wheel, area"},
      {4, kPageHsl, &WithoutFirstLetter, "scanpanel_color_hsl_without_r.bmp", "a letter about the wheel, area"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    Show(c.tab);
    HWND page = PageOf(c.page);
    ASSERT_TRUE(IsWindowVisible(page));
    // The page as it is passes; without its own drawing it fails.
    CheckedScreenshot(frame_, std::string("scanpanel_color_") + (c.page == kPageCurve ? "curve" : "hsl") + "_drawn.bmp",
                      PageRules());
    ColorPage* shown = container_.Page(c.page);
    if (c.page == kPageCurve) SetPropW(page, L"CurvePage", static_cast<CCurvePage*>(shown));
    else SetPropW(page, L"HslPage", static_cast<CHslPage*>(shown));
    SetPropW(page, L"UndrawnProc", reinterpret_cast<HANDLE>(GetWindowLongPtrW(page, GWLP_WNDPROC)));
    SetWindowLongPtrW(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(c.paint));
    EXPECT_NONFATAL_FAILURE(CheckedScreenshot(frame_, c.shot, PageRules()), c.fault);
    SetWindowLongPtrW(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(page, L"UndrawnProc")));
    RemovePropW(page, L"UndrawnProc");
  }
}

}  // namespace
}  // namespace panel::shell
