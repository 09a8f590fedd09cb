// The occasion and wizard pages' rules, the Setting dialog's list and OK,
// and the classic container's tabs and routes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "scanner/panel/core/classic_tabs.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/job_page_model.h"
#include "scanner/panel/core/occasion_model.h"
#include "scanner/panel/core/wizard_setting_model.h"
#include "scanner/panel/tests/test_context.h"

namespace {

using panel::OccasionSignal;

// Calls the panel's core functions directly and compares what they return and what they write. The
// plain TEST cases need nothing but their arguments, while the TEST_F cases share a fixture with a
// fresh context, default settings and a 30 dpi preview of the whole bed. There, choosing an
// occasion asks FakeTargets for a target, changes the jobs in the context and returns signals and
// a message, so a test checks both the jobs and the result. Resolutions travel as one word, x in
// the low 16 bits and y in the high ones.
std::uint32_t Pair(int x, int y) { return static_cast<std::uint32_t>(x | y << 16); }

// The scan-to pages' answers: a target per occasion, a printer maximum, a
// wallpaper size that gives 200 dpi.
struct FakeTargets : panel::OccasionTargets {
  // Keeps a reference only, so the context has to outlive this object.
  explicit FakeTargets(panel::ScanContext& c) : ctx(c) {}
  panel::ScanContext& ctx;
  // Keyed by occasion. Tests overwrite single entries to steer one case, and 0 stands for no
  // target.
  std::map<int, int> ids = {{0, 4000}, {1, 4107}, {2, 4002}, {3, 4002}, {4, 4300}, {5, 4109}, {6, 4200}, {7, 4110}};
  int printer = 1200;
  int wallpaperRuns = 0;
  // An occasion missing from the map is inserted with 0 and so answers as one without a target.
  int TargetId(int occasion) override { return ids[occasion]; }
  int PrinterMaximum(int) override { return printer; }
  void RecomputeWallpaper() override {
    // Counted so that a test can tell one recomputation from none or several.
    ++wallpaperRuns;
    ctx.SetJobResolution(Pair(200, 200), -1, 1);
  }
};

struct Occasions : ::testing::Test {
  panel_test::TestContext t;
  panel::ScanContext& ctx() { return *t.context; }
  // Built from t.context, so t must stay declared above it: members are initialised in declaration
  // order.
  FakeTargets pages{*t.context};
  void SetUp() override {
    ASSERT_TRUE(t.LoadDefaults());
    ctx().SetPreviewResolution(30);
    // 255 x 351 pixels at 30 dpi are 8.5 x 11.7 in; size and resolution have to be changed
    // together.
    ctx().previewImage.width = 255;
    ctx().previewImage.height = 351;
    const double whole[5] = {0, 0, ctx().GetBedWidth(), ctx().GetBedHeight(), 0};
    std::copy(whole, whole + 5, ctx().previewArea);
  }
  // Returns 1 for success and not the new job's index: three calls in a row in the Setting test
  // all expect 1.
  int AddJob(double l, double tp, double r, double b) {
    const panel::JobArea area{l, tp, r, b, 0};
    // The context passes the new job's index to the callback, which sets the area there and turns
    // SetJobArea's 1 into true.
    return ctx().AddJob(area, [&](int index, const panel::JobArea& a) {
      return panel::SetJobArea(ctx(), a.left, a.top, a.right, a.bottom, a.angle, index) == 1;
    });
  }
  // Reads the low half only, so a job whose y resolution differs from x would not show here.
  std::vector<int> Resolutions() {
    std::vector<int> r;
    for (int i = 0; i < ctx().GetJobCount(); ++i) r.push_back(static_cast<int>(ctx().GetJobResolution(i) & 0xFFFF));
    return r;
  }
};

std::vector<int> Data(const std::vector<panel::OccasionItem>& items) {
  std::vector<int> d;
  for (const auto& i : items) d.push_back(i.data);
  return d;
}

TEST(OccasionLists, ItemDataAndStoredOccasions) {
  EXPECT_EQ(Data(panel::OccasionPageItems(false)), (std::vector<int>{47, 48, 49, 51, 52, 53, 54}));
  EXPECT_EQ(panel::OccasionPageItems(false)[2].text, 9282);  // Scan to Copy
  EXPECT_EQ(Data(panel::OccasionPageItems(true)), (std::vector<int>{47, 52}));
  // The wizard alone lists 50; the page's list above goes from 49 to 51, which shifts its later
  // items by one.
  EXPECT_EQ(Data(panel::WizardOccasionItems()), (std::vector<int>{47, 48, 49, 50, 51, 52, 53, 54}));
  // occasion, 16 bits, item, handler runs
  const struct { int occasion; bool sixteen; int item; bool run; } cases[] = {
      {0, false, 0, false}, {2, false, 2, false}, {3, false, 2, false}, {4, false, 3, false}, {7, false, 6, false},
      {8, false, 0, true},  {9, false, 0, true},  {10, false, -1, false}, {0, true, 0, false}, {5, true, 1, false},
      {1, true, 0, true},   {9, true, 0, true},
  };
  // Without 16 bits occasion 3 shares item 2 with occasion 2, so 4 lands on item 3 and 7 on item
  // 6. With 16 bits only two items are left: 0 and 5 find theirs, while 1 falls back to item 0 and
  // asks for the handler. Occasion 10 selects nothing, -1, and runs nothing.
  for (const auto& c : cases) {
    const auto pick = panel::PickStoredOccasion(c.occasion, c.sixteen);
    EXPECT_EQ(pick.item, c.item) << c.occasion << " " << c.sixteen;
    EXPECT_EQ(pick.runHandler, c.run) << c.occasion << " " << c.sixteen;
  }
}

TEST(OccasionLists, SummariesAndResourceEntries) {
  EXPECT_EQ(panel::ImageTypeSummary(2, 1), 35);
  EXPECT_EQ(panel::ImageTypeSummary(4, 1), 36);
  EXPECT_EQ(panel::ImageTypeSummary(1, 4), 37);
  EXPECT_EQ(panel::ImageTypeSummary(4, 4), 34);
  EXPECT_EQ(panel::OutputSizeSummary(7), 46);
  EXPECT_EQ(panel::OutputSizeSummary(8), 39);
  EXPECT_EQ(panel::ResolutionSummary(19200), 28);
  EXPECT_EQ(panel::ResolutionSummary(360), 29);
  EXPECT_EQ(panel::ResourceEntryOfSource(8), 3);
  // The two mappings are not inverses: source 8 leads to entry 3, but entry 3 leads back to source
  // 1.
  EXPECT_EQ(panel::SourceOfResourceEntry(3), 1);
}

TEST_F(Occasions, WizardPresetsSetEveryJobAtEightBits) {
  ASSERT_EQ(AddJob(1, 1, 3, 4), 1);
  // occasion: resolution, image type (wallpaper: its page's 200 dpi)
  const int expected[8][2] = {{600, 1}, {150, 1}, {300, 1}, {150, 4}, {200, 1}, {600, 1}, {300, 2}, {300, 2}};
  for (int occasion = 0; occasion < 8; ++occasion) {
    // Set again on each pass, so that every occasion starts from 16 bits and from 75 dpi, which
    // none of the presets uses.
    ctx().SetJobDepth(4, -1, 1);
    ctx().SetJobResolution(Pair(75, 75), -1, 1);
    // The maximum of 19200 is far above every preset, which keeps the printer clamp out of this
    // test.
    const auto out = panel::ChooseWizardOccasion(ctx(), occasion, pages, 19200);
    EXPECT_EQ(ctx().Common().occasion, occasion);
    for (int j = 0; j < ctx().GetJobCount(); ++j) {
      EXPECT_EQ(ctx().GetJobResolution(j), Pair(expected[occasion][0], expected[occasion][0])) << occasion;
      EXPECT_EQ(ctx().GetJobImageType(j), expected[occasion][1]) << occasion;
      EXPECT_EQ(ctx().GetJobDepth(j), 1) << occasion;
    }
    // Leaving 16 bits always says so (code 51), and the target enables Scan.
    EXPECT_NE(std::find(out.signals.begin(), out.signals.end(), OccasionSignal{true, 51, 0}), out.signals.end());
    // The place of code 51 is left open above, but code 81 has to come last.
    EXPECT_EQ(out.signals.back(), (OccasionSignal{true, 81, 1}));
  }
}

TEST_F(Occasions, WizardCopyWithASmallPrinterLowersThenTakesThePreset) {
  ctx().SetJobResolution(Pair(600, 600), -1, 1);
  // The maximum of 200 lowers the job first. The preset of 300 is then compared with the
  // resolution from before the clamp, not with the clamped one, so starting at 600 it is written
  // and starting at 300 it is not.
  const auto out = panel::ChooseWizardOccasion(ctx(), 2, pages, 200);
  EXPECT_EQ(ctx().GetJobResolution(-1), Pair(300, 300));  // 300 differs from the remembered 600
  EXPECT_EQ(out.signals, (std::vector<OccasionSignal>{{true, 91, 0}, {true, 61, 0}, {true, 81, 1}}));
  // From 300 the preset is no change: the clamp stands.
  ctx().SetJobResolution(Pair(300, 300), -1, 1);
  panel::ChooseWizardOccasion(ctx(), 2, pages, 200);
  EXPECT_EQ(ctx().GetJobResolution(-1), Pair(200, 200));
}

TEST_F(Occasions, PrinterMaximumLowersEveryJob) {
  ASSERT_EQ(AddJob(1, 1, 2, 2), 1);
  // x, y, maximum, result (-1: unchanged)
  const int cases[][4] = {{300, 300, 250, 200}, {300, 600, 400, 300}, {600, 600, 600, -1}, {4800, 4800, 19200, -1},
                          {600, 600, 74, -1},   {600, 600, 75, 75},   {9600, 9600, 9599, 4800}};
  // The result is a resolution step, not the maximum itself: 250 gives 200 and 9599 gives 4800.
  // One side above the maximum is enough, as 300 x 600 against 400 shows. A maximum equal to the
  // resolution changes nothing, and neither does 74, which lies below the 75 step.
  for (const auto& c : cases) EXPECT_EQ(panel::PrinterClampedResolution(c[0], c[1], c[2]), c[3]) << c[2];
  ctx().SetJobResolution(Pair(300, 300), -1, 1);
  EXPECT_TRUE(panel::ClampJobsToPrinter(ctx(), 250));
  EXPECT_EQ(Resolutions(), (std::vector<int>{200, 200}));
  // The jobs are at 200 by now, under 250, so the second call reports no change.
  EXPECT_FALSE(panel::ClampJobsToPrinter(ctx(), 250));
}

TEST_F(Occasions, SquareTargetTakesItsResolutionFromTheSmallerSide) {
  ASSERT_EQ(AddJob(1, 1, 3, 4), 1);  // 2 x 3 in, current
  pages.ids[5] = 4252;
  ctx().SetJobResolution(Pair(300, 300), -1, 1);
  const auto out = panel::ChooseOccasion(ctx(), 5, pages);
  // The shorter side is 2 in, and 2 x 128 gives 256 pixels. The resolution set before plays no
  // part, since the call gives 128 after the jobs were changed too.
  EXPECT_EQ(panel::SquareTargetResolution(ctx()), 128);
  EXPECT_EQ(Resolutions(), (std::vector<int>{128, 128}));
  EXPECT_EQ(ctx().GetJobTarget(-1), 4252);
  EXPECT_EQ(out.signals, (std::vector<OccasionSignal>{{false, 93, 0}, {true, 82, 0}, {true, 61, 0}, {true, 81, 1}}));
}

TEST_F(Occasions, ClassicHandlerCodesPerTarget) {
  ctx().SetJobResolution(Pair(300, 300), -1, 1);
  ctx().SetJobTarget(4109, -1, 1);
  pages.ids[2] = 0;  // no printer
  auto out = panel::ChooseOccasion(ctx(), 2, pages);
  EXPECT_EQ(ctx().GetJobTarget(-1), 0);  // the copy occasions set it even when 0
  // Code 92 carries the printer maximum, the fake's 1200, and code 81 carries 0 because there is
  // no target to scan to.
  EXPECT_EQ(out.signals, (std::vector<OccasionSignal>{{false, 93, 0}, {false, 92, 1200}, {true, 81, 0}}));
  EXPECT_EQ(out.message, 9269);

  out = panel::ChooseOccasion(ctx(), 4, pages);
  EXPECT_EQ(pages.wallpaperRuns, 1);
  EXPECT_EQ(out.signals,
            (std::vector<OccasionSignal>{{false, 93, 0}, {true, 87, 0}, {true, 61, 0}, {true, 81, 1}}));
  EXPECT_EQ(out.message, 0);

  // A known target first, so that the refusal below can be seen to leave it alone, unlike the copy
  // occasion above.
  ctx().SetJobTarget(4000, -1, 1);
  pages.ids[6] = 8000;  // an office program without an OCR engine
  out = panel::ChooseOccasion(ctx(), 6, pages);
  EXPECT_EQ(out.message, 9271);
  EXPECT_EQ(ctx().GetJobTarget(-1), 4000);  // left as it was
  pages.ids[5] = 0;
  EXPECT_EQ(panel::ChooseOccasion(ctx(), 5, pages).message, 9272);  // not an empty box
  // The initial check stores and sets nothing.
  ctx().SetJobTarget(4000, -1, 1);
  out = panel::ChooseOccasion(ctx(), 1, pages, true);
  // The 5 was stored by the call before, although that one ended in a message; the initial check
  // for occasion 1 does not replace it.
  EXPECT_EQ(ctx().Common().occasion, 5);
  EXPECT_EQ(ctx().GetJobTarget(-1), 4000);
  EXPECT_EQ(out.signals, (std::vector<OccasionSignal>{{true, 81, 1}}));
}

TEST(SettingDialog, ResolutionListWithPrinterAndCustomEntries) {
  // x, y, printer target, maximum: selected, count, custom text, first grey
  const struct { int x, y; bool printer; int maximum, selected, count; const char* text; int grey; } cases[] = {
      {600, 600, true, 300, 4, 11, "", 5},          // greys above 300, falls back to 300
      {600, 600, false, 300, 5, 11, "", 11},
      {300, 600, false, 19200, 11, 12, "300*600 dpi", 12},
      {360, 360, false, 19200, 11, 12, "360 dpi", 12},  // an even x stays enabled
      {360, 360, true, 200, 11, 12, "360 dpi", 4},
  };
  for (const auto& c : cases) {
    // The list has 11 fixed entries, and a resolution that is not among them is added as entry 11,
    // making 12. The maximum counts only for a printer target: 600 dpi with a maximum of 300 falls
    // back to entry 4, while without a printer it stays at entry 5 with nothing greyed. A custom
    // entry stays selected even above the maximum.
    const auto list = panel::SettingResolutionList(c.x, c.y, c.printer, c.maximum, "%d dpi", "%d*%d dpi");
    EXPECT_EQ(list.selected, c.selected) << c.x;
    EXPECT_EQ(list.count, c.count) << c.x;
    EXPECT_EQ(list.customText, c.text) << c.x;
    // Finds the first disabled entry only; a result equal to the count means that none is
    // disabled.
    int grey = 0;
    while (grey < list.count && list.Enabled(grey)) ++grey;
    EXPECT_EQ(grey, c.grey) << c.x;
  }
  EXPECT_EQ(panel::SettingEntryResolution(4, 0), Pair(300, 300));
  // The custom entry hands back the second argument unchanged, unequal sides included.
  EXPECT_EQ(panel::SettingEntryResolution(11, Pair(360, 720)), Pair(360, 720));
}

TEST(SettingDialog, ImageTypesByOccasionAndSliders) {
  const int counts[11] = {5, 3, 3, 3, 3, 5, 3, 3, 2, 2, 5};
  for (int o = 0; o < 11; ++o) EXPECT_EQ(panel::SettingImageTypeCount(o), counts[o]) << o;
  EXPECT_EQ(panel::SettingImageTypeEntry(2, 4), 4);
  EXPECT_EQ(panel::SettingImageTypeEntry(4, 4), 3);
  EXPECT_EQ(panel::SettingImageTypeEntry(4, 1), 2);
  // code, current, track: value in -100..100
  const int cases[][4] = {{0, 0, 0, -5}, {3, 90, 0, 100}, {2, -90, 0, -100}, {5, 0, 42, 42}, {6, 0, 0, -100},
                          {7, 0, 0, 100}, {8, 13, 0, 13}};
  // Code 0 takes 5 off, 2 and 3 stop at the ends of the range, 5 takes the track position instead
  // of the current value, 6 and 7 jump to the ends, and 8 keeps the current 13.
  for (const auto& c : cases) EXPECT_EQ(panel::SettingSliderValue(c[0], c[1], c[2], -100, 100), c[3]) << c[0];
}

TEST_F(Occasions, SettingOkWritesEveryJobWithClampedScales) {
  ASSERT_EQ(AddJob(0.5, 0.5, 7.5, 4.5), 1);  // 7 x 4 in
  ASSERT_EQ(AddJob(1, 1, 1.2, 1.2), 1);      // 0.2 x 0.2 in
  ASSERT_EQ(AddJob(0, 0, 8.5, 11.5), 1);      // larger than a business card can shrink
  panel::SettingValues v = panel::SettingValuesOfJob(ctx());
  v.brightness = 30;
  v.contrast = 101;  // out of range: 0
  v.saturation = 50;
  v.imageType = 2;
  v.depth = 4;
  v.resolution = Pair(150, 150);
  v.outputSize = 7;  // Biz card 3.543 x 2.165
  panel::ApplySettingValues(ctx(), v);
  // The smaller of the two side ratios is used, held between 0.25 and 8. For 7 x 4 in, 3.543 / 7 =
  // 0.506 is below 2.165 / 4 = 0.541. For 0.2 x 0.2 in, 2.165 / 0.2 = 10.8 is cut to 8, and for
  // 8.5 x 11.5 in, 2.165 / 11.5 = 0.19 is raised to 0.25.
  const float expected[3] = {3.543f / 7, 8.0f, 0.25f};
  // Starts at 1 because job 0 was there before the three added ones and has no expected scale
  // here.
  for (int j = 1; j < 4; ++j) {
    float sx = 0, sy = 0;
    int choice = -1;
    ctx().GetJobOutputSize(j, &sx, &sy, &choice);
    EXPECT_NEAR(sx, expected[j - 1], 1e-4) << j;
    EXPECT_EQ(sx, sy);
    EXPECT_EQ(choice, 7);
  }
  for (int j = 0; j < ctx().GetJobCount(); ++j) {
    double b = 0, c = 0, h = 0, l = 0, s = 0;
    ctx().GetJobBrightContrast(j, &b, &c);
    ctx().GetJobHsl(j, &h, &l, &s);
    EXPECT_EQ(b, 30);
    EXPECT_EQ(c, 0);
    // Saturation is stored as a fraction of the dialog's 50, while brightness keeps the dialog's
    // number.
    EXPECT_DOUBLE_EQ(s, 0.5);
    EXPECT_EQ(ctx().GetJobImageType(j), 2);
    EXPECT_EQ(ctx().GetJobDepth(j), 4);
    EXPECT_EQ(ctx().GetJobResolution(j), Pair(150, 150));
  }
}

TEST(ClassicContainer, TabsByFilmAndHost) {
  using P = panel::ClassicPage;
  const auto twain = panel::ClassicTabs(false, false);
  ASSERT_EQ(twain.size(), 2u);
  const auto host = panel::ClassicTabs(false, true);
  ASSERT_EQ(host.size(), 3u);
  EXPECT_EQ(host[2].page, P::kJobOccasion);
  EXPECT_EQ(host[2].tooltip, 9229);
  const auto film = panel::ClassicTabs(true, true);
  ASSERT_EQ(film.size(), 4u);
  // The film tab goes in before the occasion tab, which moves from index 2 to 3, so a tab index
  // has to be turned into a page through the list it came from.
  EXPECT_EQ(film[2].tooltip, 9228);
  EXPECT_EQ(film[2].icon, 497);
  EXPECT_EQ(film[3].tooltip, 9229);
  EXPECT_EQ(panel::PageOfTab(film, 3), P::kJobOccasion);
  // An index past the last tab gives kCount, meaning no page.
  EXPECT_EQ(panel::PageOfTab(twain, 2), P::kCount);
}

TEST(ClassicContainer, RoutesDownAndUp) {
  using P = panel::ClassicPage;
  const auto r51 = panel::RouteDown(51);
  ASSERT_EQ(r51.forwards.size(), 4u);
  EXPECT_TRUE(r51.forwards[2].page == P::kJobOccasion && r51.forwards[2].zeroValue);
  // Rebuilding and forwarding are independent: 50 only rebuilds, while 90 does both.
  EXPECT_TRUE(panel::RouteDown(50).rebuild && panel::RouteDown(50).forwards.empty());
  EXPECT_TRUE(panel::RouteDown(90).rebuild);
  EXPECT_EQ(panel::RouteDown(90).forwards.size(), 4u);
  const auto r92 = panel::RouteDown(92);
  ASSERT_EQ(r92.forwards.size(), 1u);
  // The value is kept here, unlike with 51, since code 92 carries the printer maximum.
  EXPECT_TRUE(r92.forwards[0].page == P::kJobSettings && !r92.forwards[0].zeroValue);
  const auto r11 = panel::RouteDown(11);
  ASSERT_EQ(r11.forwards.size(), 1u);
  // The code is translated on the way: the film page receives 49 for 11.
  EXPECT_TRUE(r11.forwards[0].page == P::kFilmAdjust && r11.forwards[0].code == 49 && r11.forwards[0].zeroValue);
  EXPECT_TRUE(panel::RouteDown(63).forwards[0].page == P::kJobOccasion);
  EXPECT_TRUE(panel::RouteDown(99).forwards.empty());
  // 84 with 0 ends at the job settings page; with a value it goes on up.
  const auto up0 = panel::RouteUpward(84, 0);
  EXPECT_FALSE(up0.post);
  ASSERT_EQ(up0.forwards.size(), 1u);
  EXPECT_EQ(up0.forwards[0].page, P::kJobSettings);
  EXPECT_TRUE(panel::RouteUpward(84, 1).post);
  EXPECT_EQ(panel::RouteUpward(43, 0).forwards[0].page, P::kFilmAdjust);
  EXPECT_TRUE(panel::RouteUpward(61, 0).forwards.empty() && panel::RouteUpward(61, 0).post);
}

}  // namespace
