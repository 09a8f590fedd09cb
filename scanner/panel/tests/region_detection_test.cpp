// Region and image type detection: the record and flags handed to
// operation 426, jobs made from the list, and the real detection core on
// pages made by code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scanner/imaging/tests/region_testkit.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/region_detection.h"
#include "platform/scanhost/core/synthetic.h"
#include "scanner/panel/tests/core_libraries.h"

namespace {

using region_test::Content;
using region_test::Picture;

// A detection that answers `regions` elements of 3 x 2 in at 30 dpi, one
// under the other, of kind `kind`; frees counted.
struct ScriptedDetection {
  static int regions;
  static std::uint8_t kind;
  static int freed;
  static std::int32_t Q_STDCALL Detect(std::uint8_t*, std::uint8_t*, ImageProcessInfo*, std::uint32_t code,
                                       std::uint32_t size, void* params) {
    auto* record = static_cast<std::uint8_t*>(params);
    panel_test::CoreState().lastDetectRecord.assign(record, record + size);
    if (code != 426 || size != panel::kDetectRecordBytes) return 11;
    AutoDetectInfoRectListElement** head;
    std::memcpy(&head, record, sizeof head);
    *head = nullptr;
    for (int i = regions - 1; i >= 0; --i) {
      auto* e = new AutoDetectInfoRectListElement();
      e->kind = kind;
      e->scanLeft = 3;
      e->scanTop = 3 + 2 * i;
      e->scanRight = 93;
      e->scanBottom = 63 + 2 * i;
      e->next = *head;
      *head = e;
    }
    std::memcpy(record + 2 * sizeof(void*) + 6, &regions, 4);
    return 0;
  }
  static AutoDetectInfoRectListElement* Q_STDCALL Del(AutoDetectInfoRectListElement* e) {
    if (e == nullptr) return nullptr;
    AutoDetectInfoRectListElement* next = e->next;
    delete e;
    ++freed;
    return next;
  }
};
int ScriptedDetection::regions = 0;
std::uint8_t ScriptedDetection::kind = 2;
int ScriptedDetection::freed = 0;

struct Detection : ::testing::Test {
  panel_test::TestContext t;
  panel::ScanContext& ctx() { return *t.context; }
  void Bind(const panel_test::FakeLibrary& pixcores) {
    t.fake.loader.libraries[std::string(panel_test::kInstall) + "\\PixCoreS.dll"] = pixcores;
    ASSERT_EQ(ctx().OpenImageLibrary(), 1);
  }
  void SetUp() override {
    ASSERT_TRUE(t.LoadDefaults());
    panel_test::SetPreview(ctx(), 255, 351, [](std::int32_t, std::int32_t, std::uint8_t* p) { std::memset(p, 200, 3); });
  }
  void Scripted(int regions) {
    ScriptedDetection::regions = regions;
    ScriptedDetection::freed = 0;
    panel_test::FakeLibrary library;
    library.procs = {{"DoIPSpecific", reinterpret_cast<panel::AnyProc>(&ScriptedDetection::Detect)},
                     {"DelAutoDetectInfoRectListElement", reinterpret_cast<panel::AnyProc>(&ScriptedDetection::Del)}};
    Bind(library);
  }
  void Options(std::uint16_t flags) {
    panel::CommonInfoRecord common;
    std::uint8_t flag;
    ctx().GetCommonInfo(&common, &flag);
    common.optionFlags = flags;
    ctx().SetCommonInfo(common, flag);
  }
};

TEST_F(Detection, FlagsOfBothPasses) {
  struct Case {
    std::uint16_t options;
    int source;
    std::uint16_t target;
    std::uint8_t regions, type;
  };
  const Case cases[] = {
      {0x04, 1, 4000, 2, 0},           {0x05, 1, 4000, 3, 0},           {0x05, 1, 4300, 2, 0},
      {0x05, 1, 4002, 2, 0},           {0x15, 1, 4000, 3 | 0x04, 0},    {0x0C, 2, 4000, 2 | 0x20, 0x08 | 0x20},
      {0x04, 4, 4000, 2 | 0x10, 0x10}, {0x08, 1, 4000, 2, 0x08},
  };
  for (const Case& c : cases) {
    Options(c.options);
    panel::CommonInfoRecord common;
    std::uint8_t flag;
    ctx().GetCommonInfo(&common, &flag);
    common.sourceType = static_cast<std::uint16_t>(c.source);
    ctx().SetCommonInfo(common, flag);
    ctx().Job(-1)->target = c.target;
    ctx().catalogValue = 0;
    EXPECT_EQ(panel::RegionDetectFlags(ctx()), c.regions) << c.options << " " << c.source << " " << c.target;
    EXPECT_EQ(panel::TypeDetectFlags(ctx()), c.type) << c.options << " " << c.source;
  }
  // Region kinds become the panel's image types.
  EXPECT_EQ(panel::ImageTypeOfRegion(0), 4);
  EXPECT_EQ(panel::ImageTypeOfRegion(1), 2);
  EXPECT_EQ(panel::ImageTypeOfRegion(2), 1);
}

TEST_F(Detection, ThirtyFiveRegionsLeaveTwentyEightJobs) {
  Scripted(35);
  Options(0x04 | 0x08);
  ASSERT_EQ(panel::DetectRegions(ctx(), nullptr), 1);
  EXPECT_EQ(ctx().GetJobCount(), 28);
  EXPECT_EQ(ScriptedDetection::freed, 35);
  // The record: flags, no rectangle, the byte 30 and the resolution.
  const std::vector<std::uint8_t>& record = panel_test::CoreState().lastDetectRecord;
  ASSERT_EQ(record.size(), panel::kDetectRecordBytes);
  EXPECT_EQ(record[sizeof(void*)], 2);
  EXPECT_EQ(record[2 * sizeof(void*) + 1], 30);
  std::int32_t dpi;
  std::memcpy(&dpi, &record[2 * sizeof(void*) + 2], 4);
  EXPECT_EQ(dpi, 30);
  for (int j = 0; j < 28; ++j) {
    EXPECT_NEAR(+ctx().Job(j)->outLeft, 0.1, 1e-9) << j;
    EXPECT_NEAR(+ctx().Job(j)->outTop, (3 + 2.0 * j) / 30, 1e-9) << j;
  }
  // Fewer regions remove jobs from the end; the type pass sets them all.
  Scripted(2);
  ScriptedDetection::kind = 1;
  ASSERT_EQ(panel::DetectRegions(ctx(), nullptr), 1);
  EXPECT_EQ(ctx().GetJobCount(), 2);
  ASSERT_EQ(panel::DetectImageType(ctx(), nullptr), 1);
  EXPECT_EQ(ctx().GetJobImageType(0), 2);
  EXPECT_EQ(ctx().GetJobImageType(1), 2);
  // With a rectangle only the jobs inside it change.
  ScriptedDetection::kind = 0;
  const std::int32_t rect[4] = {0, 0, 100, 64};
  ASSERT_EQ(panel::DetectImageType(ctx(), rect), 1);
  EXPECT_EQ(ctx().GetJobImageType(0), 4);
  EXPECT_EQ(ctx().GetJobImageType(1), 2);
}

TEST_F(Detection, SquareTargetAndNothingFound) {
  Scripted(1);
  ctx().catalogValue = 0;
  ctx().Job(-1)->target = panel::kTargetSquare;
  ASSERT_EQ(panel::DetectRegions(ctx(), nullptr), 1);
  EXPECT_NEAR(+ctx().Job(0)->outLeft, 0.1, 1e-9);
  EXPECT_NEAR(+ctx().Job(0)->outRight - ctx().Job(0)->outLeft, 2, 1e-9);  // 3 x 2 in becomes 2 x 2 in
  EXPECT_NEAR(+ctx().Job(0)->outBottom - ctx().Job(0)->outTop, 2, 1e-9);
  Scripted(0);
  EXPECT_EQ(panel::DetectRegions(ctx(), nullptr), 0);
  Options(0);
  EXPECT_EQ(panel::DetectRegions(ctx(), nullptr), 1);  // switched off
  EXPECT_EQ(panel::DetectImageType(ctx(), nullptr), 1);
  EXPECT_EQ(panel_test::CoreState().lastDetectRecord.size(), panel::kDetectRecordBytes);
}

// The real detection core on pages made by code at 75 dpi.
struct RealDetection : Detection {
  void Page(const Picture& dib) {
    ctx().SetPreviewResolution(75);
    panel_test::SetPreview(ctx(), static_cast<std::int32_t>(dib.width), static_cast<std::int32_t>(dib.lines),
                           [&](std::int32_t x, std::int32_t y, std::uint8_t* p) {
                             std::memcpy(p, dib.data.data() + (dib.lines - 1 - y) * dib.bytesPerLine + 3 * x, 3);
                           });
  }
};

TEST_F(RealDetection, ImageTypesOfWholePages) {
  Bind(panel_test::PixCoreSCore());
  Options(0x08);
  const std::pair<Content, int> pages[] = {{Content::kColour, 1}, {Content::kGray, 2}, {Content::kText, 4}};
  for (const auto& page : pages) {
    Picture p(300, 400);
    region_test::PaintPhoto(p, ImageRect{0, 0, 299, 399}, page.first);
    Page(p.AsDib());
    ctx().SetJobImageType(3, 0, 0);
    ASSERT_EQ(panel::DetectImageType(ctx(), nullptr), 1);
    EXPECT_EQ(ctx().GetJobImageType(0), page.second) << static_cast<int>(page.first);
  }
}

TEST_F(RealDetection, RegionsBecomeJobs) {
  Bind(panel_test::PixCoreSCore());
  Options(0x04 | 0x01);
  Picture p(620, 800);
  region_test::PaintPhoto(p, ImageRect{40, 60, 279, 229}, Content::kColour);
  region_test::PaintPhoto(p, ImageRect{340, 80, 579, 249}, Content::kGray);
  region_test::PaintPhoto(p, ImageRect{80, 420, 539, 699}, Content::kColour);
  Page(p.AsDib());
  ASSERT_EQ(panel::DetectRegions(ctx(), nullptr), 1);
  ASSERT_EQ(ctx().GetJobCount(), 3);
  bool found = false;
  for (int j = 0; j < 3; ++j) {
    const panel::JobRecord& job = *ctx().Job(j);
    if (std::fabs(job.outLeft - 80.0 / 75) < 0.1 && std::fabs(job.outBottom - 700.0 / 75) < 0.1) found = true;
  }
  EXPECT_TRUE(found);
}

}  // namespace

namespace {

// The simulator's page of three photographs (two colour, one gray) as a
// 30 dpi preview of the whole bed. Only with "crop each object" (option
// 0x01) does each photograph become a job; without it the regions merge
// into one job around all three. The type pass classifies the whole page,
// so every job takes its kind: colour.
TEST_F(RealDetection, PhotosOfTheSimulator) {
  Bind(panel_test::PixCoreSCore());
  ctx().SetPreviewResolution(30);
  panel_test::SetPreview(ctx(), 255, 351, [](std::int32_t x, std::int32_t y, std::uint8_t* p) {
    const scanhost::Rgb rgb = scanhost::PagePixel(scanhost::Page::kPhotos, (x + 0.5) / 30, (y + 0.5) / 30);
    p[0] = rgb.b;
    p[1] = rgb.g;
    p[2] = rgb.r;
  });
  struct Photo {
    double left, top, right, bottom;
  };
  const Photo photos[] = {{1, 1, 5, 4}, {5.75, 1, 7.75, 4.5}, {2, 6, 7, 9.5}};  // sorted row by row
  Options(0x04 | 0x08);
  ctx().SetJobImageType(panel::kTypeGray, 0, 0);
  const auto afterPreview = [this] {
    ASSERT_EQ(panel::DetectRegions(ctx(), nullptr), 1);
    ASSERT_EQ(panel::DetectImageType(ctx(), nullptr), 1);
  };
  afterPreview();
  ASSERT_EQ(ctx().GetJobCount(), 1);
  EXPECT_NEAR(ctx().Job(0)->outLeft, 1, 0.1);
  EXPECT_NEAR(ctx().Job(0)->outBottom, 9.5, 0.1);
  Options(0x01 | 0x04 | 0x08);
  ctx().SetJobImageType(panel::kTypeGray, 0, 0);
  afterPreview();
  ASSERT_EQ(ctx().GetJobCount(), 3);
  for (int j = 0; j < 3; ++j) {
    const panel::JobRecord& job = *ctx().Job(j);
    EXPECT_NEAR(job.outLeft, photos[j].left, 0.1) << j;
    EXPECT_NEAR(job.outTop, photos[j].top, 0.1) << j;
    EXPECT_NEAR(job.outRight, photos[j].right, 0.1) << j;
    EXPECT_NEAR(job.outBottom, photos[j].bottom, 0.1) << j;
    EXPECT_EQ(job.imageType, panel::kTypeColor) << j;
  }
}

// The simulator's film strip and mounted slides over the 5 x 7 in film
// area at 30 dpi, detected with the film flags: one job per whole frame of
// the strip (the cut frame at the edge left out), one per slide window.
TEST_F(RealDetection, FilmOriginalsOfTheSimulator) {
  Bind(panel_test::PixCoreSCore());
  Options(0x04 | 0x01);
  struct Case {
    scanhost::Page page;
    int source;
    int jobs;
    double width, height, stepX, stepY;  // inches: each job's size, the pitch
  };
  for (const Case& c : {Case{scanhost::Page::kFilm, panel::kSourceNegative, 3, 1.4, 1.0, 1.5, 0},
                        Case{scanhost::Page::kSlides, panel::kSourceTransparency, 6, 1.4, 0.9, 2, 2}}) {
    SCOPED_TRACE(static_cast<int>(c.page));
    panel::CommonInfoRecord common;
    std::uint8_t flag;
    ctx().GetCommonInfo(&common, &flag);
    common.sourceType = static_cast<std::uint16_t>(c.source);
    ctx().SetCommonInfo(common, flag);
    ctx().SetPreviewResolution(30);
    panel_test::SetPreview(ctx(), 150, 210, [&](std::int32_t x, std::int32_t y, std::uint8_t* p) {
      const scanhost::Rgb rgb = scanhost::PagePixel(c.page, (x + 0.5) / 30, (y + 0.5) / 30);
      p[0] = rgb.b;
      p[1] = rgb.g;
      p[2] = rgb.r;
    });
    ASSERT_EQ(panel::DetectRegions(ctx(), nullptr), 1);
    ASSERT_EQ(ctx().GetJobCount(), c.jobs);
    for (int j = 0; j < c.jobs; ++j) {
      const panel::JobRecord& job = *ctx().Job(j);
      EXPECT_NEAR(job.outRight - job.outLeft, c.width, 0.1) << j;
      EXPECT_NEAR(job.outBottom - job.outTop, c.height, 0.15) << j;
      const double column = c.page == scanhost::Page::kFilm ? j : j % 2, row = c.page == scanhost::Page::kFilm ? 0 : j / 2;
      EXPECT_NEAR(job.outLeft - ctx().Job(0)->outLeft, column * c.stepX, 0.1) << j;
      EXPECT_NEAR(job.outTop - ctx().Job(0)->outTop, row * c.stepY, 0.1) << j;
    }
  }
}

}  // namespace
