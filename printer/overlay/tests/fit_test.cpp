// Fitting of the automatic watermark, with a measurer of fixed metrics.
#include <gtest/gtest.h>

#include "printer/overlay/core/fit.h"
#include "printer/overlay/tests/fake_measurer.h"

namespace {

using overlay::FitWatermarkToPage;
using overlay_test::FakeMeasurer;

TEST(FitWatermark, PositionsAndAnglesOverPages) {
  // left, top, right, bottom, rotation -> lfHeight, x, y, angle. "Draft" in
  // the fake font is 2.5 heights wide; fonts of 800 points down to 2.
  struct Case {
    std::int32_t l, t, r, b, rotation;
    std::int32_t height, x, y, angle;
  };
  const Case cases[] = {
      {0, 0, 2400, 3300, 0, -912, 0, 2133, 315},      // portrait, the width limits (X < Y)
      {0, 0, 2400, 3300, 90, -912, 717, 450, 45},     // turned: extents exchanged
      {0, 0, 2400, 3300, 270, -912, 1683, 2850, -135},
      {100, 200, 2500, 1800, 0, -589, 500, 1312, 315},  // landscape (X >= Y), offset
      {0, 0, 1000, 1000, 180, -346, 1, 683, 315},       // any other rotation counts as 0
      {0, 0, 6000, 8000, 0, -1066, 1610, 4565, 315},    // the largest font fits
      {10, 20, 60, 70, 0, -2, -38, 46, 315},            // nothing fits: 2 points stay
  };
  for (const Case& c : cases) {
    FakeMeasurer measurer;
    watermark::WatermarkRecord r = watermark::NewRecord(u"Draft");
    ASSERT_EQ(FitWatermarkToPage(c.l, c.t, c.r, c.b, c.rotation, &r, measurer), 1);
    const std::string where = "page " + std::to_string(c.r - c.l) + "x" + std::to_string(c.b - c.t) + " rotation " +
                              std::to_string(c.rotation);
    EXPECT_EQ(r.font.height, c.height) << where;
    EXPECT_EQ(r.x, c.x) << where;
    EXPECT_EQ(r.y, c.y) << where;
    EXPECT_EQ(r.angle, c.angle) << where;
    // Every font made was measured and deleted.
    EXPECT_GT(measurer.created, 0) << where;
    EXPECT_TRUE(measurer.live.empty()) << where;
    EXPECT_EQ(measurer.badMeasures + measurer.badDeletes, 0) << where;
  }
}

TEST(FitWatermark, SearchesLinearlyFrom800AndStopsAtTheFirstFit) {
  FakeMeasurer measurer;
  watermark::WatermarkRecord r = watermark::NewRecord(u"Draft");
  FitWatermarkToPage(0, 0, 2400, 3300, 0, &r, measurer);
  EXPECT_EQ(measurer.created, (800 - 684) / 2 + 1);

  FakeMeasurer tiny;
  FitWatermarkToPage(0, 0, 50, 50, 0, &r, tiny);
  EXPECT_EQ(tiny.created, 400);
}

TEST(FitWatermark, MissingRecordDegeneratePagesAndFailedFonts) {
  FakeMeasurer measurer;
  EXPECT_EQ(FitWatermarkToPage(0, 0, 100, 100, 0, nullptr, measurer), 0);
  EXPECT_EQ(measurer.created, 0);

  // Empty, inverted and extreme rectangles end with the smallest font and
  // finite positions (no overflow, no division fault).
  const std::int32_t big = 0x7FFFFFFF;
  const std::int32_t rects[][4] = {{0, 0, 0, 0}, {500, 500, 0, 0}, {-big - 1, -big - 1, big, big}, {big, big, -big, 0}};
  for (const auto& rc : rects) {
    watermark::WatermarkRecord r = watermark::NewRecord(u"Draft");
    EXPECT_EQ(FitWatermarkToPage(rc[0], rc[1], rc[2], rc[3], 90, &r, measurer), 1);
    EXPECT_TRUE(measurer.live.empty());
  }

  FakeMeasurer failing;
  failing.failCreate = true;
  watermark::WatermarkRecord r = watermark::NewRecord(u"Draft");
  EXPECT_EQ(FitWatermarkToPage(0, 0, 2400, 3300, 0, &r, failing), 1);
  EXPECT_EQ(failing.badDeletes, 0);
  EXPECT_EQ(r.font.height, -1066);  // an unmeasured text fits at once
}

}  // namespace
