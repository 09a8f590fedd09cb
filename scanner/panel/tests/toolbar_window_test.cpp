// The preview toolbar in the main window: its face and buttons, the jobs,
// invert and ruler unit its buttons change, the zoom tools, a turned and
// mirrored preview with the rulers beside it; the job settings page's
// custom resolution dialog.
#include <algorithm>
#include <functional>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/job_settings_page.h"
#include "scanner/panel/shell/panel_layouts.h"
#include "scanner/panel/shell/preview_toolbar.h"
#include "scanner/panel/shell/preview_window.h"
#include "scanner/panel/tests/main_window_fixture.h"
#include "scanner/panel/tests/test_preview.h"
#include "shared/ui/module.h"
#include "tools/panelgen/panelgen.h"

namespace panel::shell {
namespace {

// The toolbar's button `id` clicked as a hand clicks it.
void ClickTool(PreviewToolbar& t, int id) { EXPECT_TRUE(Click(t.Button(id))) << "toolbar button " << id; }

SIZE SizeOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

void SetCommon(ScanContext& ctx, const std::function<void(CommonInfoRecord&)>& change) {
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  ctx.GetCommonInfo(&common, &flag);
  change(common);
  ctx.SetCommonInfo(common, flag);
}

// The centre of the pixels of `colour` in the preview's client area (-1, -1
// when there are none).
POINT CentreOf(HWND preview, COLORREF colour) {
  RECT rc;
  GetClientRect(preview, &rc);
  long sx = 0, sy = 0, n = 0;
  HDC dc = GetDC(preview);
  for (int y = 0; y < rc.bottom; y += 2)
    for (int x = 0; x < rc.right; x += 2)
      if (GetPixel(dc, x, y) == colour) sx += x, sy += y, ++n;
  ReleaseDC(preview, dc);
  return n == 0 ? POINT{-1, -1} : POINT{sx / n, sy / n};
}

// What the toolbar's picture must show besides: each of its 17 buttons, drawn.
testsupport::ShotRules EveryButton() {
  testsupport::ShotRules rules;
  for (int i = 0; i < PreviewToolbar::kButtonCount; ++i) rules.detailed.push_back(PreviewToolbar::kFirstButton + i);
  return rules;
}

// A main window that records the codes sent down to it.
class RecordingWindow : public TestWindow {
 public:
  using TestWindow::TestWindow;
  std::vector<int> codes;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kCodeDown) codes.push_back(static_cast<int>(wParam));
    return TestWindow::WindowProc(message, wParam, lParam);
  }
};

TEST_F(MainWindowTest, ToolbarFaceJobsInvertAndRulerUnits) {
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  RecordingWindow w(app, 0, parts);
  std::vector<int> nextCodes, rulerCodes;
  PreviewToolbar* t = nullptr;
  bool owned = false, region = false;
  int skin = 0;
  SIZE face = {}, button = {};
  std::string selectTip;
  int at28 = 0, at1 = 0, nextJobs[2] = {-1, -1};
  bool copyFull[4] = {}, deleteLast[4] = {};
  int inverted[2] = {};
  std::vector<int> units;
  std::vector<std::string> tips;
  bool rulerShown[2] = {};
  double zoomIn = 0, zoomOut = 0;
  int jobsBeforeAdd = 0, jobsAfterAdd = 0;
  bool zoomCursor = false;
  int pushedAfterZoomOut = 0;
  std::vector<std::function<void()>> steps = {
      [&] {
        t = dynamic_cast<PreviewToolbar*>(w.Toolbar());
        ASSERT_NE(t, nullptr);
        owned = GetWindow(t->Handle(), GW_OWNER) == w.Handle();
        skin = t->Skin();
        face = SizeOf(t->Handle());
        button = SizeOf(t->Button(IDC_TOOL_HELP));
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        region = GetWindowRgn(t->Handle(), rgn) == COMPLEXREGION;
        DeleteObject(rgn);
        selectTip = t->ToolTipOf(IDC_TOOL_SELECT);
        Screenshot(t->Handle(), "scanpanel_toolbar.bmp", EveryButton());
      },
      [&] {
        // Copy at 27 jobs makes 28: Add and Copy grey, Delete and Next not.
        JobRecord job;
        ctx.GetJobRecord(&job, -1);
        while (ctx.GetJobCount() < 27) ctx.AppendJob(&job);
        t->Code(kCodeToolbarJobs, 0);
        ClickTool(*t, IDC_TOOL_COPY);
        at28 = ctx.GetJobCount();
        const int ids[4] = {IDC_TOOL_ADD, IDC_TOOL_COPY, IDC_TOOL_DELETE, IDC_TOOL_NEXT};
        for (int i = 0; i < 4; ++i) copyFull[i] = IsWindowEnabled(t->Button(ids[i])) != FALSE;
        // Next with two jobs goes to the second, then round to the first,
        // telling the owner each time.
        while (ctx.GetJobCount() > 2) ctx.RemoveJob(0);
        ctx.SetCurrentJob(0);
        w.codes.clear();
        for (int& job : nextJobs) {
          ClickTool(*t, IDC_TOOL_NEXT);
          job = ctx.GetCurrentJob();
        }
        nextCodes = w.codes;
        // Delete with two jobs leaves one: Delete and Next grey.
        ClickTool(*t, IDC_TOOL_DELETE);
        at1 = ctx.GetJobCount();
        for (int i = 0; i < 4; ++i) deleteLast[i] = IsWindowEnabled(t->Button(ids[i])) != FALSE;
        ClickTool(*t, IDC_TOOL_INVERT);
        inverted[0] = static_cast<int>(ctx.Job(-1)->invert);
        ClickTool(*t, IDC_TOOL_INVERT);
        inverted[1] = static_cast<int>(ctx.Job(-1)->invert);
      },
      [&] {
        // The ruler button from the hidden state: millimetre, pixel, inch, hidden.
        SetCommon(ctx, [](CommonInfoRecord& c) { c.unit = 0; });
        w.codes.clear();
        for (int i = 0; i < 4; ++i) {
          ClickTool(*t, IDC_TOOL_RULER);
          units.push_back(ctx.Common().unit);
          tips.push_back(t->ToolTipOf(IDC_TOOL_RULER));
          if (i == 0) rulerShown[0] = IsWindowVisible(GetDlgItem(w.Handle(), IDC_RULER_HORIZONTAL)) != FALSE;
        }
        rulerShown[1] = IsWindowVisible(GetDlgItem(w.Handle(), IDC_RULER_HORIZONTAL)) != FALSE;
        rulerCodes = w.codes;
      },
      [&] {
        // Zoom in then out by the toolbar's tools and clicks on the preview.
        ctx.SetPreviewResolution(30);
        panel_test::SetPreview(ctx, 255, 350, [](std::int32_t, std::int32_t, std::uint8_t* p) { p[0] = p[1] = p[2] = 128; });
        HWND preview = GetDlgItem(w.Handle(), IDC_PREVIEW);
        SendMessageA(preview, WM_USER + 100, 48, 0);
        auto* p = static_cast<PreviewWindow*>(w.Preview());
        // The add tool: a press on the preview adds a job there.
        jobsBeforeAdd = ctx.GetJobCount();
        ClickTool(*t, IDC_TOOL_ADD);
        Drag(preview, {{40, 40}, {80, 90}});
        jobsAfterAdd = ctx.GetJobCount();
        ClickTool(*t, IDC_TOOL_ZOOM_IN);
        // Over the preview the zoom-in tool shows the panel's magnifier.
        POINT centre = {128, 176};
        ClientToScreen(preview, &centre);
        SetCursorPos(centre.x, centre.y);
        SendMessageA(preview, WM_SETCURSOR, reinterpret_cast<WPARAM>(preview), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        zoomCursor = GetCursor() == LoadCursorA(qui::ResourceInstance(), MAKEINTRESOURCEA(609));
        ClickAt(preview, {100, 200});
        zoomIn = p->Zoom();
        ClickTool(*t, IDC_TOOL_ZOOM_OUT);
        pushedAfterZoomOut = t->Pushed();
        ClickAt(preview, {100, 200});
        zoomOut = p->Zoom();
      },
  };
  Run(w, steps);
  EXPECT_TRUE(owned);
  EXPECT_EQ(skin, 438);  // the classic layout's
  EXPECT_EQ(face.cx, 92);
  EXPECT_EQ(face.cy, 392);
  EXPECT_EQ(button.cx, 32);
  EXPECT_EQ(button.cy, 32);
  EXPECT_TRUE(region);
  EXPECT_EQ(selectTip, "Select");
  EXPECT_EQ(at28, 28);
  const bool fullExpected[4] = {false, false, true, true}, lastExpected[4] = {true, true, false, false};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(copyFull[i], fullExpected[i]) << i;
    EXPECT_EQ(deleteLast[i], lastExpected[i]) << i;
  }
  EXPECT_EQ(at1, 1);
  EXPECT_EQ(nextJobs[0], 1);
  EXPECT_EQ(nextJobs[1], 0);
  EXPECT_EQ(nextCodes, (std::vector<int>{12, 12}));
  EXPECT_EQ(rulerCodes, (std::vector<int>{16, 54, 16, 54, 16, 54, 16, 54}));
  EXPECT_EQ(inverted[0], 1);
  EXPECT_EQ(inverted[1], 0);
  EXPECT_EQ(units, (std::vector<int>{2, 4, 1, 0}));
  EXPECT_EQ(tips, (std::vector<std::string>{"Click to show ruler with pixel unit", "Click to show ruler with inch unit",
                                            "Click to hide ruler", "Click to show ruler with millimeter unit"}));
  EXPECT_TRUE(rulerShown[0]);
  EXPECT_FALSE(rulerShown[1]);
  EXPECT_EQ(jobsAfterAdd, jobsBeforeAdd + 1);
  EXPECT_TRUE(zoomCursor);
  for (int id = 600; id <= 613; ++id)
    if (id != 602) {
      EXPECT_NE(LoadCursorA(qui::ResourceInstance(), MAKEINTRESOURCEA(id)), nullptr) << id;
    }
  EXPECT_EQ(zoomIn, 2.0);
  EXPECT_EQ(pushedAfterZoomOut, IDC_TOOL_ZOOM_OUT);
  EXPECT_EQ(zoomOut, 1.0);
}

TEST_F(MainWindowTest, ToolbarWearsTheLayoutsSkin) {
  facts_.insideHost = true;
  PanelApp& app = App();
  app.Context()->DeviceRecord().panelMode = kModeWizard;
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  int skins[2] = {};
  Run(w, {[&] {
            auto* t = dynamic_cast<PreviewToolbar*>(w.Toolbar());
            ASSERT_NE(t, nullptr);
            skins[0] = t->Skin();
            Screenshot(t->Handle(), "scanpanel_toolbar_wizard.bmp", EveryButton());
            Click(GetDlgItem(w.Handle(), kButtonLayout));
          },
          [&] { skins[1] = dynamic_cast<PreviewToolbar*>(w.Toolbar())->Skin(); }});
  EXPECT_EQ(skins[0], 406);
  EXPECT_EQ(skins[1], 438);
}

// A code-made arrow: a green tail at (20..29, 20..29) and a red head at
// (60..69, 20..29) joined by a white shaft on grey; it points right.
void ArrowPreview(ScanContext& ctx) {
  ctx.SetPreviewResolution(30);
  panel_test::SetPreview(ctx, 255, 350, [](std::int32_t x, std::int32_t y, std::uint8_t* p) {
    p[0] = p[1] = p[2] = 128;
    if (y >= 20 && y < 30) {
      if (x >= 20 && x < 30) p[0] = 0, p[1] = 255, p[2] = 0;            // green tail (BGR)
      else if (x >= 60 && x < 70) p[0] = 0, p[1] = 0, p[2] = 255;       // red head
      else if (x >= 30 && x < 60 && y >= 23 && y < 27) p[0] = p[1] = p[2] = 255;
    }
  });
}

TEST_F(MainWindowTest, ToolbarTurnsAndFlipsThePreviewAndItsRulers) {
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  HWND preview = nullptr;
  POINT tail[3] = {}, head[3] = {};
  int mirror[3] = {}, turns = 0;
  SIZE window = {}, rulerH = {}, rulerV = {};
  std::vector<std::function<void()>> steps = {
      [&] {
        preview = GetDlgItem(w.Handle(), IDC_PREVIEW);
        SetCommon(ctx, [](CommonInfoRecord& c) { c.quarterTurns = 0, c.mirror = 0, c.unit = 1; });
        ArrowPreview(ctx);
        SendMessageA(preview, WM_USER + 100, 48, 0);
        // Only the arrow: no job frames over it.
        while (ctx.GetJobCount() > 1) ctx.RemoveJob(0x8000);
        SetJobArea(ctx, 5, 8, 6, 9, 0, 0);
        ctx.AddJob(JobArea{3, 6, 4.5, 7, 0}, [&ctx](int i, const JobArea& a) {
          return SetJobArea(ctx, a.left, a.top, a.right, a.bottom, 0, i) != 0;
        });
        SendMessageA(w.Handle(), WM_USER + 100, 16, 0);
      },
      [&] {
        auto* t = dynamic_cast<PreviewToolbar*>(w.Toolbar());
        ASSERT_NE(t, nullptr);
        ClickTool(*t, IDC_TOOL_CLOCKWISE);  // clockwise: the arrow points down
        UpdateWindow(preview);
        turns = ctx.Common().quarterTurns;
        mirror[0] = ctx.Common().mirror;
        window = SizeOf(preview);
        rulerH = SizeOf(GetDlgItem(w.Handle(), IDC_RULER_HORIZONTAL));
        rulerV = SizeOf(GetDlgItem(w.Handle(), IDC_RULER_VERTICAL));
        tail[0] = CentreOf(preview, RGB(0, 255, 0)), head[0] = CentreOf(preview, RGB(255, 0, 0));
        ClickTool(*t, IDC_TOOL_FLIP_VERTICAL);  // flipped vertically: up
        UpdateWindow(preview);
        mirror[1] = ctx.Common().mirror;
        tail[1] = CentreOf(preview, RGB(0, 255, 0)), head[1] = CentreOf(preview, RGB(255, 0, 0));
        ClickTool(*t, IDC_TOOL_FLIP_HORIZONTAL);  // and horizontally: still up, on the other side
        UpdateWindow(preview);
        mirror[2] = ctx.Common().mirror;
        tail[2] = CentreOf(preview, RGB(0, 255, 0)), head[2] = CentreOf(preview, RGB(255, 0, 0));
        // The arrow's tail and head where the preview drew them, on the screen.
        const std::vector<std::pair<POINT, COLORREF>> arrow = {{tail[2], RGB(0, 255, 0)}, {head[2], RGB(255, 0, 0)}};
        EXPECT_EQ(PreviewShows(Screenshot(w.Handle(), "scanpanel_preview_turned.bmp", MainWindowRules(w.Handle())),
                               w.Handle(), preview, arrow),
                  std::vector<std::string>());
        // The whole panel: the main window with its preview, frames and
        // rulers, and the palette beside it.
        // (The palette's buttons share their ids with the window's controls:
        // the window's rules alone.)
        EXPECT_EQ(PreviewShows(Screenshot(GetDesktopWindow(), "scanpanel_with_toolbar.bmp", MainWindowRules(w.Handle())),
                               GetDesktopWindow(), preview, arrow),
                  std::vector<std::string>());
      },
  };
  Run(w, steps);
  EXPECT_EQ(turns, 1);
  EXPECT_EQ(window.cx, 352);  // the turned preview lies on its side
  EXPECT_EQ(window.cy, 256);
  // The rulers changed places: the first is now the vertical one.
  EXPECT_EQ(rulerH.cy, 256);
  EXPECT_EQ(rulerV.cx, 352);
  // Turned: the old x runs down, the old y from right to left.
  EXPECT_EQ(mirror[0], 0);
  EXPECT_NEAR(tail[0].x, 350 - 25, 3);
  EXPECT_NEAR(tail[0].y, 25, 3);
  EXPECT_NEAR(head[0].x, 350 - 25, 3);
  EXPECT_NEAR(head[0].y, 65, 3);
  EXPECT_EQ(mirror[1], 2);
  EXPECT_LT(head[1].y, tail[1].y);
  EXPECT_NEAR(head[1].x, 350 - 25, 3);
  EXPECT_EQ(mirror[2], 3);
  EXPECT_LT(head[2].y, tail[2].y);
  EXPECT_NEAR(head[2].x, 25, 3);
}

TEST_F(MainWindowTest, JobSettingsPageAsksForACustomResolution) {
  App();
  PanelLaunchInfo launch = panelgen::DefaultLaunch();
  ScanContext& ctx = *app_->Context();
  ASSERT_TRUE(ctx.LoadDeviceInfo(&launch));
  ASSERT_EQ(LoadJobFile(ctx, install_ + kDefaultJobFile, nullptr), 1);
  ctx.SetJobTarget(kTargetFile, -1, 1);
  ctx.SetJobResolution(300 | 300u << 16, -1, 1);
  HWND frame = CreateWindowExA(0, "STATIC", "Page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 360, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  CJobSettingsPage page;
  ASSERT_TRUE(page.Create(frame));
  HWND p = page.Handle();
  // Shown whole, where a hand reaches its list.
  FitFrame(frame, p);
  ShowWindow(p, SW_SHOW);
  // "Custom..." picked from the list with the mouse.
  const auto chooseCustom = [p] { PickFromList(GetDlgItem(p, IDC_JOB_RESOLUTION), 11); };
  char shown[2][16] = {};
  int proposed[2] = {};
  // OK with 360 typed: entry 12 and every job take 360 x 360.
  WithModal(chooseCustom, [&] {
    HWND d = FindWindowA(nullptr, "Custom");
    if (d == nullptr) return;
    GetDlgItemTextA(d, IDC_RESOLUTION_X, shown[0], sizeof(shown[0]));
    GetDlgItemTextA(d, IDC_RESOLUTION_X_MAX, shown[1], sizeof(shown[1]));
    proposed[0] = static_cast<int>(GetDlgItemInt(d, IDC_RESOLUTION_Y, nullptr, FALSE));
    SetDlgItemTextA(d, IDC_RESOLUTION_X, "360");
    proposed[1] = static_cast<int>(GetDlgItemInt(d, IDC_RESOLUTION_Y, nullptr, FALSE));
    Click(GetDlgItem(d, IDOK));
  });
  char entry[32] = {};
  SendDlgItemMessageA(p, IDC_JOB_RESOLUTION, CB_GETLBTEXT, 12, reinterpret_cast<LPARAM>(entry));
  const std::uint32_t afterOk = ctx.GetJobResolution(-1);
  // Cancel keeps the pair and reselects its entry.
  WithModal(chooseCustom, [&] {
    if (HWND d = FindWindowA(nullptr, "Custom")) Click(GetDlgItem(d, IDCANCEL));
  });
  const int selectedAfterCancel = static_cast<int>(SendDlgItemMessageA(p, IDC_JOB_RESOLUTION, CB_GETCURSEL, 0, 0));
  DestroyWindow(frame);
  EXPECT_STREQ(shown[0], "75");  // the page proposes 75 x 75
  EXPECT_STREQ(shown[1], "19200");
  EXPECT_EQ(proposed[0], 75);
  EXPECT_EQ(proposed[1], 360);  // Sync
  EXPECT_STREQ(entry, "360 dpi");
  EXPECT_EQ(afterOk, 360u | 360u << 16);
  EXPECT_EQ(ctx.GetJobResolution(-1), 360u | 360u << 16);
  EXPECT_EQ(selectedAfterCancel, 12);
}

}  // namespace
}  // namespace panel::shell
