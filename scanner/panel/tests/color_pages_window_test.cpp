// The colour adjustment container and its six pages in this process with
// the shipped libraries: tabs by image type, each page's change code up to
// the parent, Reset All's single code, .mca files saved and loaded (and a
// bad one refused), Auto, bar clicks, the balance range and a curve drag's
// throttle.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/panel/core/color_config.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/color_drawing.h"
#include "scanner/panel/shell/ole_stream_files.h"
#include "scanner/panel/tests/color_pages_fixture.h"

namespace panel::shell {
namespace {

TEST_F(ColorPagesTest, TabsFollowTheImageTypeAndEveryPageReportsItsChange) {
  ScanContext& ctx = Jobs();
  Open();
  EXPECT_EQ(Tabs(), 5);
  EXPECT_TRUE(IsWindowVisible(PageOf(kPageBrightContrast)));
  Screenshot(frame_, "scanpanel_color_adjust.bmp", PageRules());

  struct Change {
    int page, edit;
    const char* text;
    WPARAM code;
  } changes[] = {
      // page, edit, typed text, code that comes up
      {kPageBrightContrast, IDC_BC_BRIGHTNESS, "20", 43}, {kPageBalance, IDC_BALANCE_CYAN_RED, "-30", 45},
      {kPageLevel, IDC_LEVEL_INPUT_BLACK, "12", 41},      {kPageHsl, IDC_HSL_HUE, "120", 44},
      {kPageThreshold, IDC_THRESHOLD, "90", 46},
  };
  for (const Change& c : changes) {
    host_.up.clear();
    Type(c.page, c.edit, c.text);
    EXPECT_EQ(host_.Count(c.code), 1) << c.text;
  }
  for (int i = 0; i < ctx.GetJobCount(); ++i) {
    double b, k, hue, l, s;
    ctx.GetJobBrightContrast(i, &b, &k);
    ctx.GetJobHsl(i, &hue, &l, &s);
    ToneBalanceRecord balance[3];
    ctx.GetJobBalance(i, balance);
    EXPECT_EQ(b, 20) << i;
    EXPECT_NEAR(HueToDegrees(hue), 120, 1e-6) << i;
    EXPECT_EQ(int{balance[0].midtone}, -30) << i;
    EXPECT_EQ(ctx.GetJobThreshold(i), 90) << i;
  }
  // 359 is kept; a refused value never reaches the jobs: the edit goes back
  // to the value it was set up with (the last refresh), which is stored.
  Type(kPageHsl, IDC_HSL_HUE, "359");
  double hue, l, s;
  ctx.GetJobHsl(1, &hue, &l, &s);
  EXPECT_NEAR(HueToDegrees(hue), 359, 1e-6);
  char text[16];
  struct Refusal {
    int page, edit;
    const char* typed;
    const char* shown;
  } refusals[] = {
      // page, edit, typed, shown after
      {kPageHsl, IDC_HSL_HUE, "360", "0"},
      {kPageThreshold, IDC_THRESHOLD, "0", "128"},
      {kPageThreshold, IDC_THRESHOLD, "256", "128"},
      {kPageLevel, IDC_LEVEL_INPUT_WHITE, "13", "255"},  // input low is 12: high must be 14 or more
      {kPageLevel, IDC_LEVEL_INPUT_GRAY, "10", "1.00"},
  };
  for (const Refusal& r : refusals) {
    Type(r.page, r.edit, r.typed);
    GetDlgItemTextA(PageOf(r.page), r.edit, text, sizeof text);
    EXPECT_STREQ(text, r.shown) << r.typed;
  }
  ctx.GetJobHsl(1, &hue, &l, &s);
  EXPECT_EQ(hue, 0.0);
  EXPECT_EQ(ctx.GetJobThreshold(1), 128);
  ToneLevelRecord levels[4];
  ctx.GetJobLevels(1, levels);
  EXPECT_EQ(int{levels[3].inputHigh}, 255);
  EXPECT_EQ(levels[3].gamma, 1.0f);
  // Gamma 9.99 is taken and stays after the edit loses the focus.
  SetFocus(GetDlgItem(PageOf(kPageLevel), IDC_LEVEL_INPUT_GRAY));
  Type(kPageLevel, IDC_LEVEL_INPUT_GRAY, "9.99");
  SetFocus(GetDlgItem(PageOf(kPageLevel), IDC_LEVEL_INPUT_BLACK));
  Pump();
  ctx.GetJobLevels(1, levels);
  EXPECT_NEAR(levels[3].gamma, 9.99, 1e-5);
  Type(kPageLevel, IDC_LEVEL_INPUT_GRAY, "1.5");
  ctx.GetJobLevels(1, levels);
  EXPECT_NEAR(levels[3].gamma, 1.5, 1e-6);

  // Reset All on a colour job: everything back, one code (HSL's).
  host_.up.clear();
  Click(GetDlgItem(container_.Handle(), IDC_COLOR_RESET_ALL));
  Pump();
  EXPECT_EQ(host_.up, std::vector<WPARAM>{44});
  for (int id : {IDC_HSL_HUE, IDC_HSL_SATURATION, IDC_HSL_LIGHTNESS}) {
    GetDlgItemTextA(PageOf(kPageHsl), id, text, sizeof text);
    EXPECT_STREQ(text, id == IDC_HSL_LIGHTNESS ? "50" : "0") << id;
  }
  for (int i = 0; i < ctx.GetJobCount(); ++i) {
    double b, k;
    ctx.GetJobBrightContrast(i, &b, &k);
    ctx.GetJobHsl(i, &hue, &l, &s);
    EXPECT_EQ(b, 0) << i;
    EXPECT_EQ(hue, 0.0) << i;
    EXPECT_EQ(l, 0.5) << i;
    EXPECT_EQ(s, 0.0) << i;
  }

  // Gray: BC, Curve, Level; Reset All leaves the balance alone.
  ctx.SetJobBalance(std::vector<ToneBalanceRecord>{{5, 6, 7}, {0, 0, 0}, {0, 0, 0}}.data(), -1, 1);
  ctx.SetJobImageType(kTypeGray, -1, 1);
  SendMessageA(container_.Handle(), kCodeDown, 51, 0);
  EXPECT_EQ(Tabs(), 3);
  EXPECT_EQ(container_.TabPage(1), container_.Page(kPageCurve));
  EXPECT_EQ(container_.TabPage(2), container_.Page(kPageLevel));
  EXPECT_EQ(container_.CurrentTab(), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(PageOf(kPageCurve), IDC_CURVE_RED)));
  host_.up.clear();
  Click(GetDlgItem(container_.Handle(), IDC_COLOR_RESET_ALL));
  Pump();
  EXPECT_EQ(host_.up, std::vector<WPARAM>{41});
  ToneBalanceRecord balance[3];
  ctx.GetJobBalance(1, balance);
  EXPECT_EQ(int{balance[0].highlight}, 7);

  // Black and white: Threshold alone.
  ctx.SetJobImageType(kTypeBlackWhite, -1, 1);
  SendMessageA(container_.Handle(), kCodeDown, 90, 0);
  EXPECT_EQ(Tabs(), 1);
  EXPECT_TRUE(IsWindowVisible(PageOf(kPageThreshold)));
  host_.up.clear();
  Click(GetDlgItem(container_.Handle(), IDC_COLOR_RESET));  // Reset of the current tab
  Pump();
  EXPECT_EQ(host_.up, std::vector<WPARAM>{46});
  EXPECT_EQ(ctx.GetJobThreshold(0), 128);
}

// At the main window's scaling and the panel's font every text of every
// page fits its control, with the widest values the edits take.
TEST_F(ColorPagesTest, EveryTextFitsItsControlAtTheWindowsScaling) {
  ScanContext& ctx = Jobs();
  ctx.SetJobBrightContrast(-100, -100, -1, 1);
  const ToneBalanceRecord most[3] = {{-100, -100, -100}, {-100, -100, -100}, {-100, -100, -100}};
  ctx.SetJobBalance(most, -1, 1);
  ctx.SetJobHsl(DegreesToHue(359), 1.0, 1.0, -1, 1);
  ctx.SetJobThreshold(255, -1, 1);
  Open();
  for (int tab = 0; tab < Tabs(); ++tab) {
    Show(tab);
    EXPECT_EQ(TextsCut(frame_), std::vector<std::string>()) << "tab " << tab;
  }
  // The hint's caption stands clear of the frame line.
  EXPECT_EQ(MissesOnceShown(frame_, "scanpanel_color_widest.bmp", PageRules(),
                            [&](const ShotPicture& shot) {
                              return CaptionsCrossed(shot, frame_, container_.Handle(), RGB(173, 207, 247));
                            }),
            std::vector<std::string>());
  ctx.SetJobImageType(kTypeBlackWhite, -1, 1);
  SendMessageA(container_.Handle(), kCodeDown, 90, 0);
  Redraw(frame_);
  EXPECT_EQ(TextsCut(frame_), std::vector<std::string>()) << "threshold";
}

// The job's area (columns 30..59) is half gray 40, half gray 200.
TEST_F(ColorPagesTest, AutoButtonsDragsAndTheBalanceRange) {
  ScanContext& ctx = Jobs();
  Open();
  host_.up.clear();
  Click(GetDlgItem(PageOf(kPageBrightContrast), IDC_BC_AUTO));
  Pump();
  EXPECT_EQ(host_.up, std::vector<WPARAM>{43});
  for (int i = 0; i < ctx.GetJobCount(); ++i) {
    double b, k;
    ctx.GetJobBrightContrast(i, &b, &k);
    EXPECT_EQ(b, 8) << i;   // 128 - (40 + 200) / 2
    EXPECT_EQ(k, 37) << i;  // (1 - 160 / 255) x 100, truncated
  }
  ClickTab(3);  // colour tabs: BC, Balance, Curve, Level
  host_.up.clear();
  Click(GetDlgItem(PageOf(kPageLevel), IDC_LEVEL_AUTO));
  Pump();
  EXPECT_EQ(host_.up, std::vector<WPARAM>{41});
  ToneLevelRecord levels[4];
  ctx.GetJobLevels(1, levels);
  EXPECT_EQ(int{levels[0].inputLow}, 40);
  EXPECT_EQ(int{levels[0].inputHigh}, 200);
  EXPECT_EQ(int{levels[3].inputLow}, 0);
  EXPECT_EQ(int{levels[3].inputHigh}, 255);

  // Highlight: the jobs' range becomes 2 and the edits show its values.
  ToneBalanceRecord balance[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  ctx.SetJobBalance(balance, -1, 1);
  SendMessageA(PageOf(kPageBalance), kCodeDown, 49, 0);
  ClickTab(1);
  Click(GetDlgItem(PageOf(kPageBalance), IDC_BALANCE_HIGHLIGHT));
  EXPECT_EQ(ctx.GetJobBalanceMode(1), 2);
  char text[16];
  GetDlgItemTextA(PageOf(kPageBalance), IDC_BALANCE_MAGENTA_GREEN, text, sizeof text);
  EXPECT_STREQ(text, "6");

  // Clicks at a bar's ends, margins included: -100 and 100.
  ClickTab(0);
  const HWND bc = PageOf(kPageBrightContrast);
  const RECT bar = ChildRect(bc, IDC_BC_BRIGHTNESS_BAR);
  struct {
    int x;
    double value;
  } clicks[] = {{bar.left - 4, -100}, {bar.right + 4, 100}, {bar.right + 60, 100}};
  for (const auto& c : clicks) {
    ClickAt(bc, {c.x, bar.bottom + 3});
    double b, k;
    ctx.GetJobBrightContrast(1, &b, &k);
    EXPECT_EQ(b, c.value) << c.x;
  }
  // The threshold (black and white jobs, its page alone): left end 1,
  // right end 255 (the histogram lies at the page's left edge: its left
  // end is pressed on its frame).
  ctx.SetJobImageType(kTypeBlackWhite, -1, 1);
  SendMessageA(container_.Handle(), kCodeDown, 90, 0);
  Redraw(frame_);
  const HWND th = PageOf(kPageThreshold);
  const RECT frame = ChildRect(th, IDC_THRESHOLD_HISTOGRAM);
  MouseDown(th, {frame.left + 1, frame.bottom + 2});
  EXPECT_EQ(ctx.GetJobThreshold(1), 1);
  MouseMove(th, {frame.right + 4, frame.bottom + 2});
  EXPECT_EQ(ctx.GetJobThreshold(1), 255);
  MouseUp(th, {frame.right + 4, frame.bottom + 2});
}

TEST_F(ColorPagesTest, ColourSettingsFilesSavedLoadedAndRefused) {
  ScanContext& ctx = Jobs();
  Open();
  ctx.SetJobBrightContrast(-15, 25, -1, 1);
  ctx.SetJobHsl(1.0, 0.25, 0.75, -1, 1);
  const std::string base = data_ + "\\look";
  DeleteFileA((base + ".mca").c_str());
  // Save and Load clicked open the file dialogs: Cancel writes and reads
  // nothing; a name typed and OK saves (".mca" appended) and loads.
  container_.realDialogs = true;
  HWND save = GetDlgItem(container_.Handle(), IDC_COLOR_SAVE), load = GetDlgItem(container_.Handle(), IDC_COLOR_LOAD);
  EXPECT_EQ(WithFileDialog([&] { Click(save); }, base, false), "Save As");
  EXPECT_EQ(GetFileAttributesA((base + ".mca").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(WithFileDialog([&] { Click(save); }, base, true), "Save As");
  OleStreamFiles files;
  std::unique_ptr<StreamFile> file;
  ASSERT_FALSE(Failed(files.Open(base + ".mca", StreamFiles::kRead, &file)));
  std::vector<std::uint8_t> bytes;
  ASSERT_FALSE(Failed(file->ReadStream(kImageConfigStream, 602, &bytes)));
  EXPECT_EQ(bytes.size(), 602u);
  file.reset();

  // Every job takes the file's values; the pages show them; code 48 goes up.
  ctx.SetJobBrightContrast(0, 0, -1, 1);
  ctx.SetJobHsl(0, 0.5, 0, -1, 1);
  host_.up.clear();
  EXPECT_EQ(WithFileDialog([&] { Click(load); }, base + ".mca", false), "Open");
  Pump();
  EXPECT_TRUE(host_.up.empty());
  EXPECT_EQ(WithFileDialog([&] { Click(load); }, base + ".mca", true), "Open");
  container_.realDialogs = false;
  Pump();
  for (int i = 0; i < ctx.GetJobCount(); ++i) {
    double b, k, hue, l, s;
    ctx.GetJobBrightContrast(i, &b, &k);
    ctx.GetJobHsl(i, &hue, &l, &s);
    EXPECT_EQ(b, -15) << i;
    EXPECT_EQ(k, 25) << i;
    EXPECT_EQ(s, 0.75) << i;
  }
  char text[16];
  GetDlgItemTextA(PageOf(kPageBrightContrast), IDC_BC_BRIGHTNESS, text, sizeof text);
  EXPECT_STREQ(text, "-15");
  EXPECT_EQ(host_.Count(48), 1);

  // A stream of 601 bytes: a message, nothing changes.
  bytes.resize(601);
  ASSERT_FALSE(Failed(files.Create(data_ + "\\short.mca", &file)));
  ASSERT_FALSE(Failed(file->WriteStream(kImageConfigStream, bytes.data(), bytes.size())));
  file->Commit();
  file.reset();
  ctx.SetJobBrightContrast(3, 4, -1, 1);
  container_.chosen = data_ + "\\short.mca";
  host_.up.clear();
  {
    MessageBoxAnswers answers;  // OK clicked
    Click(load);
    Pump();
    EXPECT_EQ(answers.Asked(),
              std::vector<std::string>{"This is not a valid color settings file:\n" + data_ + "\\short.mca"});
  }
  double b, k;
  ctx.GetJobBrightContrast(1, &b, &k);
  EXPECT_EQ(b, 3);
  EXPECT_TRUE(host_.up.empty());

  // Saving over an existing file asks first; No keeps the file.
  ctx.SetJobBrightContrast(50, 50, -1, 1);
  container_.chosen = base + ".mca";
  {
    MessageBoxAnswers answers(IDNO);
    Click(save);
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_NE(answers.Asked()[0].find("already exists"), std::string::npos) << answers.Asked()[0];
  }
  ImageConfigRecord record;
  std::string error;
  ASSERT_EQ(ReadImageConfig(files, base + ".mca", &record, &error), ConfigLoad::kLoaded) << error;
  EXPECT_EQ(double{record.brightness}, -15);
}

TEST_F(ColorPagesTest, ACurveDragPostsAtMostOneChangeASecond) {
  Jobs();
  Open();
  Show(1 + 1);  // colour tabs: BC, Balance, Curve
  HWND page = PageOf(kPageCurve);
  const RECT plot = static_cast<CCurvePage*>(container_.Page(kPageCurve))->PlotRect();
  const int cx = (plot.left + plot.right) / 2, cy = (plot.top + plot.bottom) / 2;
  host_.up.clear();
  MouseDown(page, {cx, cy});
  const DWORD start = GetTickCount();
  for (int i = 0; GetTickCount() - start < 2500; ++i) {
    MouseMove(page, {cx + (i % 7) - 3, cy + (i % 5) - 2});
    PumpFor(40);
  }
  const int during = host_.Count(42);
  // A last move and the release with no message handled between them: a
  // timer tick after the loop's last move announces that move, and the
  // release then has nothing new to announce.
  MouseMove(page, {cx + 4, cy + 3});
  MouseUp(page, {cx + 4, cy + 3});
  Pump();
  EXPECT_GE(during, 1);
  EXPECT_LE(during, 3);
  EXPECT_EQ(host_.Count(42), during + 1);  // and once more on release
  ClipCursor(nullptr);
}

}  // namespace
}  // namespace panel::shell
