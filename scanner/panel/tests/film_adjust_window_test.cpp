// The Film Adjust page in a test frame over a code-made negative: the
// scenario list, the two thumbnails read back from the screen before and
// after a choice and Apply, the hint, and the one message when sat121.bin
// is missing, answered by a click.
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/film_adjust_page.h"
#include "scanner/panel/shell/panel_layouts.h"
#include "scanner/panel/tests/color_pages_fixture.h"

namespace panel::shell {
namespace {

// The message boxes answered and, of them, the panel's own about
// sat121.bin.
int MissingTableMessages(const MessageBoxAnswers& answers) {
  const int all = static_cast<int>(answers.Asked().size());
  return answers.Count("The film color table sat121.bin") == all ? all : -1;
}

class FilmAdjustTest : public MainWindowTest {
 protected:
  // Two colour jobs on a negative strip made by code; film colour
  // processing on, so the scenario steers the automatic film level, and
  // the gray balance tables on, which carry the film chain to the jobs.
  ScanContext& Jobs() {
    ScanContext& ctx = *App().Context();
    EXPECT_EQ(LoadJobFile(ctx, install_ + kDefaultJobFile, nullptr), 1);
    EXPECT_TRUE(ctx.OpenImageLibrary());
    EXPECT_TRUE(ctx.OpenToneLibrary());
    EXPECT_EQ(ctx.SetSourceType(kSourceNegative), 1);
    std::uint8_t bytes[kEngineOptionsSent];
    ctx.GetEngineOptions(bytes);
    EngineOptionBlock e;
    std::memcpy(&e, bytes, sizeof e);
    e.filmColorProcessing = 1;
    e.grayBalanceTable = 1;
    ctx.SetEngineOptions(e, bytes[sizeof e]);
    ctx.SetPreviewResolution(30);
    panel_test::SetPreview(ctx, 90, 60, [](std::int32_t x, std::int32_t y, std::uint8_t* p) {
      const int v = 60 + (x * 2 + y) % 150;
      p[0] = static_cast<std::uint8_t>(v * 0.4);
      p[1] = static_cast<std::uint8_t>(v * 0.7);
      p[2] = static_cast<std::uint8_t>(v);
    });
    ctx.SetCurrentJob(0);
    EXPECT_EQ(SetJobArea(ctx, 0.5, 0.2, 1.5, 1.2, 0, 0), 1);
    EXPECT_EQ(ctx.AppendJob(ctx.Job(0)), 1);
    ctx.SetJobImageType(kTypeColor, -1, 1);
    ctx.SetJobOriginalType(1, -1, 1);
    return ctx;
  }
  void Open() {
    frame_ = CreateWindowExA(0, "STATIC", "Film Adjust", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 360, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    host_.SubclassWindow(frame_);
    UseMainWindowScaling();
    ASSERT_TRUE(page_.Create(frame_));
    FitFrame(frame_, page_.Handle());
    ShowWindow(page_.Handle(), SW_SHOW);
    SetForegroundWindow(frame_);
    Redraw(frame_);
  }
  void TearDown() override {
    if (page_.Handle()) page_.EndDialog(IDCANCEL);
    if (frame_) DestroyWindow(frame_);
    MainWindowTest::TearDown();
  }
  // Every 3rd pixel of a thumbnail as painted on the page.
  std::vector<COLORREF> Painted(int which) {
    Redraw(frame_);
    const RECT r = page_.ThumbnailRect(which);
    std::vector<COLORREF> out;
    HDC dc = GetDC(page_.Handle());
    for (int y = r.top; y < r.bottom; y += 3)
      for (int x = r.left; x < r.right; x += 3) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(page_.Handle(), dc);
    return out;
  }
  // A scenario picked from the list with the mouse.
  void Choose(int scenario) {
    PickFromList(GetDlgItem(page_.Handle(), IDC_FILM_SCENARIOS), scenario);
    Pump();
  }
  int JobsHolding(const ScanContext& ctx, int scenario) {
    int n = 0;
    for (int i = 0; i < ctx.GetJobCount(); ++i) n += ctx.GetJobOriginalType(i) == scenario;
    return n;
  }

  HWND frame_ = nullptr;
  Host host_;
  CFilmAdjustPage page_;
};

TEST_F(FilmAdjustTest, ScenarioComparedThenAppliedToEveryJob) {
  ScanContext& ctx = Jobs();
  Open();
  HWND list = GetDlgItem(page_.Handle(), IDC_FILM_SCENARIOS);
  ASSERT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 5);
  const char* names[] = {"Auto", "General", "Snow", "Night View", "Grassland"};
  for (int i = 0; i < 5; ++i) {
    char text[64] = {};
    SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, names[i]);
  }
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 1);

  const std::vector<COLORREF> general = Painted(0);
  EXPECT_EQ(Painted(1), general);
  // The 1 x 1 in area fills the thumbnails' width, black above and below.
  EXPECT_NE(general[general.size() / 2], RGB(0, 0, 0));
  EXPECT_EQ(general.front(), RGB(0, 0, 0));

  Choose(3);  // "Night View"
  const std::vector<COLORREF> night = Painted(1);
  EXPECT_NE(night, general);
  EXPECT_EQ(Painted(0), general);
  EXPECT_EQ(JobsHolding(ctx, 1), 2);
  EXPECT_TRUE(host_.up.empty());
  testsupport::ShotRules thumbnails;  // the page draws the original and its effect in their frames
  thumbnails.drawn = {IDC_FILM_ORIGINAL, IDC_FILM_EFFECT};
  Screenshot(frame_, "scanpanel_film_adjust.bmp", thumbnails);
  EXPECT_EQ(HintsCut(frame_, page_.Handle(), {9218}), std::vector<std::string>());

  Click(GetDlgItem(page_.Handle(), IDC_FILM_APPLY));
  Pump();
  EXPECT_EQ(host_.Count(24), 1);
  EXPECT_EQ(JobsHolding(ctx, 3), 2);
  EXPECT_EQ(Painted(0), night);
  EXPECT_EQ(Painted(1), night);
  // Applying again or choosing the applied scenario changes nothing; a
  // new area (code 47) is drawn under the applied scenario.
  Click(GetDlgItem(page_.Handle(), IDC_FILM_APPLY));
  Choose(3);
  Pump();
  EXPECT_EQ(host_.Count(24), 1);
  ASSERT_EQ(SetJobArea(ctx, 0.5, 0.2, 1.0, 1.2, 0, -1), 1);
  SendMessageA(page_.Handle(), kCodeDown, 47, 0);
  const std::vector<COLORREF> tall = Painted(0);
  EXPECT_EQ(tall.front(), RGB(0, 0, 0));
  EXPECT_NE(tall, night);
  EXPECT_EQ(Painted(1), tall);
  EXPECT_EQ(JobsHolding(ctx, 3), 2);

  SendMessageA(page_.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(page_.Handle()), HTCLIENT);
  char hint[128] = {};
  GetDlgItemTextA(page_.Handle(), IDC_HINT, hint, sizeof hint);
  EXPECT_STREQ(hint, "Select one suitable scenario to adjust your film");
}

TEST_F(FilmAdjustTest, MissingSaturationTableToldOnceOutsidePaint) {
  const std::string table = install_ + "\\sat121.bin", kept = install_ + "\\sat121.kept";
  ASSERT_TRUE(MoveFileExA(table.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING));
  MessageBoxAnswers answers;
  ScanContext& ctx = Jobs();
  Open();
  Choose(2);
  SendMessageA(page_.Handle(), kCodeDown, 47, 0);
  for (int i = 0; i < 3; ++i) Redraw(frame_);
  PumpFor(300);
  EXPECT_EQ(MissingTableMessages(answers), 1);
  // The thumbnails are drawn all the same.
  EXPECT_NE(Painted(1)[Painted(1).size() / 2], RGB(0, 0, 0));
  EXPECT_FALSE(ctx.SaturationNoticePending());
  ASSERT_TRUE(MoveFileExA(kept.c_str(), table.c_str(), MOVEFILE_REPLACE_EXISTING));
}

TEST_F(MainWindowTest, PreviewOfANegativeWithoutSaturationTablePaintsAndTellsOnce) {
  const std::string table = install_ + "\\sat121.bin", kept = install_ + "\\sat121.kept";
  ASSERT_TRUE(MoveFileExA(table.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING));
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  MessageBoxAnswers answers;
  HWND preview = nullptr;
  int toldAfterFirst = -1;
  bool painted = false;
  const auto redraw = [&] {
    for (int i = 0; i < 3; ++i) RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  };
  Run(w, {[&] {
            preview = GetDlgItem(w.Handle(), IDC_PREVIEW);
            ASSERT_NE(preview, nullptr);
            ASSERT_EQ(ctx.SetSourceType(kSourceNegative), 1);
            std::uint8_t bytes[kEngineOptionsSent];
            ctx.GetEngineOptions(bytes);
            EngineOptionBlock e;
            std::memcpy(&e, bytes, sizeof e);
            e.filmColorProcessing = 1;
            ctx.SetEngineOptions(e, bytes[sizeof e]);
            ctx.SetJobImageType(kTypeColor, -1, 1);
            ctx.SetPreviewResolution(30);
            panel_test::SetPreview(ctx, 150, 210, [](std::int32_t x, std::int32_t, std::uint8_t* p) {
              p[0] = 60;
              p[1] = 90;
              p[2] = static_cast<std::uint8_t>(150 + x / 3);
            });
            ASSERT_EQ(SetJobArea(ctx, 0.5, 0.5, 2, 2, 0, -1), 1);
            SendMessageA(preview, kCodeDown, 48, 0);
            redraw();
          },
          [&] {
            toldAfterFirst = MissingTableMessages(answers);
            redraw();
            SendMessageA(preview, kCodeDown, 48, 0);
            redraw();
          },
          [&] {
            HDC dc = GetDC(preview);
            painted = GetPixel(dc, 30, 30) != RGB(0, 0, 0);
            ReleaseDC(preview, dc);
          }});
  ASSERT_TRUE(MoveFileExA(kept.c_str(), table.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(toldAfterFirst, 1);
  EXPECT_EQ(MissingTableMessages(answers), 1);
  EXPECT_TRUE(painted);
}

}  // namespace
}  // namespace panel::shell
