// The preview window and the rulers inside the main window: frames and
// marching ants, mouse drags that edit the current job's area, rows drawn as
// they arrive, ruler labels under their ticks; screenshots into the test tree.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/testsupport/hand_press.h"
#include "scanner/panel/core/host_link.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/panel_menu_rules.h"
#include "scanner/panel/core/preview_view.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/classic_container.h"
#include "scanner/panel/shell/panel_layouts.h"
#include "scanner/panel/shell/preview_toolbar.h"
#include "scanner/panel/shell/preview_window.h"
#include "scanner/panel/shell/resolution_dialogs.h"
#include "scanner/panel/tests/main_window_fixture.h"
#include "scanner/panel/tests/test_preview.h"
#include "shared/ui/module.h"

namespace panel::shell {
namespace {

constexpr UINT kCode = WM_USER + 100;

// A picture of the preview window alone: its picture and frames drawn.
testsupport::ShotRules PreviewAlone() {
  testsupport::ShotRules rules;
  rules.drawn = {IDC_PREVIEW};
  return rules;
}

// Two jobs on a grey 30-dpi preview: the current one at (1, 1, 3, 4) inches,
// the other at (4, 2, 7, 6).
void TwoJobs(ScanContext& ctx, HWND preview) {
  ctx.SetPreviewResolution(30);
  panel_test::SetPreview(ctx, 255, 350, [](std::int32_t, std::int32_t, std::uint8_t* p) { p[0] = p[1] = p[2] = 128; });
  while (ctx.GetJobCount() > 1) ctx.RemoveJob(0x8000);
  ctx.AddJob(JobArea{4, 2, 7, 6, 0}, [&ctx](int i, const JobArea& a) {
    return SetJobArea(ctx, a.left, a.top, a.right, a.bottom, 0, i) != 0;
  });
  ctx.SetCurrentJob(0);
  SetJobArea(ctx, 1, 1, 3, 4, 0, 0);
  ctx.SetJobResolution(300 | (300u << 16), -1, 0);
  SendMessageA(preview, kCode, 48, 0);
  SendMessageA(preview, kCode, 3, 0);
}

// The top edge of the current frame read back: true when its colours follow
// the ants' pattern of some phase (a tick between reads is allowed once).
bool AntsAlongTop(HWND preview, int x0, int x1, int y) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::vector<int> seen;
    for (int x = x0; x < x1; ++x) seen.push_back(WindowPixel(preview, x, y) == RGB(255, 255, 255) ? 1 : 0);
    for (int phase = 0; phase < 10; ++phase) {
      bool all = true;
      for (std::size_t i = 0; i < seen.size() && all; ++i) all = (AntIsWhite(phase, static_cast<int>(i)) ? 1 : 0) == seen[i];
      if (all) return true;
    }
  }
  return false;
}

double Area(ScanContext& ctx, int k) {
  double r[5];
  GetJobOutputRectRaw(ctx, r, 0);
  return r[k];
}

TEST_F(MainWindowTest, PreviewFramesAntsAndMouseDrags) {
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  HWND preview = nullptr;
  bool otherWhite = false, ants = false, antsMove = false;
  double moved = 0, resized = 0, resizedLeft = 0, drawnLeft = 0, drawnRight = 0, angle = 0;
  int outline = 0;
  std::vector<COLORREF> before;
  std::vector<std::array<double, 3>> cornersBefore;  // left, top, shorter side
  std::vector<std::array<double, 4>> squared;        // left, top, width, height
  double zoomed = 0;
  POINT zoomScroll = {}, panned = {};
  std::string pointer, hint;
  bool handStays = false;
  std::vector<std::function<void()>> steps = {
      [&] {
        preview = GetDlgItem(w.Handle(), IDC_PREVIEW);
        ASSERT_NE(preview, nullptr);
        TwoJobs(ctx, preview);
      },
      [&] {
        // The other job's left edge at x 120 is white; the current frame's
        // top edge (y 30, x 30..90) carries the ants.
        otherWhite = WindowPixel(preview, 120, 100) == RGB(255, 255, 255) &&
                     WindowPixel(preview, 120, 70) == RGB(255, 255, 255);
        ants = AntsAlongTop(preview, 32, 88, 30);
        outline = static_cast<PreviewWindow*>(w.Preview())->OutlinePoints();
        for (int x = 32; x < 42; ++x) before.push_back(WindowPixel(preview, x, 30));
        // The pointer over preview pixel (150, 200): the status bar shows
        // where that is on the job's 300-dpi output.
        POINT over = {150, 200};
        ClientToScreen(preview, &over);
        SetCursorPos(over.x, over.y);
        SendMessageA(preview, WM_SETCURSOR, reinterpret_cast<WPARAM>(preview), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        pointer = w.StatusBar().PaneText(1);
        hint = w.StatusBar().PaneText(0);
        // The grey preview outside both frames, on the screen.
        const std::vector<std::pair<POINT, COLORREF>> grey = {
            {{5, 5}, RGB(128, 128, 128)}, {{60, 200}, RGB(128, 128, 128)}, {{240, 300}, RGB(128, 128, 128)}};
        EXPECT_EQ(PreviewShows(Screenshot(w.Handle(), "scanpanel_preview_frames.bmp", MainWindowRules(w.Handle())), w.Handle(),
                               preview, grey),
                  std::vector<std::string>());
        EXPECT_EQ(PreviewShows(Screenshot(preview, "scanpanel_preview_window.bmp", PreviewAlone()), preview, preview, grey),
                  std::vector<std::string>());
      },
      [&] {
        // The ants have moved on since the last step (the timer ran between).
        for (int x = 32; x < 42 && !antsMove; ++x) antsMove = before[x - 32] != WindowPixel(preview, x, 30);
        // Move: press inside, drag 12 px right.
        Drag(preview, {{60, 75}, {72, 75}});
        moved = Area(ctx, 0);
        // Resize: the right edge (now at 102) dragged 15 px further.
        Drag(preview, {{102, 75}, {117, 75}});
        resized = Area(ctx, 2);
        resizedLeft = Area(ctx, 0);
        // Rotate: just outside the upper right corner, swung upwards.
        Drag(preview, {{119, 28}, {112, 20}});
        angle = Area(ctx, 4);
        Screenshot(preview, "scanpanel_preview_rotated.bmp", PreviewAlone());
        // Draw: on empty preview the current frame is replaced.
        Drag(preview, {{30, 240}, {31, 241}, {90, 300}});
        drawnLeft = Area(ctx, 0);
        drawnRight = Area(ctx, 2);
      },
      [&] {
        // Zoom-in tool: a click doubles the zoom and keeps the clicked pixel
        // (100, 200) under the pointer; the hand then pans by the drag.
        auto* p = static_cast<PreviewWindow*>(w.Preview());
        SendMessageA(preview, kCode, 8, 0);
        ClickAt(preview, {100, 200});
        zoomed = p->Zoom();
        zoomScroll = p->ScrollPosition();
        SendMessageA(preview, kCode, 6, 0);
        Drag(preview, {{100, 200}, {80, 180}});
        panned = p->ScrollPosition();
        handStays = p->Tool() == kToolHand;
        Screenshot(preview, "scanpanel_preview_zoomed.bmp", PreviewAlone());
      },
      [&] {
        // Square frames: each frame's longer side shortened, left and top kept.
        for (int i = 0; i < ctx.GetJobCount(); ++i) {
          double r[5];
          GetJobOutputRectRaw(ctx, r, i);
          cornersBefore.push_back({r[0], r[1], std::min(r[2] - r[0], r[3] - r[1])});
        }
        SendMessageA(preview, kCode, 82, 0);
        for (int i = 0; i < ctx.GetJobCount(); ++i) {
          double r[5];
          GetJobOutputRectRaw(ctx, r, i);
          squared.push_back({r[0], r[1], r[2] - r[0], r[3] - r[1]});
        }
      },
  };
  Run(w, steps);
  EXPECT_TRUE(otherWhite);
  EXPECT_TRUE(ants);
  EXPECT_EQ(pointer, PointerText(kPointerFormat, kPointerPixelFormat, ctx.Common().unit, 1500, 2000, 300, 300));
  EXPECT_EQ(hint, "Draw scan area");
  EXPECT_TRUE(antsMove);
  EXPECT_GT(outline, 4 * 50);
  EXPECT_NEAR(moved, 1.4, 0.02);      // 1 + 12 / 30
  EXPECT_NEAR(resized, 3.9, 0.02);    // 3.4 + 15 / 30
  EXPECT_NEAR(resizedLeft, 1.4, 0.02);  // pressed on the edge's inner band: a resize, not a move
  EXPECT_GT(std::fabs(std::remainder(angle, 2 * 3.1415926)), 0.05);
  EXPECT_NEAR(drawnLeft, 1.0, 0.04);  // 30 / 30
  EXPECT_NEAR(drawnRight, 3.0, 0.04);
  EXPECT_EQ(ctx.GetJobCount(), 2);    // drawing adds no job
  EXPECT_EQ(zoomed, 2.0);
  EXPECT_EQ(zoomScroll.x, 50);        // (100 - 50) x 2 = 100
  EXPECT_EQ(zoomScroll.y, 100);
  EXPECT_EQ(panned.x, 60);            // 20 client px at zoom 2 = 10 preview px
  EXPECT_EQ(panned.y, 110);
  EXPECT_TRUE(handStays);
  ASSERT_EQ(squared.size(), cornersBefore.size());
  for (std::size_t i = 0; i < squared.size(); ++i) {
    EXPECT_NEAR(squared[i][0], cornersBefore[i][0], 1e-9) << i;
    EXPECT_NEAR(squared[i][1], cornersBefore[i][1], 1e-9) << i;
    EXPECT_NEAR(squared[i][2], cornersBefore[i][2], 1e-6) << i;
    EXPECT_NEAR(squared[i][3], cornersBefore[i][2], 1e-6) << i;
  }
}

// The pointer over the current frame's edges, corners and just outside its
// corners: the resize and rotate cursors and their hints; over the other
// job's frame its hint, and a click there makes that job current (its
// frame takes the ants, its size shows on the job page). With Linkage
// checked on that page, corners and edges dragged keep the frame's
// proportions.
TEST_F(MainWindowTest, PreviewCursorsAnotherJobAndResizesKeepingProportions) {
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  HWND preview = nullptr, page = nullptr;
  std::vector<std::string> faults;
  bool antsMoved = false, formerWhite = false;
  int currents[2] = {-1, -1};
  std::string shownWidth;
  // A system cursor, or one of the panel's own.
  const auto system = [](int id) { return LoadCursorA(nullptr, MAKEINTRESOURCEA(id)); };
  const auto own = [](int id) { return LoadCursorA(qui::ResourceInstance(), MAKEINTRESOURCEA(id)); };
  std::vector<std::function<void()>> steps = {
      [&] {
        preview = GetDlgItem(w.Handle(), IDC_PREVIEW);
        ASSERT_NE(preview, nullptr);
        auto* container = dynamic_cast<CClassicTabDlg*>(w.ActivePage());
        ASSERT_NE(container, nullptr);
        page = container->Page(ClassicPage::kJobSettings)->Handle();
        TwoJobs(ctx, preview);
        // A third job below the current one, at (1, 6)-(3, 9).
        ctx.AddJob(JobArea{1, 6, 3, 9, 0}, [&ctx](int i, const JobArea& a) {
          return SetJobArea(ctx, a.left, a.top, a.right, a.bottom, 0, i) != 0;
        });
        ctx.SetCurrentJob(0);
        SendMessageA(preview, kCode, 3, 0);
      },
      [&] {
        // The current frame lies at (30, 30)-(90, 120): point, cursor, hint
        const struct {
          POINT at;
          HCURSOR cursor;
          const char* hint;
        } over[] = {
            {{30, 75}, system(32644), "Resize scan area"},  {{90, 75}, system(32644), "Resize scan area"},
            {{60, 30}, system(32645), "Resize scan area"},  {{60, 120}, system(32645), "Resize scan area"},
            {{30, 30}, system(32642), "Resize scan area"},  {{90, 120}, system(32642), "Resize scan area"},
            {{30, 120}, system(32643), "Resize scan area"}, {{90, 30}, system(32643), "Resize scan area"},
            {{28, 28}, own(612), "Rotate scan area"},       {{92, 28}, own(607), "Rotate scan area"},
            {{28, 122}, own(605), "Rotate scan area"},      {{92, 122}, own(604), "Rotate scan area"},
            {{60, 75}, system(32646), "Move scan area"},    {{150, 100}, nullptr, "Activate this job"},
        };
        for (const auto& o : over) {
          Hover(preview, o.at);
          const std::string where = "(" + std::to_string(o.at.x) + "," + std::to_string(o.at.y) + ")";
          if (o.cursor != nullptr && GetCursor() != o.cursor) faults.push_back(where + ": another cursor");
          if (w.StatusBar().PaneText(0) != o.hint) faults.push_back(where + ": " + w.StatusBar().PaneText(0));
        }
        // A click inside the third frame, then inside the second: each
        // becomes current (the others' frames passed over).
        ClickAt(preview, {60, 220});
        DispatchWaiting();
        currents[0] = ctx.GetCurrentJob();
        ClickAt(preview, {150, 100});
        DispatchWaiting();
        currents[1] = ctx.GetCurrentJob();
        shownWidth = [&] {
          char text[16] = {};
          GetDlgItemTextA(page, IDC_JOB_WIDTH, text, sizeof(text));
          return std::string(text);
        }();
      },
      [&] {
        // Its top edge (y 60, x 120..210) carries the ants; the former
        // current frame's left edge is white.
        antsMoved = AntsAlongTop(preview, 122, 208, 60);
        formerWhite = WindowPixel(preview, 30, 75) == RGB(255, 255, 255);
        Screenshot(w.Handle(), "scanpanel_preview_other_job.bmp", MainWindowRules(w.Handle()));
        Click(GetDlgItem(page, IDC_JOB_LINKAGE));
        // What is pressed, the drag in preview pixels, and how far each edge
        // moves (inches; the frame is 3 wide and 4 high, k = 4 / 3).
        enum Press { kLowerLeft, kUpperRight, kLeft, kTop, kBottom };
        const struct {
          Press press;
          int dx, dy;
          double left, top, right, bottom;
        } drags[] = {
            {kLowerLeft, -6, 0, -0.2, 0, 0, 0.8 / 3},  {kUpperRight, 6, 0, 0, -0.8 / 3, 0.2, 0},
            {kLeft, -6, 0, -0.2, -0.8 / 3, 0, 0},      {kTop, 0, -6, -0.15, -0.2, 0, 0},
            {kBottom, 0, 9, 0, 0, 0.225, 0.3},
        };
        const char* const names[] = {"lower left", "upper right", "left", "top", "bottom"};
        for (const auto& d : drags) {
          double was[5];
          GetJobOutputRectRaw(ctx, was, -1);
          const int l = static_cast<int>(was[0] * 30 + 0.5), t = static_cast<int>(was[1] * 30 + 0.5),
                    r = static_cast<int>(was[2] * 30 + 0.5), b = static_cast<int>(was[3] * 30 + 0.5);
          const POINT at[] = {{l, b}, {r, t}, {l, (t + b) / 2}, {(l + r) / 2, t}, {(l + r) / 2, b}};
          const POINT from = at[d.press], to = {from.x + d.dx, from.y + d.dy};
          Drag(preview, {{from.x, from.y}, {to.x, to.y}});
          DispatchWaiting();
          double now[5];
          GetJobOutputRectRaw(ctx, now, -1);
          const double moved[4] = {d.left, d.top, d.right, d.bottom};
          for (int k = 0; k < 4; ++k)
            if (std::fabs(now[k] - was[k] - moved[k]) > 0.01)
              faults.push_back(std::string(names[d.press]) + ": side " + std::to_string(k) + " moved by " +
                               std::to_string(now[k] - was[k]));
          if (std::fabs((now[3] - now[1]) / (now[2] - now[0]) - 4.0 / 3) > 0.005)
            faults.push_back(std::string(names[d.press]) + ": proportions not kept");
          char text[2][16] = {};
          GetDlgItemTextA(page, IDC_JOB_WIDTH, text[0], sizeof(text[0]));
          GetDlgItemTextA(page, IDC_JOB_HEIGHT, text[1], sizeof(text[1]));
          if (std::fabs(std::atof(text[0]) - (now[2] - now[0])) > 1e-3 || std::fabs(std::atof(text[1]) - (now[3] - now[1])) > 1e-3)
            faults.push_back(std::string(names[d.press]) + ": the page shows " + text[0] + " x " + text[1]);
        }
        Screenshot(w.Handle(), "scanpanel_preview_proportional.bmp", MainWindowRules(w.Handle()));
      },
  };
  Run(w, steps);
  EXPECT_EQ(faults, std::vector<std::string>());
  EXPECT_EQ(currents[0], 2);
  EXPECT_EQ(currents[1], 1);
  EXPECT_EQ(shownWidth, "3.0000");
  EXPECT_TRUE(antsMoved);
  EXPECT_TRUE(formerWhite);
}

// A click on a part of one of the window's own scroll bars, as the mouse
// gives it: the pointer there, the press tracked by the bar until the
// release already waiting in the queue.
enum BarPart { kArrowBack, kArrowOn, kPageOn, kPageBack };
void ClickBar(HWND window, int bar, BarPart part) {
  SCROLLBARINFO info = {};
  info.cbSize = sizeof(info);
  GetScrollBarInfo(window, bar == SB_HORZ ? OBJID_HSCROLL : OBJID_VSCROLL, &info);
  const RECT& r = info.rcScrollBar;
  const int along0 = bar == SB_HORZ ? r.left : r.top, along1 = bar == SB_HORZ ? r.right : r.bottom;
  const int button = info.dxyLineButton;
  int along = 0;
  switch (part) {
    case kArrowBack: along = along0 + button / 2; break;
    case kArrowOn: along = along1 - button / 2; break;
    case kPageOn: along = (along0 + info.xyThumbBottom + along1 - button) / 2; break;
    case kPageBack: along = (along0 + button + along0 + info.xyThumbTop) / 2; break;
  }
  POINT at = bar == SB_HORZ ? POINT{along, (r.top + r.bottom) / 2} : POINT{(r.left + r.right) / 2, along};
  SetCursorPos(at.x, at.y);
  POINT client = at;
  ScreenToClient(window, &client);
  const std::string refusal = testsupport::MouseAt(window, client).refusal;
  if (!refusal.empty()) {
    ADD_FAILURE() << "the scroll bar's press refused: " << refusal;
    return;
  }
  PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
  SendMessageA(window, WM_NCLBUTTONDOWN, bar == SB_HORZ ? HTHSCROLL : HTVSCROLL, MAKELPARAM(at.x, at.y));
}

// At zoom 2 both scroll bars show: their arrows and page areas clicked move
// the view by a pixel and by a fifth of the range (snapping to the end
// within 5 of it); a half turn keeps the window's place and mirrors the
// view in the room the bars leave; a quarter turn's window goes back to its
// place and size with code 83.
TEST_F(MainWindowTest, PreviewScrollBarsHalfTurnAndPlacement) {
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  HWND preview = nullptr;
  PreviewWindow* p = nullptr;
  std::vector<std::string> moves;
  POINT beforeHalf = {}, afterHalf = {}, wantHalf = {};
  RECT placed = {}, turned = {}, halfPlaced = {}, replaced = {};
  std::vector<std::function<void()>> steps = {
      [&] {
        preview = GetDlgItem(w.Handle(), IDC_PREVIEW);
        ASSERT_NE(preview, nullptr);
        p = static_cast<PreviewWindow*>(w.Preview());
        TwoJobs(ctx, preview);
        GetWindowRect(preview, &placed);
        SendMessageA(preview, kCode, 8, 0);  // zoom in at (100, 200)
        ClickAt(preview, {100, 200});
        SendMessageA(preview, kCode, 1, 0);
      },
      [&] {
        ASSERT_EQ(p->Zoom(), 2.0);
        // bar, part clicked
        const struct {
          int bar;
          BarPart part;
        } clicks[] = {{SB_HORZ, kArrowOn},  {SB_HORZ, kArrowBack}, {SB_HORZ, kPageOn},   {SB_HORZ, kPageOn},
                      {SB_HORZ, kPageOn},   {SB_HORZ, kPageBack}, {SB_VERT, kArrowBack}, {SB_VERT, kPageOn},
                      {SB_VERT, kArrowOn},  {SB_VERT, kPageBack}};
        for (const auto& c : clicks) {
          SCROLLINFO si = {};
          si.cbSize = sizeof(si);
          si.fMask = SIF_ALL;
          GetScrollInfo(preview, c.bar, &si);
          const int before = c.bar == SB_HORZ ? p->ScrollPosition().x : p->ScrollPosition().y;
          // The last position the bar's thumb reaches, which the view reaches too.
          const int max = si.nMax - static_cast<int>(si.nPage) + 1, page = (max + 4) / 5;
          int want = before + (c.part == kArrowOn ? 1 : c.part == kArrowBack ? -1 : c.part == kPageOn ? page : -page);
          want = std::clamp(want, 0, max);
          if (c.part == kPageOn && want >= max - 5) want = max;
          ClickBar(preview, c.bar, c.part);
          const int after = c.bar == SB_HORZ ? p->ScrollPosition().x : p->ScrollPosition().y;
          if (after != want || GetScrollPos(preview, c.bar) != want)
            moves.push_back((c.bar == SB_HORZ ? "horizontal part " : "vertical part ") + std::to_string(c.part) +
                            ": from " + std::to_string(before) + " to " + std::to_string(after) + ", bar at " +
                            std::to_string(GetScrollPos(preview, c.bar)) + ", wanted " + std::to_string(want));
        }
        testsupport::ShotRules rules = MainWindowRules(w.Handle());
        rules.detailed = {IDC_PREVIEW};
        Screenshot(w.Handle(), "scanpanel_preview_scrolled.bmp", rules);
      },
      [&] {
        // The half turn: the view mirrored in the room left by the bars.
        beforeHalf = p->ScrollPosition();
        const int visibleW = 256 - (GetSystemMetrics(SM_CXVSCROLL) + 2);
        const int visibleH = 352 - (GetSystemMetrics(SM_CYHSCROLL) + 2);
        wantHalf = {255 - static_cast<int>(visibleW / 2.0) - beforeHalf.x,
                    350 - static_cast<int>(visibleH / 2.0) - beforeHalf.y};
        p->HalfTurn();
        afterHalf = p->ScrollPosition();
        GetWindowRect(preview, &halfPlaced);
        // The toolbar's Clockwise lays the window across; code 83 stands it
        // back.
        auto* toolbar = dynamic_cast<PreviewToolbar*>(w.Toolbar());
        ASSERT_NE(toolbar, nullptr);
        Click(toolbar->Button(IDC_TOOL_CLOCKWISE));
        EXPECT_EQ(ctx.Common().quarterTurns, 1);
        GetWindowRect(preview, &turned);
        SendMessageA(preview, kCode, 83, 0);
        GetWindowRect(preview, &replaced);
      },
  };
  Run(w, steps);
  EXPECT_EQ(moves, std::vector<std::string>());
  EXPECT_EQ(halfPlaced.left, placed.left);
  EXPECT_EQ(halfPlaced.top, placed.top);
  EXPECT_EQ(afterHalf.x, wantHalf.x) << "from " << beforeHalf.x;
  EXPECT_EQ(afterHalf.y, wantHalf.y) << "from " << beforeHalf.y;
  EXPECT_EQ(turned.right - turned.left, 352);
  EXPECT_EQ(turned.bottom - turned.top, 256);
  EXPECT_EQ((turned.left + turned.right) / 2, (placed.left + placed.right) / 2);
  EXPECT_EQ(replaced.right - replaced.left, 256);
  EXPECT_EQ(replaced.bottom - replaced.top, 352);
  EXPECT_EQ(replaced.left, placed.left);
  EXPECT_EQ(replaced.top, placed.top);
}

TEST_F(MainWindowTest, PreviewRowsAsTheyArriveAndRulerLabels) {
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  HWND preview = nullptr, ruler = nullptr;
  COLORREF firstRows = 0, below = 0, secondRows = 0, tick = 0, fullOverZoom = 0;
  bool zoomOverFull = false;  // nothing drawn
  int labelInk = 0;
  ShotPicture shot;
  std::vector<std::function<void()>> steps = {
      [&] {
        preview = GetDlgItem(w.Handle(), IDC_PREVIEW);
        ruler = GetDlgItem(w.Handle(), IDC_RULER_HORIZONTAL);
        ctx.SetPreviewResolution(30);
        CommonInfoRecord common;
        std::uint8_t flag = 0;
        ctx.GetCommonInfo(&common, &flag);
        common.unit = 1;
        ctx.SetCommonInfo(common, flag);
        // Only the first 40 rows have arrived: white; the rest is black.
        panel_test::SetPreview(ctx, 255, 350, [](std::int32_t, std::int32_t y, std::uint8_t* p) {
          p[0] = p[1] = p[2] = y < 40 ? 255 : 0;
        });
        ctx.firstRowsSeen = 0;
        ctx.zoom = ctx.pendingZoom = 0;
        ctx.fullPreviewResolution = 30;
        static_cast<PreviewWindow*>(w.Preview())->Code(48, 0);
        w.DrawRows(40);
        firstRows = WindowPixel(preview, 100, 20);
        below = WindowPixel(preview, 100, 60);
      },
      [&] {
        // The next batch is drawn straight away.
        panel_test::SetPreview(ctx, 255, 350, [](std::int32_t, std::int32_t y, std::uint8_t* p) {
          p[0] = p[1] = p[2] = y < 80 ? 255 : 0;
        });
        w.DrawRows(40);
        secondRows = WindowPixel(preview, 100, 60);
        SendMessageA(ruler, kCode, 16, 0);
        UpdateWindow(ruler);
        // Inch ruler at 30 dpi: the major tick of 2 inches at x 60 reaches up
        // 10 px from the bottom; its label "2" sits just right of it.
        tick = WindowPixel(ruler, 60, 12);
        for (int x = 61; x < 70; ++x)
          for (int y = 0; y < 8; ++y) labelInk += WindowPixel(ruler, x, y) != RGB(237, 237, 237);
        testsupport::ShotRules ticks;
        ticks.drawn = {IDC_RULER_HORIZONTAL};
        Screenshot(ruler, "scanpanel_ruler_horizontal.bmp", ticks);
      },
      [&] {
        // The picture of the two batches arrived (the top 80 rows, white)
        // over the part still to come (black).
        ReadShot(Screenshot(preview, "scanpanel_preview_rows.bmp", PreviewAlone()), &shot);
        // A full preview taken while a zoom is shown is drawn as it
        // arrives (rows 80 to 120 now); a zoom taken while the full one is
        // shown is not (rows 120 to 160 stay).
        panel_test::SetPreview(ctx, 255, 350, [](std::int32_t, std::int32_t y, std::uint8_t* p) {
          p[0] = p[1] = p[2] = y < 80 ? 255 : 128;
        });
        ctx.zoom = 1;
        w.DrawRows(40);
        fullOverZoom = WindowPixel(preview, 100, 100);
        panel_test::SetPreview(ctx, 255, 350, [](std::int32_t, std::int32_t, std::uint8_t* p) {
          p[0] = p[2] = 0, p[1] = 200;
        });
        ctx.zoom = 0;
        ctx.pendingZoom = 1;
        const COLORREF before[2] = {WindowPixel(preview, 100, 100), WindowPixel(preview, 100, 140)};
        w.DrawRows(40);
        zoomOverFull = before[0] == WindowPixel(preview, 100, 100) && before[1] == WindowPixel(preview, 100, 140);
        ctx.pendingZoom = 0;
      },
  };
  Run(w, steps);
  EXPECT_EQ(firstRows, RGB(255, 255, 255));
  EXPECT_EQ(below, RGB(0, 0, 0));
  EXPECT_EQ(secondRows, RGB(255, 255, 255));
  ASSERT_EQ(shot.width, 256);
  EXPECT_EQ(shot.At(100, 20), RGB(255, 255, 255));
  EXPECT_EQ(shot.At(100, 70), RGB(255, 255, 255));
  EXPECT_EQ(shot.At(100, 200), RGB(0, 0, 0));
  EXPECT_EQ(fullOverZoom, RGB(128, 128, 128));
  EXPECT_TRUE(zoomOverFull);
  EXPECT_EQ(tick, RGB(0, 0, 0));
  EXPECT_GT(labelInk, 2);
}

int Edit(HWND dialog, int id) { return static_cast<int>(GetDlgItemInt(dialog, id, nullptr, TRUE)); }
std::string ShownText(HWND dialog, int id) {
  char text[64] = {};
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}
int Bar(HWND dialog, int id) { return GetScrollPos(GetDlgItem(dialog, id), SB_CTL); }
void Scroll(HWND dialog, int bar, int request) {
  SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(request, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, bar)));
}

TEST_F(MainWindowTest, ResolutionDialogsKeepValuesTogether) {
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  CustomResolutionDialog custom;
  custom.SetValues(100, 100, 4800, 30);
  // Columns: x edit, y edit, y bar after each action.
  int typed[3] = {}, line[3] = {}, page[3] = {}, outside[2] = {}, filtered = 0;
  int previewLine = 0, previewPage = 0, previewReset = 0, previewOutside = 0, barMin = 0, barMax = 0;
  std::string lowLabel, highLabel;
  bool previewOk = false;
  ASSERT_EQ(LoadJobFile(ctx, install_ + kDefaultJobFile, nullptr), 1);
  // The record's bounds, not the template's 30 and 150.
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  ctx.GetCommonInfo(&common, &flag);
  common.previewLowest = 20;
  common.previewHighest = 300;
  ctx.SetCommonInfo(common, flag);
  WithModal([&] { custom.DoModal(nullptr); }, [&] {
        HWND d = custom.Handle();
        SetDlgItemTextA(d, IDC_RESOLUTION_X, "600");  // Sync on: y follows
        typed[0] = Edit(d, IDC_RESOLUTION_X), typed[1] = Edit(d, IDC_RESOLUTION_Y),
        typed[2] = Bar(d, IDC_RESOLUTION_Y_BAR);
        // The edits are numeric edits: a letter typed is dropped.
        SendMessageA(GetDlgItem(d, IDC_RESOLUTION_X), WM_CHAR, 'k', 1);
        filtered = Edit(d, IDC_RESOLUTION_X);
        Scroll(d, IDC_RESOLUTION_X_BAR, SB_LINERIGHT);
        line[0] = Edit(d, IDC_RESOLUTION_X), line[1] = Edit(d, IDC_RESOLUTION_Y),
        line[2] = Bar(d, IDC_RESOLUTION_Y_BAR);
        Scroll(d, IDC_RESOLUTION_Y_BAR, SB_PAGERIGHT);
        page[0] = Edit(d, IDC_RESOLUTION_X), page[1] = Edit(d, IDC_RESOLUTION_Y),
        page[2] = Bar(d, IDC_RESOLUTION_Y_BAR);
        SetDlgItemTextA(d, IDC_RESOLUTION_X, "5000");  // outside the range: bars stay
        outside[0] = Bar(d, IDC_RESOLUTION_X_BAR), outside[1] = Bar(d, IDC_RESOLUTION_Y_BAR);
        SetDlgItemTextA(d, IDC_RESOLUTION_X, "820");
        RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testsupport::ShotRules bars;  // the edits' numbers and their scroll bars
        bars.shown = {IDC_RESOLUTION_X, IDC_RESOLUTION_X_BAR, IDC_RESOLUTION_Y, IDC_RESOLUTION_Y_BAR};
        Screenshot(d, "scanpanel_custom_resolution.bmp", bars);
        Click(GetDlgItem(d, IDOK));
      });
  // Reset clicked with 900 in the edit: the edit tells the range as it
  // loses the focus (OK clicked in the message).
  MessageBoxAnswers answers;
  WithModal([&] { previewOk = parts.RunDialog(PanelDialogKind::kPreviewResolution, nullptr); }, [&] {
        HWND d = FindWindowA(nullptr, "Preview Resolution");
        if (d == nullptr) return;
        char text[16] = {};
        GetDlgItemTextA(d, IDC_PREVIEW_RESOLUTION_MIN, text, sizeof(text));
        lowLabel = text;
        GetDlgItemTextA(d, IDC_PREVIEW_RESOLUTION_MAX, text, sizeof(text));
        highLabel = text;
        GetScrollRange(GetDlgItem(d, IDC_PREVIEW_RESOLUTION_BAR), SB_CTL, &barMin, &barMax);
        SetDlgItemTextA(d, IDC_PREVIEW_RESOLUTION, "60");
        Scroll(d, IDC_PREVIEW_RESOLUTION_BAR, SB_LINERIGHT);
        previewLine = Edit(d, IDC_PREVIEW_RESOLUTION);
        Scroll(d, IDC_PREVIEW_RESOLUTION_BAR, SB_PAGERIGHT);
        previewPage = Bar(d, IDC_PREVIEW_RESOLUTION_BAR);
        SetDlgItemTextA(d, IDC_PREVIEW_RESOLUTION, "900");
        previewOutside = Bar(d, IDC_PREVIEW_RESOLUTION_BAR);
        RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testsupport::ShotRules bar;  // the edit's number and its scroll bar
        bar.shown = {IDC_PREVIEW_RESOLUTION, IDC_PREVIEW_RESOLUTION_BAR};
        Screenshot(d, "scanpanel_preview_resolution.bmp", bar);
        Click(GetDlgItem(d, IDC_PREVIEW_RESOLUTION_RESET));
        previewReset = Bar(d, IDC_PREVIEW_RESOLUTION_BAR);
        SetDlgItemTextA(d, IDC_PREVIEW_RESOLUTION, "90");
        Click(GetDlgItem(d, IDOK));
      });
  const int expectTyped[3] = {600, 600, 600}, expectLine[3] = {620, 620, 620}, expectPage[3] = {820, 820, 820};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(typed[i], expectTyped[i]) << i;
    EXPECT_EQ(line[i], expectLine[i]) << i;
    EXPECT_EQ(page[i], expectPage[i]) << i;
  }
  EXPECT_EQ(filtered, 600);
  EXPECT_EQ(outside[0], 820);
  EXPECT_EQ(outside[1], 820);
  int x = 0, y = 0;
  EXPECT_TRUE(custom.GetValues(&x, &y));
  EXPECT_EQ(x, 820);
  EXPECT_EQ(y, 820);
  EXPECT_EQ(previewLine, 80);
  EXPECT_EQ(previewPage, 100);  // page steps are 20 too
  EXPECT_EQ(previewOutside, 100);
  EXPECT_EQ(previewReset, 20);
  EXPECT_EQ(answers.Asked(), std::vector<std::string>{"A value between 20 and 300 is required!"});
  EXPECT_EQ(lowLabel, "20");
  EXPECT_EQ(highLabel, "300");
  EXPECT_EQ(barMin, 20);
  EXPECT_EQ(barMax, 300);
  EXPECT_TRUE(previewOk);
  // The preview shown stays at its resolution; the next preview is asked
  // at the chosen one, which becomes the record's once it arrived.
  EXPECT_EQ(ctx.GetPreviewResolution(), 30);
  ASSERT_EQ(app.Link()->PreparePreviewRequest(0, 0, 0, 0, 0), 1);
  PreviewRequestBlock asked;
  std::memcpy(&asked, ctx.requestBlock.View(), sizeof(asked));
  EXPECT_EQ(+asked.resolution, 90);
  EXPECT_EQ(+asked.width, 765u);  // 8.5 in
  ASSERT_EQ(app.Link()->FinishPreview(), 1);
  EXPECT_EQ(ctx.GetPreviewResolution(), 90);
  EXPECT_EQ(ctx.previewImage.width, 765);
}

// A typed preview resolution outside the range is refused at OK, pressed
// with the Enter key or clicked: the range's message (answered by a click),
// the last good value shown, and the next preview is never asked at a value
// the user did not see. With Enter the dialog stays, and a value in the
// range then closes it. A click moves the focus first: the edit refuses the
// number as it loses it, and the click goes on to close the dialog with the
// value it shows.
TEST_F(MainWindowTest, PreviewResolutionOutsideItsRangeIsRefusedAtOk) {
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  ASSERT_EQ(LoadJobFile(ctx, install_ + kDefaultJobFile, nullptr), 1);  // 30..150 dpi
  for (const std::string how : {"enter", "click"}) {
    bool stayed = false, ok = false;
    std::string typed, shown;
    int bar = 0, chosenWhileOpen = 0;
    ctx.fullPreviewResolution = 30;
    MessageBoxAnswers answers;
    const auto dialog = [] { return FindWindowA(nullptr, "Preview Resolution"); };
    // What the dialog shows once the press was taken in and its message
    // answered; a value in the range then typed and taken with Enter where
    // it stayed.
    const auto afterPress = [&] {
      HWND d = dialog();
      stayed = d != nullptr && IsWindowVisible(d) != FALSE;
      chosenWhileOpen = ctx.fullPreviewResolution;
      if (d == nullptr) return;
      // A dialog ended but not yet gone still holds what it showed.
      shown = ShownText(d, IDC_PREVIEW_RESOLUTION);
      bar = Bar(d, IDC_PREVIEW_RESOLUTION_BAR);
      if (!stayed) return;
      RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      testsupport::ShotRules bar;
      bar.shown = {IDC_PREVIEW_RESOLUTION, IDC_PREVIEW_RESOLUTION_BAR};
      Screenshot(d, "scanpanel_preview_resolution_refused_" + how + ".bmp", bar);
      TypeText(GetDlgItem(d, IDC_PREVIEW_RESOLUTION), "120");
      PressChord(GetDlgItem(d, IDC_PREVIEW_RESOLUTION), {VK_RETURN});
    };
    const auto type = [&] {
      HWND d = dialog();
      if (d == nullptr) return false;
      TypeText(GetDlgItem(d, IDC_PREVIEW_RESOLUTION), "900");
      typed = ShownText(d, IDC_PREVIEW_RESOLUTION);
      return true;
    };
    if (how == "enter") {
      // Enter typed on the keyboard: the dialog's loop takes it in before
      // the next act.
      WithModalActs([&] { ok = parts.RunDialog(PanelDialogKind::kPreviewResolution, nullptr); },
                    {[&] {
                       if (type()) PressChord(GetDlgItem(dialog(), IDC_PREVIEW_RESOLUTION), {VK_RETURN});
                     },
                     afterPress});
    } else {
      WithModal([&] { ok = parts.RunDialog(PanelDialogKind::kPreviewResolution, nullptr); }, [&] {
        if (!type()) return;
        Click(GetDlgItem(dialog(), IDOK));
        afterPress();
      });
    }
    SCOPED_TRACE(how);
    const bool byEnter = how == "enter";
    EXPECT_EQ(typed, "900");
    EXPECT_EQ(answers.Asked(), std::vector<std::string>{"A value between 30 and 150 is required!"});
    EXPECT_EQ(stayed, byEnter);
    EXPECT_EQ(shown, "30");
    EXPECT_EQ(bar, 30);
    EXPECT_EQ(chosenWhileOpen, 30);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ctx.fullPreviewResolution, byEnter ? 120 : 30);
  }
}

// The custom resolution dialog refuses a typed number outside its range at
// OK in the same way: the range's message, the last good value shown in the
// edit, and the dialog stays until a value in the range is given.
TEST_F(MainWindowTest, CustomResolutionOutsideItsRangeIsRefusedAtOk) {
  ASSERT_EQ(LoadJobFile(*App().Context(), install_ + kDefaultJobFile, nullptr), 1);
  CustomResolutionDialog custom;
  custom.SetValues(300, 300, 4800, 30);
  bool stayed = false;
  std::string shownX;
  int barX = 0, x = 0, y = 0;
  MessageBoxAnswers answers;
  bool syncOff = false;
  // Sync clicked off, the number typed and Enter typed on the keyboard
  // (a click on OK would take the focus from the edit first, which refuses
  // the number as it loses it); then a number in the range and OK clicked.
  WithModalActs([&] { custom.DoModal(nullptr); },
                {[&] {
                   HWND d = custom.Handle();
                   Click(GetDlgItem(d, IDC_RESOLUTION_SYNC));
                   syncOff = IsDlgButtonChecked(d, IDC_RESOLUTION_SYNC) == BST_UNCHECKED;
                   TypeText(GetDlgItem(d, IDC_RESOLUTION_X), "9000");
                   PressChord(GetDlgItem(d, IDC_RESOLUTION_X), {VK_RETURN});
                 },
                 [&] {
                   HWND d = custom.Handle();
                   stayed = IsWindowVisible(d) != FALSE;
                   shownX = ShownText(d, IDC_RESOLUTION_X);
                   barX = Bar(d, IDC_RESOLUTION_X_BAR);
                   if (!stayed) return;
                   SetDlgItemTextA(d, IDC_RESOLUTION_X, "600");
                   Click(GetDlgItem(d, IDOK));
                 }});
  EXPECT_TRUE(syncOff);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(answers.Asked(), std::vector<std::string>{"A value between 30 and 4800 is required!"});
  EXPECT_EQ(shownX, "300");
  EXPECT_EQ(barX, 300);
  EXPECT_TRUE(custom.GetValues(&x, &y));
  EXPECT_EQ(x, 600);
  EXPECT_EQ(y, 300);
}

}  // namespace
}  // namespace panel::shell
