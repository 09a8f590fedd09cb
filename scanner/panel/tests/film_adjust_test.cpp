// The Film Adjust page's model: thumbnails fitted with their aspect, the
// scenario shown under a choice while the jobs keep the applied one, Apply.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scanner/panel/core/film_adjust.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/tests/core_libraries.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Picture {
  Bytes bits;
  pixrec::MutableImageView thumb;
  Picture(std::int32_t w, std::int32_t h) : bits(panel::PreviewRowBytes(w) * static_cast<std::size_t>(h), 0x5A) {
    thumb = {bits.data(), panel::PreviewRowBytes(w), w, h, true};
  }
  // Pixel (x, y) counted from the top left.
  const std::uint8_t* At(std::int32_t x, std::int32_t y) const { return thumb.Row(y) + 3 * x; }
  bool Black(std::int32_t x, std::int32_t y) const { return At(x, y)[0] == 0 && At(x, y)[1] == 0 && At(x, y)[2] == 0; }
};

// A source whose pixel tells its own row and column.
Picture Source(std::int32_t w, std::int32_t h) {
  Picture p(w, h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      auto* q = const_cast<std::uint8_t*>(p.At(x, y));
      q[0] = static_cast<std::uint8_t>(x);
      q[1] = static_cast<std::uint8_t>(y);
      q[2] = 200;
    }
  return p;
}

TEST(FilmThumbnail, FitsCentredWithItsAspect) {
  struct Case {
    std::int32_t sw, sh, tw, th;
    std::int32_t left, right, top, bottom;  // the image's columns and rows in the thumbnail
  };
  // Wide area: full width, bars above and below; tall: full height, bars
  // left and right; same shape: the whole thumbnail; an odd margin rounds
  // up on the far side.
  for (const Case& c : {Case{40, 10, 20, 20, 0, 20, 8, 13}, Case{10, 40, 20, 20, 8, 13, 0, 20},
                        Case{30, 15, 60, 30, 0, 60, 0, 30}, Case{8, 16, 11, 16, 2, 10, 0, 16}}) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " into " << c.tw << "x" << c.th);
    const Picture source = Source(c.sw, c.sh);
    Picture thumb(c.tw, c.th);
    panel::FitIntoThumbnail(source.thumb, thumb.thumb);
    const double s = std::min(double(c.tw) / c.sw, double(c.th) / c.sh);
    for (std::int32_t y = 0; y < c.th; ++y)
      for (std::int32_t x = 0; x < c.tw; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        if (!inside) {
          ASSERT_TRUE(thumb.Black(x, y)) << x << "," << y;
          continue;
        }
        ASSERT_EQ(thumb.At(x, y)[0], static_cast<int>((x - c.left) / s)) << x << "," << y;
        ASSERT_EQ(thumb.At(x, y)[1], static_cast<int>((y - c.top) / s)) << x << "," << y;
        ASSERT_EQ(thumb.At(x, y)[2], 200);
      }
  }
  // Nothing to draw leaves the thumbnail black.
  Picture thumb(6, 6);
  panel::FitIntoThumbnail(pixrec::ImageView{}, thumb.thumb);
  EXPECT_TRUE(thumb.Black(0, 0) && thumb.Black(5, 5));
}

struct FilmModel : ::testing::Test {
  panel_test::TestContext t;
  panel::ScanContext& ctx() { return *t.context; }
  Picture applied{40, 30}, effect{40, 30};

  void SetUp() override {
    ASSERT_TRUE(t.LoadDefaults());
    ASSERT_TRUE(panel_test::BindCoreLibraries(t));
    panel::CommonInfoRecord common;
    std::uint8_t flag;
    ctx().GetCommonInfo(&common, &flag);
    common.sourceType = panel::kSourceNegative;
    ctx().SetCommonInfo(common, flag);
    std::uint8_t bytes[panel::kEngineOptionsSent];
    ctx().GetEngineOptions(bytes);
    panel::EngineOptionBlock e;
    std::memcpy(&e, bytes, sizeof e);
    e.filmColorProcessing = 1;  // the automatic film level uses the scenario
    e.grayBalanceTable = 1;     // negatives pass the scan curves (film chain)
    ctx().SetEngineOptions(e, bytes[sizeof e]);
    // An orange-based negative with a darker scene on its left.
    panel_test::SetPreview(ctx(), 90, 60, [](std::int32_t x, std::int32_t y, std::uint8_t* p) {
      const int v = 60 + (x * 2 + y) % 150;
      p[0] = static_cast<std::uint8_t>(v * 0.4);
      p[1] = static_cast<std::uint8_t>(v * 0.7);
      p[2] = static_cast<std::uint8_t>(v);
    });
    ASSERT_EQ(panel::SetJobArea(ctx(), 0.5, 0.2, 1.5, 1.2, 0, -1), 1);
    ASSERT_EQ(ctx().AppendJob(ctx().Job(0)), 1);
    ctx().SetJobOriginalType(1, -1, 1);
  }
  int JobsHolding(int scenario) {
    int n = 0;
    for (int i = 0; i < ctx().GetJobCount(); ++i) n += ctx().GetJobOriginalType(i) == scenario;
    return n;
  }
};

TEST_F(FilmModel, ChoiceShowsInTheEffectOnlyUntilApplied) {
  panel::FilmAdjustModel model(ctx());
  ASSERT_TRUE(model.Init(applied.thumb, effect.thumb));
  EXPECT_EQ(model.Applied(), 1);
  EXPECT_EQ(model.AreaWidth(), 30);
  EXPECT_EQ(model.AreaHeight(), 30);
  EXPECT_EQ(applied.bits, effect.bits);
  EXPECT_FALSE(applied.Black(20, 15));
  const Bytes general = applied.bits;

  // "Snow": the effect changes, the jobs keep "General".
  EXPECT_TRUE(model.Select(2));
  EXPECT_NE(effect.bits, general);
  EXPECT_EQ(applied.bits, general);
  EXPECT_EQ(JobsHolding(1), 2);
  EXPECT_FALSE(model.Select(2));
  const Bytes snow = effect.bits;

  // A new area (code 47) keeps both scenarios.
  ASSERT_EQ(panel::SetJobArea(ctx(), 0.5, 0.2, 2.5, 1.2, 0, -1), 1);
  model.Recompute();
  EXPECT_EQ(model.AreaWidth(), 60);
  EXPECT_EQ(model.Selected(), 2);
  EXPECT_TRUE(applied.Black(20, 0));  // a wide area now: bars above and below
  EXPECT_NE(applied.bits, effect.bits);
  EXPECT_EQ(JobsHolding(1), 2);
  ASSERT_EQ(panel::SetJobArea(ctx(), 0.5, 0.2, 1.5, 1.2, 0, -1), 1);
  model.Recompute();
  EXPECT_EQ(effect.bits, snow);

  // Apply writes "Snow" into every job and the applied thumbnail shows it.
  EXPECT_TRUE(model.Apply());
  EXPECT_EQ(JobsHolding(2), 2);
  EXPECT_EQ(applied.bits, snow);
  EXPECT_FALSE(model.Apply());
  EXPECT_FALSE(model.Select(7));
}

TEST_F(FilmModel, NoCurrentJobFailsInit) {
  panel::ScanContext empty(t.fake.Env(), t.libraries);
  panel::FilmAdjustModel model(empty);
  EXPECT_FALSE(model.Init(applied.thumb, effect.thumb));
}

}  // namespace
