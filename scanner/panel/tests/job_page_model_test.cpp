// The Common Job Settings page's rules: the resolution list and printer
// limit, the output scale and slider, and typed widths and heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/job_page_model.h"
#include "scanner/panel/tests/test_context.h"

namespace {

// Turns degrees into radians, the unit of job angles: 355 * kDeg is about 6.196.
constexpr double kDeg = 3.14159265358979323846 / 180;

// googletest builds a new fixture for each test, so jobs, units and targets set in one test don't
// reach the next.
struct JobPage : ::testing::Test {
  panel_test::TestContext t;
  panel::ScanContext& ctx() { return *t.context; }
  // Index -1 stands for the current job. The pointer is dereferenced unchecked, so the index must
  // name an existing job.
  const panel::JobRecord& job(int i = -1) { return *t.context->Job(i); }
  void SetUp() override {
    ASSERT_TRUE(t.LoadDefaults());
    // A whole-bed preview of 8.5 x 11.7 in at 30 dpi; no pixels are read.
    ctx().SetPreviewResolution(30);
    // 8.5 x 30 = 255 and 11.7 x 30 = 351. The size must agree with the resolution set above and
    // the area copied below, which is in inches.
    ctx().previewImage.width = 255;
    ctx().previewImage.height = 351;
    const double whole[5] = {0, 0, ctx().GetBedWidth(), ctx().GetBedHeight(), 0};
    std::copy(whole, whole + 5, ctx().previewArea);
  }
  // Reads the whole record, changes the unit and writes it back, so the other common settings keep
  // their values. The tests use 1 for inches, 2 for millimetres and 4 for pixels.
  void SetUnit(int unit) {
    panel::CommonInfoRecord common = ctx().Common();
    common.unit = static_cast<std::uint16_t>(unit);
    ctx().SetCommonInfo(common, 0);
  }
  // Packs x into the low 16 bits and y into the high 16. The shift is done in int, so y has to
  // stay below 32768.
  void SetPair(int x, int y) { ctx().SetJobResolution(static_cast<std::uint32_t>(x | y << 16), -1, 1); }
  // The callback gives the new job its area. The result 1 means success and is not an index: the
  // slider test adds two jobs in a row and gets 1 both times.
  int AddJob(double l, double tp, double r, double b) {
    const panel::JobArea area{l, tp, r, b, 0};
    return ctx().AddJob(area, [&](int index, const panel::JobArea& a) {
      return panel::SetJobArea(ctx(), a.left, a.top, a.right, a.bottom, a.angle, index) == 1;
    });
  }
};

TEST_F(JobPage, ResolutionEntriesForPresetsAndOtherPairs) {
  // x, y, printer target, maximum, selected entry, extra text
  const struct {
    int x, y;
    bool printer;
    int maximum, index;
    const char* extra;
  } cases[] = {
      {300, 300, false, 19200, 4, ""},      {19200, 19200, false, 19200, 10, ""},
      {360, 360, false, 19200, 12, "360 dpi"}, {300, 600, false, 19200, 12, "300*600 dpi"},
      {360, 360, true, 600, 12, "360 dpi"},   {700, 700, true, 600, 5, ""},  // no entry: moves down to 600
  };
  for (const auto& c : cases) {
    panel::ResolutionEntries list;
    // The limit must be in the list before the selection: 700 dpi then skips the greyed presets
    // and lands on entry 5, while 360 fits under 600 and gets the extra entry 12.
    if (c.printer) panel::ApplyPrinterLimit(&list, c.maximum);
    const auto s = panel::SelectResolution(&list, c.x, c.y, c.printer, c.maximum, panel::kEqualResolutionFormat,
                                           panel::kPairResolutionFormat);
    EXPECT_EQ(s.index, c.index) << c.x << "x" << c.y;
    EXPECT_EQ(list.extraText, c.extra) << c.x << "x" << c.y;
    EXPECT_EQ(list.count, *c.extra ? 13 : 12) << c.x << "x" << c.y;
  }
  // A translated format reading other arguments is not used.
  EXPECT_EQ(panel::ExtraResolutionText("%s", "%d", 300, 600), "300*600 dpi");
}

TEST_F(JobPage, PrinterLimitGreysPresetsAndMovesEveryJobDown) {
  ASSERT_EQ(AddJob(1, 1, 2, 2), 1);
  // SelectJobResolution takes no printer flag, unlike SelectResolution, so the target has to be
  // set in the jobs first.
  ctx().SetJobTarget(panel::kTargetPrinterJob, -1, 1);
  SetPair(1200, 1200);
  panel::ResolutionEntries list;
  panel::ApplyPrinterLimit(&list, 600);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(list.Enabled(i), i <= 5 || i == panel::kCustomResolutionEntry) << i;
  const auto s = panel::SelectJobResolution(ctx(), &list, 600, "%d dpi", "%d*%d dpi");
  EXPECT_EQ(s.index, 5);
  EXPECT_TRUE(s.moved);
  for (int i = 0; i < ctx().GetJobCount(); ++i) EXPECT_EQ(ctx().GetJobResolution(i), 600u | 600u << 16) << i;
  // A grey entry chosen falls back to the last valid one, or to 75 dpi.
  EXPECT_EQ(panel::ResolutionFallback(list, 4), 4);
  // Entry 8 (above 600 dpi) is grey, so the fallback goes straight to entry 0. StepDownToEnabled
  // instead walks to the nearest enabled entry below, from 9 to 5.
  EXPECT_EQ(panel::ResolutionFallback(list, 8), 0);
  EXPECT_EQ(panel::StepDownToEnabled(list, 9), 5);
  // Below every preset but 75: the pair becomes 75.
  panel::ResolutionEntries low;
  panel::ApplyPrinterLimit(&low, 90);
  EXPECT_EQ(panel::SelectResolution(&low, 300, 300, true, 90, "", "").x, 75);
}

TEST_F(JobPage, EntriesOfImageTypeDescreenAndSource) {
  int type = 0, depth = 0;
  for (int entry = 0; entry < 5; ++entry) {
    panel::ImageTypeOfEntry(entry, &type, &depth);
    EXPECT_EQ(panel::ImageTypeEntry(type, depth), entry);
  }
  panel::ImageTypeOfEntry(-3, &type, &depth);
  // Checks both values at once: an entry out of range gives type 1 and depth 1, so 1 * 10 + 1 =
  // 11.
  EXPECT_EQ(type * 10 + depth, 11);
  EXPECT_EQ(panel::DescreenEntry(175), 2);
  // 150 is no listed screen, so it gets 4, one past the last entry; entry 4 in turn reads as 0, no
  // descreening.
  EXPECT_EQ(panel::DescreenEntry(150), 4);
  EXPECT_EQ(panel::DescreenOfEntry(4), 0);
  EXPECT_EQ(panel::SourceOfEntry(panel::SourceEntry(4)), 4);
  EXPECT_EQ(panel::SourceOfEntry(7), 1);
}

TEST_F(JobPage, OutputScales) {
  // entry, area width, height, scale
  const struct {
    int entry;
    double w, h, scale;
  } cases[] = {
      {7, 7, 4, 3.543 / 7}, {1, 0.2, 0.2, 8}, {1, 4, 6, 10.98 / 6}, {1, 400, 400, 0.25},
      {0, 3, 3, 1},         {1, 0, 0, 8},
  };
  // The smaller of the two ratios counts, held within 0.25 to 8. Letter on 4 x 6 gives 8.5 / 4 =
  // 2.125 and 10.98 / 6 = 1.83, so 1.83; on 0.2 x 0.2 it gives 42.5, cut to 8. An empty area also
  // gives 8.
  for (const auto& c : cases) {
    float s = 0;
    ASSERT_TRUE(panel::OutputScaleFor(c.entry, 1, 1, 1 + c.w, 1 + c.h, &s)) << c.entry;
    EXPECT_NEAR(s, c.scale, 1e-5) << c.entry << " " << c.w << "x" << c.h;
  }
  float s = 0;
  // The comma operator runs the call before s is read; the parentheses keep both in one macro
  // argument.
  EXPECT_NEAR((panel::OutputScaleFor(6, 5, 7, 1, 1, &s), s), 0.75, 1e-6);  // corners in any order
  EXPECT_FALSE(panel::OutputScaleFor(panel::kOutputSizeCustom, 0, 0, 1, 1, &s));
  EXPECT_FALSE(panel::OutputScaleFor(-1, 0, 0, 1, 1, &s));
}

TEST_F(JobPage, SliderMakesEveryJobCustomAndAListSizeGivesEachItsOwn) {
  ASSERT_EQ(AddJob(1, 1, 5, 7), 1);  // 4 x 6, now current
  ASSERT_EQ(AddJob(1, 1, 2, 2), 1);  // 1 x 1
  panel::ApplySliderScale(ctx(), 150);
  float sx, sy;
  int choice;
  for (int i = 0; i < ctx().GetJobCount(); ++i) {
    ctx().GetJobOutputSize(i, &sx, &sy, &choice);
    EXPECT_EQ(choice, panel::kOutputSizeCustom) << i;
    EXPECT_FLOAT_EQ(sx, 1.5f) << i;
  }
  // 8.5 / 1 would be 850 %, so the limit of 8 makes it 800. The result is the current job's
  // percentage, though each job gets its own scale.
  EXPECT_EQ(panel::ApplyOutputSize(ctx(), 1, true), 800);  // Letter on the current 1 x 1
  const int count = ctx().GetJobCount();
  // New jobs go last, so count - 2 is the 4 x 6 one: 10.98 / 6 = 1.83.
  ctx().GetJobOutputSize(count - 2, &sx, &sy, &choice);
  EXPECT_NEAR(sx, 1.83, 1e-6);
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(panel::ApplyOutputSize(ctx(), panel::kOutputSizeCustom, true), -1);

  // scroll code, reported, tracked, current -> position
  const int steps[][5] = {{2, 30, 0, 30, 25}, {3, 790, 0, 790, 800}, {0, 10, 0, 50, 25},
                          {5, 0, 333, 50, 333}, {6, 0, 0, 50, 25}, {7, 0, 0, 50, 800}, {8, 0, 0, 77, 77}};
  // The codes are those of WM_HSCROLL: 5 (SB_THUMBTRACK) takes the tracked position, 6 and 7 go to
  // the ends, 8 (SB_ENDSCROLL) keeps the current one. Positions are percentages from 25 to 800,
  // matching scales 0.25 to 8.
  for (const auto& s : steps) EXPECT_EQ(panel::SliderPosition(s[0], s[1], s[2], s[3]), s[4]) << s[0];
}

TEST_F(JobPage, FieldsInTheJobsUnit) {
  ASSERT_EQ(panel::SetJobArea(ctx(), 1, 1, 3, 2, 0, -1), 1);
  // Unequal resolutions show that each field uses its own axis: 2 in x 100 dpi and 1 in x 200 dpi
  // both give 200 pixels.
  SetPair(100, 200);
  panel::SizeField w, h;
  SetUnit(2);
  ASSERT_TRUE(panel::SizeFields(ctx(), &w, &h));
  EXPECT_NEAR(w.value, 50.8, 1e-9);
  EXPECT_NEAR(h.maximum, ctx().GetBedHeight() * 25.4, 1e-4);
  SetUnit(4);
  ASSERT_TRUE(panel::SizeFields(ctx(), &w, &h));
  EXPECT_TRUE(w.integer);
  EXPECT_EQ(w.value, 200);
  EXPECT_EQ(h.value, 200);
  // Truncated, since rounding up could allow a pixel beyond the bed.
  EXPECT_EQ(w.maximum, std::trunc(100 * ctx().GetBedWidth()));
  SetUnit(3);
  EXPECT_FALSE(panel::SizeFields(ctx(), &w, &h));

  // text, unit, resolution -> inches (or ignored)
  const struct {
    const char* text;
    int unit, dpi;
    bool used;
    double inches;
  } typed[] = {
      {"100.5", 4, 100, false, 0}, {"3", 4, 100, false, 0}, {"150", 4, 100, true, 1.5},
      {"25.4", 2, 300, true, 1.0}, {"2", 1, 300, true, 2},  {"0.001", 1, 300, false, 0},
      {"1e999", 1, 300, false, 0}, {"2", 1, 0, false, 0},   {"12345678901", 1, 300, true, 123456789},
  };
  // Pixels must be whole and not too few: 150 at 100 dpi is 1.5 in, but 100.5 and 3 are ignored. A
  // resolution of 0 is refused even for inches, and long input is cut to its first nine digits.
  for (const auto& c : typed) {
    double inches = -1;
    EXPECT_EQ(panel::TypedSizeInches(c.text, c.unit, c.dpi, &inches), c.used) << c.text;
    if (c.used) {
      EXPECT_NEAR(inches, c.inches, 1e-9) << c.text;
    }
  }
}

TEST_F(JobPage, TypedSizesGrowTheRightSideOfATurnedFrame) {
  ASSERT_EQ(panel::SetJobArea(ctx(), 2, 2, 4, 3, 0, -1), 1);
  double maxima[2];
  ASSERT_EQ(panel::ApplyTypedSize(ctx(), true, 3, false, maxima), 1);
  EXPECT_NEAR(job().outRight - job().outLeft, 3, 1e-9);
  EXPECT_NEAR(job().outBottom - job().outTop, 1, 1e-9);
  EXPECT_NEAR(+job().outLeft, 2, 1e-9);
  // The width's maximum is the whole bed, not just the room right of the frame's left side at 2.
  EXPECT_NEAR(maxima[0], ctx().GetBedWidth(), 1e-4);
  // Linked: the height follows in proportion.
  ASSERT_EQ(panel::ApplyTypedSize(ctx(), false, 2, true, nullptr), 1);
  // The height doubles from 1 to 2, so the width goes from 3 to 6.
  EXPECT_NEAR(job().outRight - job().outLeft, 6, 1e-9);

  // A frame tilted clockwise (stored near 2 pi) changes the side typed.
  ASSERT_EQ(panel::SetJobArea(ctx(), 2, 2, 4, 3, 355 * kDeg, -1), 1);
  // The rest relies on the angle being kept as 355 degrees, not as -5.
  ASSERT_GT(+job().angle, 300 * kDeg);
  ASSERT_EQ(panel::ApplyTypedSize(ctx(), true, 2.5, false, maxima), 1);
  EXPECT_NEAR(job().outRight - job().outLeft, 2.5, 1e-9);
  EXPECT_NEAR(job().outBottom - job().outTop, 1, 1e-9);
  EXPECT_NEAR(+job().angle, 355 * kDeg, 1e-6);
  EXPECT_GT(maxima[0], 2.5);
  // A height the turned frame cannot take leaves the area as it was.
  panel::ApplyTypedSize(ctx(), false, 50, false, nullptr);
  EXPECT_NEAR(job().outBottom - job().outTop, 1, 1e-9);
}

}  // namespace
