// The colour adjustment container in a test frame: the host that records
// the codes coming up, a container whose file dialogs answer a chosen path,
// and two colour jobs over a code-made preview with the libraries open.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/panel/core/color_config.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/color_adjust_page.h"
#include "scanner/panel/shell/color_pages.h"
#include "scanner/panel/tests/main_window_fixture.h"
#include "scanner/panel/tests/window_looks.h"
#include "scanner/panel/tests/test_preview.h"

namespace panel::shell {

// The container's parent: the codes that come up.
class Host : public qui::Window {
 public:
  std::vector<WPARAM> up;
  int Count(WPARAM code) const {
    int n = 0;
    for (WPARAM c : up) n += c == code;
    return n;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kCodeUp) {
      up.push_back(wParam);
      return 1;
    }
    return qui::Window::WindowProc(message, wParam, lParam);
  }
};

class Container : public CColorAdjustPage {
 public:
  std::string chosen;
  bool realDialogs = false;

 protected:
  bool ChooseFile(bool save, std::string* path) override {
    if (realDialogs) return CColorAdjustPage::ChooseFile(save, path);
    if (chosen.empty()) return false;
    *path = chosen;
    return true;
  }
};

inline void Pump(int rounds = 50) {
  MSG msg;
  for (int i = 0; i < rounds && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

inline void PumpFor(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    Pump();
    Sleep(20);
  }
}

inline void Redraw(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();
}

class ColorPagesTest : public MainWindowTest {
 protected:
  // Two colour jobs on a 30-dpi preview whose left half is gray 40 and
  // right half gray 200, the libraries open.
  ScanContext& Jobs() {
    ScanContext& ctx = *App().Context();
    EXPECT_EQ(LoadJobFile(ctx, install_ + kDefaultJobFile, nullptr), 1);
    EXPECT_TRUE(ctx.OpenImageLibrary());
    EXPECT_TRUE(ctx.OpenToneLibrary());
    ctx.SetPreviewResolution(30);
    panel_test::SetPreview(ctx, 255, 350, [](std::int32_t x, std::int32_t, std::uint8_t* p) {
      std::memset(p, x < 45 ? 40 : 200, 3);
    });
    ctx.SetCurrentJob(0);
    EXPECT_EQ(SetJobArea(ctx, 1, 1, 2, 2, 0, 0), 1);
    EXPECT_EQ(ctx.AppendJob(ctx.Job(0)), 1);
    ctx.SetJobImageType(kTypeColor, -1, 1);
    return ctx;
  }
  void Open() {
    frame_ = CreateWindowExA(0, "STATIC", "Color Adjust", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 360, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    host_.SubclassWindow(frame_);
    UseMainWindowScaling();
    ASSERT_TRUE(container_.Create(frame_));
    FitFrame(frame_, container_.Handle());
    ShowWindow(container_.Handle(), SW_SHOW);
    SetForegroundWindow(frame_);
    Pump();
  }
  void TearDown() override {
    if (container_.Handle()) container_.EndDialog(IDCANCEL);
    if (frame_) DestroyWindow(frame_);
    MainWindowTest::TearDown();
  }
  void Show(int tab) {
    container_.SelectTab(tab);
    Redraw(frame_);
  }
  // Tab `tab` clicked, as a hand shows its page.
  void ClickTab(int tab) {
    HWND tabs = GetDlgItem(container_.Handle(), IDC_COLOR_TABS);
    RECT r = {};
    TabCtrl_GetItemRect(tabs, tab, &r);
    ClickAt(tabs, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Redraw(frame_);
  }
  int Tabs() const { return TabCtrl_GetItemCount(GetDlgItem(container_.Handle(), IDC_COLOR_TABS)); }
  // What the picture of the shown page must show drawn: the page's own
  // drawing in its framed areas (the curve's plot and strip, the
  // histograms, the gradient bars), the wheel it paints on itself with the
  // six letters about it, and the brightness and contrast bars its markers
  // sit on. (The curve itself, in black over the plot's grey grid, every
  // picture states where the Curve page shows: StatePanelControls.)
  testsupport::ShotRules PageRules() {
    // page, framed areas the page draws in, controls that must show
    const struct {
      int page;
      std::vector<int> drawn, shown;
    } pages[] = {
        {kPageBrightContrast, {}, {IDC_BC_BRIGHTNESS_BAR, IDC_BC_CONTRAST_BAR}},
        {kPageBalance, {IDC_BALANCE_CYAN_RED_BAR, IDC_BALANCE_MAGENTA_GREEN_BAR, IDC_BALANCE_YELLOW_BLUE_BAR}, {}},
        {kPageCurve, {IDC_CURVE_PLOT, IDC_CURVE_STRIP}, {}},
        {kPageLevel, {IDC_LEVEL_HISTOGRAM, IDC_LEVEL_OUTPUT_BAR}, {}},
        {kPageHsl, {IDC_HSL_LIGHTNESS_BAR}, {}},
        {kPageThreshold, {IDC_THRESHOLD_HISTOGRAM}, {}},
    };
    testsupport::ShotRules rules;
    for (const auto& p : pages) {
      ColorPage* page = container_.Page(p.page);
      if (page == nullptr || !IsWindowVisible(page->Handle())) continue;
      rules.drawn = p.drawn;
      rules.shown = p.shown;
      if (p.page == kPageHsl) {
        const POINT c = static_cast<CHslPage*>(page)->WheelCentre();
        rules.drawnAreas = {{page->Handle(), {c.x - 50, c.y - 50, c.x + 50, c.y + 50}, "the wheel"}};
        // The letters' places from the lightness bar's corner, each 10
        // pixels wide and high and clear of the wheel, whose edge would
        // count as a letter: the first letter's picture is 16 wide from
        // 109, its left 6 pixels over the wheel, which ends at 115.
        static const POINT kLetters[6] = {{115, -66}, {95, -120}, {20, -120}, {-7, -70}, {20, -28}, {95, -30}};
        RECT bar;
        GetWindowRect(GetDlgItem(page->Handle(), IDC_HSL_LIGHTNESS_BAR), &bar);
        MapWindowPoints(nullptr, page->Handle(), reinterpret_cast<POINT*>(&bar), 2);
        const LONG left = std::min(bar.left, bar.right);  // mapped into a mirrored page, right to left
        for (int i = 0; i < 6; ++i) {
          const RECT place = {left + kLetters[i].x, bar.top + kLetters[i].y, left + kLetters[i].x + 10,
                              bar.top + kLetters[i].y + 10};
          rules.drawnAreas.push_back({page->Handle(), place, "a letter about the wheel"});
        }
      }
    }
    return rules;
  }
  HWND PageOf(int index) const { return container_.Page(index)->Handle(); }
  // A typed value in a page's edit, and the codes that reach the host.
  void Type(int page, int edit, const char* text) {
    SetDlgItemTextA(PageOf(page), edit, text);
    Pump();
  }

  HWND frame_ = nullptr;
  Host host_;
  Container container_;
};

}  // namespace panel::shell
