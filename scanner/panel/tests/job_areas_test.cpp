// Job areas: the angle reduction, refusals, snapping to the bed, output
// rectangles, pixel areas and the minimum sizes.
#include <gtest/gtest.h>

#include <cmath>

#include "scanner/panel/core/frame_geometry.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/tests/core_libraries.h"

namespace {

using panel::kPi;
constexpr double kDeg = panel::kPanelPi / 180;

struct Areas : ::testing::Test {
  panel_test::TestContext t;
  panel::ScanContext& ctx() { return *t.context; }
  const panel::JobRecord& job() { return *t.context->Job(-1); }
  void SetUp() override {
    ASSERT_TRUE(t.LoadDefaults());
    // 30 dpi over the whole 8.5 x 11.7 in bed.
    panel_test::SetPreview(ctx(), 255, 351, [](std::int32_t, std::int32_t, std::uint8_t*) {});
  }
};

TEST_F(Areas, AnglesReduceToTheNearestQuarter) {
  struct Case {
    double degrees, stored;
    bool exchanged;
  };
  const Case cases[] = {{100, 10, true}, {200, 20, false}, {300, 30, true}, {350, 350, false}, {-10, 350, false}};
  for (const Case& c : cases) {
    ASSERT_EQ(panel::SetJobArea(ctx(), 2, 2, 4, 3, c.degrees * kDeg, -1), 1) << c.degrees;
    EXPECT_NEAR(+job().angle, c.stored * kDeg, 1e-6) << c.degrees;
    EXPECT_NEAR(+job().outRight - job().outLeft, c.exchanged ? 1 : 2, 1e-9) << c.degrees;
    EXPECT_NEAR(+job().outBottom - job().outTop, c.exchanged ? 2 : 1, 1e-9) << c.degrees;
    EXPECT_NEAR((job().outLeft + job().outRight) / 2, 3, 1e-9);
    EXPECT_EQ(+job().areaZero, 0);
  }
  // The scan area is the turned frame's box: a quarter turn of 2 x 1.
  ASSERT_EQ(panel::SetJobArea(ctx(), 2, 2, 4, 3, 90 * kDeg, -1), 1);
  EXPECT_NEAR(+job().areaLeft, 2.5, 1e-6);
  EXPECT_NEAR(+job().areaBottom, 3.5, 1e-6);
}

TEST_F(Areas, AnAreaLeavingThePreviewIsRefusedAndKept) {
  ASSERT_EQ(panel::SetJobArea(ctx(), 1, 1, 2, 2, 0, -1), 1);
  EXPECT_EQ(panel::SetJobArea(ctx(), 8, 1, 9, 2, 0, -1), 0);
  EXPECT_EQ(panel::SetJobArea(ctx(), 1, 1, 2, 2, 45 * kDeg, 5), 0);  // no job 5
  EXPECT_EQ(panel::SetJobArea(ctx(), 0.1, 0.1, 8.4, 11.6, 10 * kDeg, -1), 0);  // turned corners leave it
  EXPECT_EQ(+job().outLeft, 1);
  EXPECT_EQ(+job().outRight, 2);
  // No preview resolution: refused, never divided by.
  ctx().SetPreviewResolution(0);
  EXPECT_EQ(panel::SetJobArea(ctx(), 1, 1, 2, 2, 0, -1), 0);
  std::int32_t rect[4] = {1, 1, 1, 1};
  double frame[4] = {0, 0, 0, 0};
  EXPECT_EQ(panel::KeepMinimumFrame(ctx(), frame), 0);
  EXPECT_EQ(panel::GetJobAreaPixels(ctx(), rect, -1), 1);
  EXPECT_EQ(rect[2], 0);
}

TEST_F(Areas, MovedAreasSnapToTheBedsFarEdges) {
  // The preview ends at 255 / 30 = 8.5 in: a right edge within a pixel of it
  // takes the bed's edge; the bottom likewise.
  ctx().previewImage.width = 250;  // 8.333 in
  ASSERT_EQ(panel::MoveJobArea(ctx(), 1, 1, 8.32, 11.69, 0, -1, 1, 0), 1);
  EXPECT_NEAR(+job().outRight, 8.5, 1e-9);
  EXPECT_NEAR(+job().outBottom, 11.7, 1e-6);
  ASSERT_EQ(panel::MoveJobArea(ctx(), 1, 1, 8.2, 5, 0, -1, 1, 0), 1);
  EXPECT_NEAR(+job().outRight, 8.2, 1e-9);
  // With the size kept, the left edge follows the snapped right one.
  ASSERT_EQ(panel::MoveJobArea(ctx(), 2, 1, 4, 2, 0, -1, 1, 0), 1);
  ASSERT_EQ(panel::MoveJobArea(ctx(), 6, 1, 8.32, 2, 0, -1, 1, 1), 1);
  EXPECT_NEAR(+job().outLeft, 6.5, 1e-9);
  EXPECT_NEAR(+job().outRight, 8.5, 1e-9);
  // A turned area is never snapped (and a refusal there still answers 1).
  ASSERT_EQ(panel::MoveJobArea(ctx(), 1, 1, 8.32, 3, 0.01, -1, 1, 0), 1);
  EXPECT_NEAR(+job().outRight, 8.32, 1e-9);
  EXPECT_EQ(panel::MoveJobArea(ctx(), -1, 1, 2, 3, 0, -1, 1, 0), 0);
}

TEST_F(Areas, OutputRectanglesAndPixels) {
  ctx().previewArea[0] = 0.5;
  ctx().previewArea[1] = 1;
  ctx().Job(-1)->outLeft = 0.25;
  ctx().Job(-1)->outTop = 1.5;
  ctx().Job(-1)->outRight = 10;
  ctx().Job(-1)->outBottom = 3;
  double out[5];
  // A frame stored near a full turn (355 degrees would be small for the
  // cursor; this one is within 0.001 rad) is clipped like an upright one.
  for (double angle : {0.0, 2 * kPi - 0.0005}) {
    ctx().Job(-1)->angle = angle;
    ASSERT_EQ(panel::GetJobOutputRect(ctx(), out, -1), 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0.5);
    EXPECT_NEAR(out[2], 8.5, 1e-12);
  }
  ctx().Job(-1)->angle = 0.2;
  ASSERT_EQ(panel::GetJobOutputRect(ctx(), out, 0x8000), 1);
  EXPECT_EQ(out[0], -0.25);
  ASSERT_EQ(panel::GetJobOutputRectRaw(ctx(), out, -1), 1);
  EXPECT_EQ(out[2], 9.5);
  EXPECT_EQ(panel::GetJobOutputRect(ctx(), out, 3), 0);

  ctx().Job(-1)->areaLeft = 1.0;
  ctx().Job(-1)->areaTop = 1.5;
  ctx().Job(-1)->areaRight = 2.01;
  ctx().Job(-1)->areaBottom = 3.0;
  std::int32_t px[4];
  ASSERT_EQ(panel::GetJobAreaPixels(ctx(), px, -1), 1);
  EXPECT_EQ(px[0], 15);
  EXPECT_EQ(px[1], 15);
  EXPECT_EQ(px[2], 45);  // 45.3 rounded
  EXPECT_EQ(px[3], 60);
  ctx().Job(-1)->areaLeft = 0;
  ctx().Job(-1)->areaRight = 8.5;
  EXPECT_EQ(panel::JobSpansBedWidth(ctx(), -1), 1);
  EXPECT_EQ(panel::JobSpansBedHeight(ctx(), -1), 0);
  EXPECT_EQ(panel::JobSpansBedWidth(ctx(), 7), 0);
}

TEST_F(Areas, MinimumAreaSizes) {
  panel::JobRecord& j = *ctx().Job(-1);
  j.resolutionX = 300;
  j.resolutionY = 2400;
  EXPECT_NEAR(panel::MinimumAreaSize(ctx(), 1, 1), 4.0 / 300, 1e-12);
  EXPECT_NEAR(panel::MinimumAreaSize(ctx(), 1, 2), 101.6 / 300, 1e-12);
  EXPECT_EQ(panel::MinimumAreaSize(ctx(), 1, 4), 4);
  EXPECT_EQ(panel::MinimumAreaSize(ctx(), 2, 4), 8);  // 4 x 2400 / 1200
  EXPECT_NEAR(panel::MinimumAreaSize(ctx(), 2, 1), 4.0 / 1200, 1e-12);
  // Half resolution: a job at 600 dpi or less counts against 600.
  panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  launch.device.halfResolution = 1;
  panel_test::TestContext half(launch);
  ASSERT_TRUE(half.LoadDefaults());
  half.context->Job(-1)->resolutionX = 600;
  half.context->Job(-1)->resolutionY = 400;
  EXPECT_NEAR(panel::MinimumAreaSize(*half.context, 1, 1), 4.0 / 600, 1e-12);
  EXPECT_NEAR(panel::MinimumAreaSize(*half.context, 1, 4), 4, 1e-12);
  EXPECT_NEAR(panel::MinimumAreaSize(*half.context, 2, 1), 4.0 / 400, 1e-12);
}

TEST_F(Areas, EnforceMinimumSizesWidensInsideTheBed) {
  panel::JobRecord& j = *ctx().Job(-1);
  j.resolutionX = j.resolutionY = 30;  // minimum 4 / 30 in
  ASSERT_EQ(panel::SetJobArea(ctx(), 8.45, 1, 8.48, 1.01, 0, -1), 1);
  ASSERT_EQ(panel::EnforceMinimumSizes(ctx()), 1);
  EXPECT_NEAR(+job().outRight, 8.5, 1e-9);
  EXPECT_NEAR(+job().outLeft, 8.5 - 4.0 / 30, 1e-9);
  EXPECT_NEAR(+job().outBottom - job().outTop, 4.0 / 30, 1e-9);
  ctx().ClearJobs();
  EXPECT_EQ(panel::EnforceMinimumSizes(ctx()), 0);
}

}  // namespace
