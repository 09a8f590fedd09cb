// The Common Job Settings page in this process: its lists and edits follow
// source, type and printer changes, grey resolutions cannot be chosen, the
// slider makes every job Custom; screenshots of each state.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/job_settings_page.h"
#include "scanner/panel/tests/main_window_fixture.h"
#include "scanner/panel/tests/window_looks.h"
#include "tools/panelgen/panelgen.h"

namespace panel::shell {
namespace {

// What every picture of the page must show: the output size's width and
// height and the scale bar.
testsupport::ShotRules PageRules() {
  testsupport::ShotRules rules;
  rules.shown = {IDC_JOB_WIDTH, IDC_JOB_HEIGHT, IDC_JOB_SCALE};
  return rules;
}

// The page's parent: records what the page sends up.
class Host : public qui::Window {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> up;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kCodeUp) {
      up.emplace_back(wParam, lParam);
      return 1;
    }
    return qui::Window::WindowProc(message, wParam, lParam);
  }
};

void Pump() {
  MSG msg;
  for (int i = 0; i < 50 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

int Count(HWND page, int id) { return static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCOUNT, 0, 0)); }
int Selected(HWND page, int id) { return static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0)); }
void Choose(HWND page, int id, int index) {
  SendDlgItemMessageA(page, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}
bool Sent(const Host& host, WPARAM code) {
  for (const auto& u : host.up)
    if (u.first == code) return true;
  return false;
}

class JobSettingsPageTest : public MainWindowTest {};

TEST_F(JobSettingsPageTest, ListsAndEditsFollowTheChanges) {
  App();
  PanelLaunchInfo launch = panelgen::DefaultLaunch();
  launch.device.filmUnit = 2;
  ScanContext& ctx = *app_->Context();
  ASSERT_TRUE(ctx.LoadDeviceInfo(&launch));
  ASSERT_EQ(LoadJobFile(ctx, install_ + kDefaultJobFile, nullptr), 1);
  // A whole-bed preview at 30 dpi (no pixels needed) so areas can be set.
  ctx.SetPreviewResolution(30);
  ctx.previewImage.width = static_cast<std::int32_t>(ctx.GetBedWidth() * 30);
  ctx.previewImage.height = static_cast<std::int32_t>(ctx.GetBedHeight() * 30);
  const double whole[5] = {0, 0, ctx.GetBedWidth(), ctx.GetBedHeight(), 0};
  std::copy(whole, whole + 5, ctx.previewArea);
  ASSERT_EQ(SetJobArea(ctx, 1, 1, 3, 2, 0, -1), 1);
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  ctx.GetCommonInfo(&common, &flag);
  common.unit = 1;
  common.sourceType = kSourceReflective;
  ctx.SetCommonInfo(common, flag);
  ctx.SetJobImageType(1, -1, 1);
  ctx.SetJobDepth(1, -1, 1);
  ctx.SetJobResolution(300 | 300u << 16, -1, 1);

  HWND frame = CreateWindowExA(0, "STATIC", "Common Job Settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 360,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  Host host;
  host.SubclassWindow(frame);
  CJobSettingsPage page;
  UseMainWindowScaling();
  ASSERT_TRUE(page.Create(frame));
  FitFrame(frame, page.Handle());
  HWND p = page.Handle();
  ShowWindow(p, SW_SHOW);
  Pump();

  EXPECT_EQ(Count(p, IDC_JOB_SOURCE), 3);  // the film unit adds two sources
  EXPECT_EQ(Count(p, IDC_JOB_IMAGE_TYPE), 5);
  EXPECT_EQ(Count(p, IDC_JOB_RESOLUTION), 12);
  EXPECT_EQ(Selected(p, IDC_JOB_RESOLUTION), 4);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, IDC_JOB_DESCREEN)));
  char text[64];
  GetDlgItemTextA(p, IDC_JOB_WIDTH, text, sizeof(text));
  EXPECT_STREQ(text, "2.0000");
  GetDlgItemTextA(p, IDC_JOB_UNIT, text, sizeof(text));
  EXPECT_STREQ(text, "Inch");
  EXPECT_EQ(TextsCut(p), std::vector<std::string>());
  // Each row's picture shows: an icon of its own, drawn beside its row.
  ShotPicture shot;
  ASSERT_TRUE(ReadShot(Screenshot(frame, "scanpanel_job_page.bmp", PageRules()), &shot));
  RECT frameRect;
  GetWindowRect(frame, &frameRect);
  for (int id : {IDC_JOB_SOURCE_ICON, IDC_JOB_IMAGE_TYPE_ICON, IDC_JOB_RESOLUTION_ICON, IDC_JOB_DESCREEN_ICON,
                 IDC_JOB_OUTPUT_SIZE_ICON, IDC_JOB_SCALE_ICON, IDC_JOB_SIZE_ICON, IDC_JOB_LINKAGE_ICON}) {
    HWND picture = GetDlgItem(p, id);
    EXPECT_NE(SendMessageA(picture, STM_GETICON, 0, 0), 0) << id;
    RECT r;
    GetWindowRect(picture, &r);
    int ink = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) ink += shot.At(x - frameRect.left, y - frameRect.top) != RGB(173, 207, 247);
    EXPECT_GT(ink, 20) << id;
  }

  // Black and white greys descreen; the jobs keep their type change.
  Choose(p, IDC_JOB_IMAGE_TYPE, 2);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, IDC_JOB_DESCREEN)));
  EXPECT_EQ(Selected(p, IDC_JOB_DESCREEN), 0);
  EXPECT_EQ(ctx.GetJobImageType(-1), 4);
  EXPECT_TRUE(Sent(host, 51));
  Pump();
  Screenshot(frame, "scanpanel_job_page_bw.bmp", PageRules());

  // Transparency: descreen stays grey; the unit turns to millimetres.
  Choose(p, IDC_JOB_IMAGE_TYPE, 0);
  Choose(p, IDC_JOB_SOURCE, 1);
  EXPECT_EQ(ctx.SourceType(), kSourceTransparency);
  EXPECT_TRUE(Sent(host, 50));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, IDC_JOB_DESCREEN)));
  ctx.GetCommonInfo(&common, &flag);
  common.unit = 2;
  ctx.SetCommonInfo(common, flag);
  SendMessageA(p, kCodeDown, 48, 0);
  SendMessageA(p, kCodeDown, 54, 0);
  GetDlgItemTextA(p, IDC_JOB_UNIT, text, sizeof(text));
  EXPECT_STREQ(text, "mm");
  Pump();
  Screenshot(frame, "scanpanel_job_page_film.bmp", PageRules());

  // Back to reflective; a 600-dpi printer greys 1200 and up and moves 1200 down.
  Choose(p, IDC_JOB_SOURCE, 0);
  ctx.SetJobTarget(kTargetPrinterJob, -1, 1);
  ctx.SetJobResolution(1200 | 1200u << 16, -1, 1);
  SendMessageA(p, kCodeDown, 48, 0);
  SendMessageA(p, kCodeDown, 92, 600);
  for (int i = 0; i < ctx.GetJobCount(); ++i) EXPECT_EQ(ctx.GetJobResolution(i), 600u | 600u << 16) << i;
  EXPECT_EQ(Selected(p, IDC_JOB_RESOLUTION), 5);
  EXPECT_FALSE(page.ResolutionList().IsItemEnabled(8));
  Choose(p, IDC_JOB_RESOLUTION, 8);  // a grey preset chosen goes back
  EXPECT_EQ(Selected(p, IDC_JOB_RESOLUTION), 5);
  EXPECT_EQ(ctx.GetJobResolution(-1), 600u | 600u << 16);
  SendDlgItemMessageA(p, IDC_JOB_RESOLUTION, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  // The list dropped over the size and scale.
  testsupport::ShotRules dropped;
  dropped.shown = {IDC_JOB_RESOLUTION};
  Screenshot(frame, "scanpanel_job_page_printer.bmp", dropped);
  SendDlgItemMessageA(p, IDC_JOB_RESOLUTION, CB_SHOWDROPDOWN, FALSE, 0);

  // The slider turns every job's output size into Custom.
  SendMessageA(p, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 150), reinterpret_cast<LPARAM>(GetDlgItem(p, IDC_JOB_SCALE)));
  for (int i = 0; i < ctx.GetJobCount(); ++i) {
    float sx, sy;
    int choice;
    ctx.GetJobOutputSize(i, &sx, &sy, &choice);
    EXPECT_EQ(choice, kOutputSizeCustom) << i;
    EXPECT_FLOAT_EQ(sx, 1.5f) << i;
  }
  GetDlgItemTextA(p, IDC_JOB_SCALE_TEXT, text, sizeof(text));
  EXPECT_STREQ(text, "150%");
  EXPECT_EQ(Count(p, IDC_JOB_OUTPUT_SIZE), 9);

  // A typed width (millimetres) goes into the active job's area.
  SetDlgItemTextA(p, IDC_JOB_WIDTH, "63.5");
  double rect[5];
  ASSERT_EQ(GetJobOutputRectRaw(ctx, rect, -1), 1);
  EXPECT_NEAR(rect[2] - rect[0], 2.5, 1e-4);
  EXPECT_TRUE(Sent(host, 56));

  page.EndDialog(IDCANCEL);
  DestroyWindow(frame);
}

}  // namespace
}  // namespace panel::shell
