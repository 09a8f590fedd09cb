// The job list, the field setters' rules, the source type change and the
// size of a job's output.
#include <gtest/gtest.h>

#include "scanner/panel/tests/test_context.h"

namespace {

using panel::ScanContext;

// Every test starts from four jobs. LoadDefaults supplies job 0, and SetUp appends three copies
// whose thresholds 101, 102 and 103 follow their indexes, so a check can tell which job it reads.
struct Jobs : ::testing::Test {
  panel_test::TestContext t;
  // Bound from t, so t must stay declared above it: members are initialised in declaration order.
  ScanContext& c = *t.context;
  void SetUp() override {
    ASSERT_TRUE(t.LoadDefaults());
    panel::JobRecord job = panelgen::DefaultJob();
    for (int i = 1; i < 4; ++i) {
      job.threshold = static_cast<std::uint16_t>(100 + i);
      ASSERT_EQ(c.AppendJob(&job), 1);
    }
  }
};

TEST_F(Jobs, SetterRules) {
  // One row per rule: what is done, then what must hold.
  const struct {
    const char* name;
    // Plain function pointers suffice because the lambdas capture nothing. A row reaches state
    // only through the context it is handed, which lets the loop below give each row its own.
    void (*act)(ScanContext&);
    bool (*holds)(ScanContext&);
  } cases[] = {
      {"black-and-white on 16 bits gives depth 1",
       [](ScanContext& c) {
         // The depth goes in first because the type setter is what must lower it, from kDepth16 to
         // kDepth8.
         c.SetJobDepth(panel::kDepth16, 1, 0);
         c.SetJobImageType(panel::kTypeBlackWhite, 1, 0);
       },
       [](ScanContext& c) { return c.GetJobDepth(1) == panel::kDepth8 && c.GetJobImageType(1) == 4; }},
      {"gray on 16 bits keeps the depth",
       [](ScanContext& c) {
         c.SetJobDepth(panel::kDepth16, 1, 0);
         c.SetJobImageType(panel::kTypeGray, 1, 0);
       },
       [](ScanContext& c) { return c.GetJobDepth(1) == panel::kDepth16; }},
      {"gray clears colour matching and faded colour of every job",
       [](ScanContext& c) {
         // Both settings are made non-zero first, so the zeros read afterwards prove the clearing.
         // A last argument of 1 applies the call to every job, whatever the index.
         c.SetJobColorMatching(2, 0, 1);
         c.SetJobFadedColor(3, 0, 1);
         c.SetJobImageType(panel::kTypeGray, 0, 1);
       },
       [](ScanContext& c) {
         for (int i = 0; i < 4; ++i)
           if (c.GetJobColorMatching(i) != 0 || c.GetJobFadedColor(i) != 0 || c.GetJobImageType(i) != 2) return false;
         return true;
       }},
      {"colour keeps colour matching",
       [](ScanContext& c) {
         c.SetJobColorMatching(2, 2, 0);
         c.SetJobImageType(panel::kTypeColor, 2, 0);
       },
       [](ScanContext& c) { return c.GetJobColorMatching(2) == 2; }},
      {"with catalog value 1 the target is shared by every job",
       [](ScanContext& c) { c.SetJobTarget(4107, 3, 0); },
       [](ScanContext& c) { return c.GetJobTarget(0) == 4107 && c.GetJobTarget(2) == 4107; }},
      {"with catalog value 0 the target is the job's own",
       [](ScanContext& c) {
         // Only job 3 takes 4002 now, and job 0 still answers 4000. The row above passes the same
         // last argument of 0, yet its target reaches jobs 0 and 2.
         c.catalogValue = 0;
         c.SetJobTarget(4002, 3, 0);
       },
       [](ScanContext& c) { return c.GetJobTarget(3) == 4002 && c.GetJobTarget(0) == 4000; }},
      {"the current job is index -1",
       [](ScanContext& c) {
         // Index -1 is resolved to the current job, so the threshold must read back as 9 under
         // both 2 and -1.
         c.SetCurrentJob(2);
         c.SetJobThreshold(9, -1, 0);
       },
       [](ScanContext& c) { return c.GetJobThreshold(2) == 9 && c.GetJobThreshold(-1) == 9; }},
      {"a setter on a missing job fails and a getter answers 0",
       [](ScanContext& c) { c.SetJobThreshold(9, 4, 0); },
       [](ScanContext& c) { return c.SetJobThreshold(9, 4, 0) == 0 && c.GetJobThreshold(4) == 0; }},
      {"resolution is x low and y high",
       [](ScanContext& c) { c.SetJobResolution(600u | 1200u << 16, 1, 0); },
       [](ScanContext& c) { return c.GetJobResolution(1) == (600u | 1200u << 16); }},
      {"levels and curves reset for every job",
       [](ScanContext& c) {
         // The modes start at 1, so the 3 read back has to come from the resets. They are called
         // with index 0 but checked on job 3, which shows that the last argument carries them to
         // the other jobs.
         c.SetJobLevelMode(1, 0, 1);
         c.SetJobCurveMode(1, 0, 1);
         c.ResetJobLevels(0, 1);
         c.ResetJobCurves(0, 1);
       },
       [](ScanContext& c) {
         ToneLevelRecord levels[4];
         ToneCurveRecord curves[4];
         c.GetJobLevels(3, levels);
         c.GetJobCurves(3, curves);
         return c.GetJobLevelMode(3) == 3 && c.GetJobCurveMode(3) == 3 && levels[2].inputHigh == 255 &&
                levels[2].gamma == 1.0f && curves[1].pointCount == 2 && curves[1].points[1].y == 255;
       }},
      {"removing the last job leaves the one before current",
       [](ScanContext& c) {
         // Job 3 is both last and current here. The index 0x8000 lies far beyond the list, yet the
         // call must remove a job: the count goes from 4 to 3 and the current index from 3 to 2.
         c.SetCurrentJob(3);
         c.RemoveJob(0x8000);
       },
       [](ScanContext& c) { return c.GetJobCount() == 3 && c.GetCurrentJob() == 2; }},
      {"removing moves later jobs down",
       [](ScanContext& c) { c.RemoveJob(1); },
       [](ScanContext& c) { return c.GetJobCount() == 3 && c.GetJobThreshold(1) == 102; }},
  };
  for (const auto& row : cases) {
    // Rows change the job list and shared settings, so each gets a new context with the same four
    // jobs as the fixture. Reusing one would make a row depend on those before it.
    panel_test::TestContext fresh;
    ASSERT_TRUE(fresh.LoadDefaults());
    panel::JobRecord job = panelgen::DefaultJob();
    for (int i = 1; i < 4; ++i) {
      job.threshold = static_cast<std::uint16_t>(100 + i);
      fresh.context->AppendJob(&job);
    }
    row.act(*fresh.context);
    EXPECT_TRUE(row.holds(*fresh.context)) << row.name;
  }
}

TEST_F(Jobs, ListLimits) {
  while (c.GetJobCount() > 1) ASSERT_EQ(c.RemoveJob(0), 1);
  EXPECT_EQ(c.RemoveJob(0), 0) << "the last job stays";
  EXPECT_EQ(c.SetCurrentJob(0), 0) << "already current";
  const panel::JobRecord job = panelgen::DefaultJob();
  while (c.GetJobCount() < 28) ASSERT_EQ(c.AppendJob(&job), 1);
  EXPECT_EQ(c.AppendJob(&job), 0) << "at the maximum";
  // Clearing goes below the one-job floor that RemoveJob keeps.
  c.ClearJobs();
  EXPECT_EQ(c.GetJobCount(), 0);
  EXPECT_EQ(c.GetJobTarget(0), 4000) << "the shared target needs no job";
}

TEST_F(Jobs, AddJobRefusedAreaRestoresTheCurrentJob) {
  c.SetCurrentJob(1);
  const panel::JobArea area = {1, 1, 2, 2, 0};
  // The callback decides whether the new job's area is accepted. On false the job is taken off
  // again, so the count is back at 4 and job 1 is current.
  EXPECT_EQ(c.AddJob(area, [](int, const panel::JobArea&) { return false; }), 0);
  EXPECT_EQ(c.GetJobCount(), 4);
  EXPECT_EQ(c.GetCurrentJob(), 1);
  int given = -1;
  // The lambda records the index it is given and accepts it. With jobs 0 to 3 present, the new one
  // is 4.
  EXPECT_EQ(c.AddJob(area, [&](int index, const panel::JobArea&) { return (given = index) >= 0; }), 1);
  EXPECT_EQ(given, 4);
  EXPECT_EQ(c.GetCurrentJob(), 4);
  EXPECT_EQ(c.GetJobThreshold(4), 101) << "a copy of the job that was current";
}

TEST_F(Jobs, SourceTypeChange) {
  panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  launch.device.filmUnit = 0;
  panel_test::TestContext noFilm(launch);
  ASSERT_TRUE(noFilm.LoadDefaults());
  EXPECT_EQ(noFilm.context->SetSourceType(panel::kSourceTransparency), 0);
  // The refused change still marks the preview as invalidated, while the job and the source type
  // stay.
  EXPECT_TRUE(noFilm.context->previewInvalidated);
  EXPECT_EQ(noFilm.context->GetJobCount(), 1);
  EXPECT_EQ(noFilm.context->SourceType(), panel::kSourceReflective);

  EXPECT_EQ(c.SetSourceType(panel::kSourceReflective), 0) << "the same type";
  // A successful change replaces all four jobs with a single one.
  ASSERT_EQ(c.SetSourceType(panel::kSourceNegative), 1);
  EXPECT_EQ(c.GetJobCount(), 1);
  panel::JobRecord job;
  ASSERT_EQ(c.GetJobRecord(&job, 0), 1);
  EXPECT_DOUBLE_EQ(+job.outRight, 5.0) << "the default job cut to the film area";
  EXPECT_DOUBLE_EQ(+job.areaBottom, 7.0);
}

TEST_F(Jobs, OutputBytes) {
  panel::JobRecord job = panelgen::DefaultJob();
  job.outRight = 8.5;
  job.outBottom = 11.0;
  c.SetJobRecord(&job, 0);
  // At 300 dpi the page is 2550 x 3300 pixels. A colour row takes 2550 * 3 = 7650 bytes, padded to
  // a multiple of four: 7652 * 3300 = 25251600.
  EXPECT_EQ(c.GetJobOutputBytes(0), 25251600);
  EXPECT_EQ(panel::FormatByteSize(c.GetJobOutputBytes(0)), "24.08 MB");
  c.SetJobImageType(panel::kTypeGray, 0, 0);
  EXPECT_EQ(c.GetJobOutputBytes(0), 2552 * 3300);
  c.SetJobDepth(panel::kDepth16, 0, 0);
  // Two bytes per pixel give 5100, already a multiple of four, so no padding is added.
  EXPECT_EQ(c.GetJobOutputBytes(0), 5100 * 3300);
  c.SetJobImageType(panel::kTypeBlackWhite, 0, 0);
  // One bit per pixel: 2550 / 8 rounds up to 319 bytes, without the padding to four. The type
  // setter has also undone the 16-bit depth set above.
  EXPECT_EQ(c.GetJobOutputBytes(0), 319 * 3300);
  EXPECT_EQ(c.GetJobOutputBytes(9), 0);
}

TEST(FormatByteSize, Boundaries) {
  // A unit changes only above its limit, not at it: 1024 stays in bytes, while 1025 / 1024 prints
  // as 1.00 KB. Negative sizes stay in bytes.
  const std::pair<std::int64_t, const char*> cases[] = {
      {1024, "1024 Byte"},          {1025, "1.00 KB"},     {1048576, "1024.00 KB"},
      {1048577, "1.00 MB"},         {-5, "-5 Byte"},       {1073741824, "1024.00 MB"},
      {1073741825, "1.00 GB"},      {0, "0 Byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(panel::FormatByteSize(c.first), c.second) << c.first;
}

}  // namespace
