// The Common Job Settings page in this process: its lists and edits follow
// source, type and printer changes, grey resolutions cannot be chosen, the
// slider makes every job Custom; descreen and output size chosen by keys,
// "Custom" leaving the list when it drops, Linkage, codes 88 and 93 and the
// 48-bit question answered in its window; screenshots of each state.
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
#include "scanner/panel/shell/classic_container.h"
#include "scanner/panel/shell/job_settings_page.h"
#include "scanner/panel/shell/panel_layouts.h"
#include "scanner/panel/tests/main_window_fixture.h"
#include "scanner/panel/tests/test_preview.h"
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
// An entry of the page's list `id` picked with the mouse.
void Choose(HWND page, int id, int index) { PickFromList(GetDlgItem(page, id), index); }
bool Sent(const Host& host, WPARAM code) {
  for (const auto& u : host.up)
    if (u.first == code) return true;
  return false;
}

// Keys as the user presses them on a control, given the focus by Tab.
void Key(HWND page, int id, WPARAM key) {
  KeyOn(GetDlgItem(page, id), key);
  Pump();
}

// The page in a frame over two colour jobs at 300 dpi: job 0's area 2 x 1
// inches, job 1's 4 x 6; inches; the film unit present.
class JobSettingsPageTest : public MainWindowTest {
 protected:
  ScanContext& Jobs() {
    App();
    PanelLaunchInfo launch = panelgen::DefaultLaunch();
    launch.device.filmUnit = 2;
    ScanContext& ctx = *app_->Context();
    EXPECT_TRUE(ctx.LoadDeviceInfo(&launch));
    EXPECT_EQ(LoadJobFile(ctx, install_ + kDefaultJobFile, nullptr), 1);
    ctx.SetPreviewResolution(30);
    ctx.previewImage.width = static_cast<std::int32_t>(ctx.GetBedWidth() * 30);
    ctx.previewImage.height = static_cast<std::int32_t>(ctx.GetBedHeight() * 30);
    const double whole[5] = {0, 0, ctx.GetBedWidth(), ctx.GetBedHeight(), 0};
    std::copy(whole, whole + 5, ctx.previewArea);
    CommonInfoRecord common;
    std::uint8_t flag = 0;
    ctx.GetCommonInfo(&common, &flag);
    common.unit = 1;
    common.sourceType = kSourceReflective;
    ctx.SetCommonInfo(common, flag);
    ctx.SetJobImageType(1, -1, 1);
    ctx.SetJobDepth(1, -1, 1);
    ctx.SetJobResolution(300 | 300u << 16, -1, 1);
    ctx.SetCurrentJob(0);
    EXPECT_EQ(SetJobArea(ctx, 1, 1, 3, 2, 0, -1), 1);
    EXPECT_EQ(ctx.AppendJob(ctx.Job(0)), 1);
    ctx.SetCurrentJob(1);
    EXPECT_EQ(SetJobArea(ctx, 1, 1, 5, 7, 0, -1), 1);
    ctx.SetCurrentJob(0);
    return ctx;
  }
  HWND Open() {
    frame_ = CreateWindowExA(0, "STATIC", "Common Job Settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 360,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    host_.SubclassWindow(frame_);
    UseMainWindowScaling();
    EXPECT_TRUE(page_.Create(frame_));
    FitFrame(frame_, page_.Handle());
    ShowWindow(page_.Handle(), SW_SHOW);
    Pump();
    return page_.Handle();
  }
  void TearDown() override {
    if (page_.Handle()) page_.EndDialog(IDCANCEL);
    if (frame_) DestroyWindow(frame_);
    MainWindowTest::TearDown();
  }
  HWND frame_ = nullptr;
  Host host_;
  CJobSettingsPage page_;
};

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

std::string Shown(HWND page, int id) {
  char text[64] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

// Descreen and output size chosen from the keyboard, each job taking its
// own scale; "Custom" leaves the list when it drops unless it is chosen.
TEST_F(JobSettingsPageTest, DescreenAndOutputSizeChosenByKeys) {
  ScanContext& ctx = Jobs();
  const HWND p = Open();
  // key pressed on the descreen list, entry shown, every job's screen
  const struct {
    WPARAM key;
    int entry, screen;
  } screens[] = {{VK_DOWN, 1, 85}, {VK_DOWN, 2, 175}, {VK_END, 3, 200}, {VK_UP, 2, 175}, {VK_HOME, 0, 0}};
  for (const auto& s : screens) {
    SCOPED_TRACE(s.entry);
    Key(p, IDC_JOB_DESCREEN, s.key);
    EXPECT_EQ(Selected(p, IDC_JOB_DESCREEN), s.entry);
    for (int i = 0; i < ctx.GetJobCount(); ++i) EXPECT_EQ(ctx.GetJobDescreen(i), s.screen) << "job " << i;
  }

  // key on the output size list, entry shown, scale of job 0 (2 x 1
  // inches) and job 1 (4 x 6), the scale text
  const struct {
    WPARAM key;
    int entry;
    float scales[2];
    const char* percent;
  } sizes[] = {
      {VK_DOWN, 1, {4.25f, 1.83f}, "425%"},   // Letter: 8.5 x 10.98
      {VK_DOWN, 2, {4.134f, 1.949f}, "413%"},  // A4: 8.268 x 11.693
      {VK_END, 7, {1.7715f, 0.36083f}, "177%"},  // a business card, 3.543 x 2.165
      {VK_HOME, 0, {1, 1}, "100%"},
  };
  for (const auto& z : sizes) {
    SCOPED_TRACE(z.entry);
    host_.up.clear();
    Key(p, IDC_JOB_OUTPUT_SIZE, z.key);
    EXPECT_EQ(Selected(p, IDC_JOB_OUTPUT_SIZE), z.entry);
    for (int i = 0; i < ctx.GetJobCount(); ++i) {
      float sx, sy;
      int choice;
      ctx.GetJobOutputSize(i, &sx, &sy, &choice);
      EXPECT_EQ(choice, z.entry) << "job " << i;
      EXPECT_NEAR(sx, z.scales[i], 1e-3) << "job " << i;
      EXPECT_EQ(sx, sy) << "job " << i;
    }
    EXPECT_EQ(Shown(p, IDC_JOB_SCALE_TEXT), z.percent);
    EXPECT_TRUE(Sent(host_, 53));
  }

  // The slider's right end: Custom at 800 % for every job, kept while the
  // list drops with Custom chosen.
  Key(p, IDC_JOB_SCALE, VK_END);
  EXPECT_EQ(Count(p, IDC_JOB_OUTPUT_SIZE), 9);
  EXPECT_EQ(Selected(p, IDC_JOB_OUTPUT_SIZE), kOutputSizeCustom);
  EXPECT_EQ(Shown(p, IDC_JOB_SCALE_TEXT), "800%");
  Key(p, IDC_JOB_OUTPUT_SIZE, VK_F4);
  EXPECT_EQ(Count(p, IDC_JOB_OUTPUT_SIZE), 9);
  testsupport::ShotRules dropped;  // the list dropped over the size and scale
  dropped.shown = {IDC_JOB_OUTPUT_SIZE, IDC_JOB_DESCREEN, IDC_JOB_RESOLUTION};
  Screenshot(frame_, "scanpanel_job_page_sizes.bmp", dropped);
  Key(p, IDC_JOB_OUTPUT_SIZE, VK_F4);
  // A4 chosen: Custom stays in the closed list until it drops again.
  Key(p, IDC_JOB_OUTPUT_SIZE, VK_HOME);
  Key(p, IDC_JOB_OUTPUT_SIZE, VK_DOWN);
  Key(p, IDC_JOB_OUTPUT_SIZE, VK_DOWN);
  EXPECT_EQ(Selected(p, IDC_JOB_OUTPUT_SIZE), 2);
  for (int i = 0; i < ctx.GetJobCount(); ++i) {
    float sx, sy;
    int choice;
    ctx.GetJobOutputSize(i, &sx, &sy, &choice);
    EXPECT_EQ(choice, 2) << "job " << i;
    EXPECT_NEAR(sx, i == 0 ? 4.134f : 1.949f, 1e-3) << "job " << i;
  }
  Key(p, IDC_JOB_OUTPUT_SIZE, VK_F4);
  EXPECT_EQ(Count(p, IDC_JOB_OUTPUT_SIZE), 8);
  EXPECT_EQ(Selected(p, IDC_JOB_OUTPUT_SIZE), 2);
  Key(p, IDC_JOB_OUTPUT_SIZE, VK_F4);
  // The closed list's last entry now is the business card, not Custom.
  Key(p, IDC_JOB_OUTPUT_SIZE, VK_END);
  EXPECT_EQ(Selected(p, IDC_JOB_OUTPUT_SIZE), 7);
  Screenshot(frame_, "scanpanel_job_page_sized.bmp", PageRules());
}

// Linkage, codes 88 and 93, and the 48-bit and 16-bit questions answered
// in their own windows.
TEST_F(JobSettingsPageTest, LinkageCodesAndTheDepthQuestion) {
  ScanContext& ctx = Jobs();
  const HWND p = Open();
  // Linkage by mouse: a typed width then carries the height with it.
  Click(GetDlgItem(p, IDC_JOB_LINKAGE));
  EXPECT_EQ(IsDlgButtonChecked(p, IDC_JOB_LINKAGE), BST_CHECKED);
  EXPECT_EQ(ctx.linkage, 1);
  // linkage clicked first, typed width, width and height after (inches)
  const struct {
    bool click;
    const char* typed;
    double width, height;
  } typed[] = {{false, "4", 4, 2}, {true, "3", 3, 2}, {true, "1.5", 1.5, 1}};
  for (const auto& t : typed) {
    SCOPED_TRACE(t.typed);
    if (t.click) Click(GetDlgItem(p, IDC_JOB_LINKAGE));
    TypeText(GetDlgItem(p, IDC_JOB_WIDTH), t.typed);
    Pump();
    double rect[5];
    ASSERT_EQ(GetJobOutputRectRaw(ctx, rect, -1), 1);
    EXPECT_NEAR(rect[2] - rect[0], t.width, 1e-4);
    EXPECT_NEAR(rect[3] - rect[1], t.height, 1e-4);
    EXPECT_NEAR(std::stod(Shown(p, IDC_JOB_HEIGHT)), t.height, 1e-4);
    EXPECT_EQ(ctx.linkage, IsDlgButtonChecked(p, IDC_JOB_LINKAGE) == BST_CHECKED ? 1 : 0);
  }
  // Editing keys on the width (linkage still on), from "1.5": key, the character it types, Ctrl held, what the clipboard
  // holds (for Ctrl+V), the text shown after and the job's width then
  // (inches). Undo takes back what Backspace took; a letter taken out of a
  // paste leaves the rest of it.
  const struct {
    WPARAM key;
    char typed;
    bool ctrl;
    const char* clipboard;
    const char* shown;
    double width;
  } keys[] = {
      {VK_END, 0, false, nullptr, "1.5", 1.5},   {VK_BACK, 8, false, nullptr, "1.", 1},
      {'Z', 26, true, nullptr, "1.5", 1.5},      {VK_HOME, 0, false, nullptr, "1.5", 1.5},
      {VK_DELETE, 0, false, nullptr, ".5", 0.5}, {'V', 22, true, "2a", "2.5", 2.5},
      {VK_END, 0, false, nullptr, "2.5", 2.5},   {'V', 22, true, "25", "2.525", 2.525},
  };
  HWND width = GetDlgItem(p, IDC_JOB_WIDTH);
  Click(width);
  for (const auto& k : keys) {
    SCOPED_TRACE(std::string(k.shown) + " after key " + std::to_string(k.key));
    if (k.clipboard) {
      ASSERT_TRUE(CopyText(frame_, k.clipboard));
    }
    PressKey(width, k.key, k.typed, k.ctrl);
    Pump();
    EXPECT_EQ(Shown(p, IDC_JOB_WIDTH), k.shown);
    double rect[5];
    ASSERT_EQ(GetJobOutputRectRaw(ctx, rect, -1), 1);
    EXPECT_NEAR(rect[2] - rect[0], k.width, 1e-4);
  }
  SetFocus(frame_);

  // 88: the source list follows "ask before a preview" with the film unit.
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  for (bool ask : {true, false}) {
    ctx.GetCommonInfo(&common, &flag);
    common.optionFlags = ask ? common.optionFlags | 0x20 : common.optionFlags & ~0x20u;
    ctx.SetCommonInfo(common, flag);
    SendMessageA(p, kCodeDown, 88, 0);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(p, IDC_JOB_SOURCE)), !ask) << ask;
  }
  // 93 (the occasion changed): the lists built again, the resolution list
  // closed to a wallpaper and the output size read from the job.
  ctx.SetJobOutputSize(2.5f, 2.5f, kOutputSizeCustom, -1, 1);
  for (int occasion : {kOccasionWallpaper, 0}) {
    ctx.GetCommonInfo(&common, &flag);
    common.occasion = static_cast<std::uint16_t>(occasion);
    ctx.SetCommonInfo(common, flag);
    SendMessageA(p, kCodeDown, 93, 0);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(p, IDC_JOB_RESOLUTION)), occasion != kOccasionWallpaper) << occasion;
    EXPECT_EQ(Count(p, IDC_JOB_OUTPUT_SIZE), 9);
    EXPECT_EQ(Selected(p, IDC_JOB_OUTPUT_SIZE), kOutputSizeCustom);
    EXPECT_EQ(Shown(p, IDC_JOB_SCALE_TEXT), "250%");
  }

  // The depth question: key on the image type list, the question's
  // caption, the answer, then the entry shown and every job's type and
  // depth.
  const struct {
    WPARAM key;
    const char* caption;
    int answer, entry, type, depth;
    const char* shot;
  } asks[] = {
      {VK_END, "16 bits mode", IDCANCEL, 0, 1, 1, nullptr},
      {VK_END, "16 bits mode", IDOK, 4, 2, 4, "scanpanel_job_page_16bits.bmp"},
      {VK_UP, "48 bits mode", IDOK, 3, 1, 4, "scanpanel_job_page_48bits.bmp"},
      {VK_UP, nullptr, 0, 2, 4, 1, nullptr},  // black and white asks nothing
      {VK_DOWN, "48 bits mode", IDCANCEL, 2, 4, 1, nullptr},
  };
  for (const auto& a : asks) {
    SCOPED_TRACE(a.entry);
    std::string caption = "(none)";
    if (a.caption == nullptr) {
      Key(p, IDC_JOB_IMAGE_TYPE, a.key);
    } else {
      WithModal([&] { Key(p, IDC_JOB_IMAGE_TYPE, a.key); },
                [&] {
                  HWND dialog = GetActiveWindow();
                  if (dialog == nullptr || dialog == frame_) return;
                  char text[64] = "";
                  GetWindowTextA(dialog, text, sizeof text);
                  caption = text;
                  testsupport::ShotRules rules;
                  rules.shown = {IDC_48BITS_TEXT, IDC_48BITS_APPLICATIONS, IDOK, IDCANCEL};
                  if (a.shot) Screenshot(dialog, a.shot, rules);
                  Click(GetDlgItem(dialog, a.answer));
                });
    }
    Pump();
    EXPECT_EQ(caption, a.caption ? a.caption : "(none)");
    EXPECT_EQ(Selected(p, IDC_JOB_IMAGE_TYPE), a.entry);
    for (int i = 0; i < ctx.GetJobCount(); ++i) {
      EXPECT_EQ(ctx.GetJobImageType(i), a.type) << "job " << i;
      EXPECT_EQ(ctx.GetJobDepth(i), a.depth) << "job " << i;
    }
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(p, IDC_JOB_DESCREEN)), a.type != 4);
  }
}

// Resolutions picked from the job page's list in the main window, by mouse
// and by keys: the list shows each, every job takes it, the status bar's
// total size follows, and the scan request (the Scan button clicked)
// carries it for every job. Then a custom resolution whose x and y differ
// stands a turned frame upright (such a job cannot be turned), and stays in
// the list to be picked again after a preset.
TEST_F(MainWindowTest, ResolutionsPickedFromTheListReachTheScanRequest) {
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  // mouse (an entry clicked in the dropped list) or key, entry shown, dpi
  const struct {
    bool mouse;
    int entry;
    WPARAM key;
    std::uint32_t dpi;
  } picks[] = {{true, 2, 0, 150},      {true, 6, 0, 1200},    {false, 5, VK_UP, 600},
               {false, 0, VK_HOME, 75}, {false, 1, VK_DOWN, 100}, {true, 7, 0, 2400}};
  std::vector<std::string> faults;
  double standing[5] = {};
  std::uint32_t customAgain[2] = {};
  std::string customShown;
  HWND page = nullptr;
  Run(w, {[&] {
            auto* container = dynamic_cast<CClassicTabDlg*>(w.ActivePage());
            ASSERT_NE(container, nullptr);
            page = container->Page(ClassicPage::kJobSettings)->Handle();
            // Two jobs, so that each pick is seen to reach both.
            ctx.SetPreviewResolution(30);
            panel_test::SetPreview(ctx, 255, 350, [](std::int32_t, std::int32_t, std::uint8_t* p) { p[0] = p[1] = p[2] = 90; });
            ASSERT_EQ(SetJobArea(ctx, 1, 1, 3, 4, 0, -1), 1);
            ASSERT_EQ(ctx.AppendJob(ctx.Job(0)), 1);
            SendMessageA(w.Handle(), kCodeDown, 20, 0);
            SendMessageA(w.Handle(), kCodeDown, 48, 0);
            HWND list = GetDlgItem(page, IDC_JOB_RESOLUTION);
            for (const auto& p : picks) {
              const std::string row = std::to_string(p.dpi) + (p.mouse ? " by mouse" : " by key");
              if (p.mouse) {
                PickFromList(list, p.entry);
              } else {
                KeyOn(list, p.key);
              }
              Pump();
              char shown[32] = {};
              GetWindowTextA(list, shown, sizeof(shown));
              if (Selected(page, IDC_JOB_RESOLUTION) != p.entry || shown != std::to_string(p.dpi) + " dpi")
                faults.push_back(row + ": the list shows \"" + std::string(shown) + "\"");
              for (int i = 0; i < ctx.GetJobCount(); ++i)
                if (ctx.GetJobResolution(i) != (p.dpi | p.dpi << 16))
                  faults.push_back(row + ": job " + std::to_string(i) + " has " +
                                   std::to_string(ctx.GetJobResolution(i) & 0xFFFF));
              std::int64_t bytes = 0;
              for (int i = 0; i < ctx.GetJobCount(); ++i) bytes += ctx.GetJobOutputBytes(i);
              if (w.StatusBar().PaneText(4) != " " + FormatByteSize(bytes))
                faults.push_back(row + ": the total size shows " + w.StatusBar().PaneText(4));
              Click(GetDlgItem(w.Handle(), kButtonScan));
              if (RequestedResolutions(ctx) != std::vector<std::uint32_t>(2, p.dpi | p.dpi << 16))
                faults.push_back(row + ": not in the scan request");
            }
            Screenshot(w.Handle(), "scanpanel_job_resolution_picked.bmp", MainWindowRules(w.Handle()));
          },
          [&] {
            // The current job turned, then 300 x 600 dpi chosen as Custom.
            ASSERT_EQ(SetJobArea(ctx, 1, 1, 3, 4, 0.3, -1), 1);
            SendMessageA(w.Handle(), kCodeDown, 48, 0);
            HWND list = GetDlgItem(page, IDC_JOB_RESOLUTION);
            WithModal([&] { PickFromList(list, kCustomResolutionEntry); },
                      [&] {
                        HWND custom = GetActiveWindow();
                        Click(GetDlgItem(custom, IDC_RESOLUTION_SYNC));
                        TypeText(GetDlgItem(custom, IDC_RESOLUTION_X), "300");
                        TypeText(GetDlgItem(custom, IDC_RESOLUTION_Y), "600");
                        Click(GetDlgItem(custom, IDOK));
                      });
            Pump();
            char shown[32] = {};
            GetWindowTextA(list, shown, sizeof(shown));
            customShown = shown;
            GetJobOutputRectRaw(ctx, standing, -1);
            // 300 dpi, then the custom entry the list keeps below the presets.
            PickFromList(list, 4);
            customAgain[0] = ctx.GetJobResolution(-1);
            PickFromList(list, kCustomResolutionEntry + 1);
            customAgain[1] = ctx.GetJobResolution(-1);
            Click(GetDlgItem(w.Handle(), kButtonScan));
            Screenshot(w.Handle(), "scanpanel_job_resolution_custom.bmp", MainWindowRules(w.Handle()));
          }});
  EXPECT_EQ(faults, std::vector<std::string>());
  EXPECT_EQ(customShown, "300*600 dpi");
  EXPECT_EQ(customAgain[0], 300u | 300u << 16);
  EXPECT_EQ(customAgain[1], 300u | 600u << 16);
  EXPECT_EQ(standing[4], 0);
  EXPECT_NEAR(standing[0], 1, 1e-9);
  EXPECT_NEAR(standing[3], 4, 1e-9);
  EXPECT_EQ(RequestedResolutions(ctx), std::vector<std::uint32_t>(2, 300u | 600u << 16));
}

}  // namespace
}  // namespace panel::shell
