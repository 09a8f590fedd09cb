// The colour pages' preview histogram: the current job's area counted as
// the preview shows it, the job's own adjustments left out.
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/panel/core/color_histogram.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/tests/core_libraries.h"

namespace {

// Brightness and contrast are set on the jobs before the refresh, so bins that still sit at the
// raw preview values show that the count ignores them.
TEST(ColorHistogram, CountsTheUnadjustedArea) {
  panel_test::TestContext t;
  ASSERT_TRUE(t.LoadDefaults());
  ASSERT_TRUE(panel_test::BindCoreLibraries(t, true));
  panel::ScanContext& ctx = *t.context;
  panel_test::SetPreview(ctx, 60, 50, [](std::int32_t x, std::int32_t, std::uint8_t* p) {
    // All three bytes get 40 or 200, then byte 2 is overwritten, so blue splits at column 30 while
    // red is 90 everywhere.
    std::memset(p, x < 30 ? 40 : 200, 3);
    p[2] = 90;  // red
  });
  ASSERT_EQ(panel::SetJobArea(ctx, 0.5, 0.5, 1.5, 1.5, 0, -1), 1);
  ctx.SetJobBrightContrast(60, 40, -1, 1);
  std::int32_t a[4];
  ASSERT_TRUE(panel::GetJobAreaPixels(ctx, a, -1));
  const std::uint32_t pixels = static_cast<std::uint32_t>((a[2] - a[0]) * (a[3] - a[1]));
  // Columns of the area left of 30, then times its rows: columns 15 to 44 would give 15 per row.
  std::uint32_t left = 0;
  for (std::int32_t x = a[0]; x < a[2]; ++x) left += x < 30;
  left *= static_cast<std::uint32_t>(a[3] - a[1]);

  panel::PreviewRenderer renderer(ctx);
  ASSERT_EQ(panel::RefreshPreviewHistogram(ctx, renderer), 1);
  panel::ToneLibrary& tone = ctx.Libraries().tone;
  // Histogram indexes run opposite to the pixel bytes: 2 is blue here, yet p[2] is red.
  const std::uint32_t* blue = tone.GetMapHistogram(2);
  const std::uint32_t* red = tone.GetMapHistogram(0);
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(blue[40], left);
  EXPECT_EQ(blue[200], pixels - left);
  EXPECT_EQ(red[90], pixels);

  // Without an area nothing changes.
  ctx.previewImage.width = 0;
  panel::PreviewRenderer empty(ctx);
  panel::RefreshPreviewHistogram(ctx, empty);
  EXPECT_EQ(tone.GetMapHistogram(0)[90], pixels);
}

}  // namespace
