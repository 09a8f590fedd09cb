// PixCoreS.dll bound as the scan dialog binds it, its six calls on a
// synthetic bottom-up preview: region detection through the dispatcher and
// the release of the list, a quarter turn, and the saturation table and
// row denoising of a preview copy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scanner/imaging/tests/dll_binding.h"
#include "scanner/imaging/tests/region_testkit.h"
#include "scanner/imaging/tests/table_folder.h"
#include "tools/satgen/satgen.h"

namespace {

using pixcores_test::Bind;
using region_test::Content;
using region_test::Picture;

constexpr int kDpi = 75;
constexpr int kMostRegions = 28;

// The preview: two photographs and a text block, one photograph tilted.
Picture Preview() {
  Picture p(620, 800);
  region_test::PaintPhoto(p, ImageRect{40, 60, 279, 229}, Content::kColour);
  region_test::PaintPhoto(p, ImageRect{340, 80, 579, 249}, Content::kGray, 5.0);
  region_test::PaintPhoto(p, ImageRect{80, 420, 539, 699}, Content::kColour);
  return p.AsDib();
}

struct Job {
  ImageRect area;
  float tilt;
  std::uint8_t kind;
};

// Code 426 as the scan dialog calls it; the jobs it makes from the list.
std::vector<Job> DetectJobs(PFN_DoIPSpecific dispatch, PFN_DelAutoDetectInfoRectListElement del, Picture& preview,
                            std::uint8_t flags, std::int32_t* count) {
  ImageProcessInfo info;
  std::memset(&info, 0, sizeof info);
  info.bytesPerLine = preview.bytesPerLine;
  info.width = preview.width;
  info.bandLines = preview.lines;
  info.bottomUp = 1;
  AutoDetectInfoRectListElement* head = nullptr;
  std::uint8_t record[2 * sizeof(void*) + 10] = {};
  AutoDetectInfoRectListElement** headAddress = &head;
  std::memcpy(record, &headAddress, sizeof headAddress);
  record[sizeof(void*)] = flags;
  record[2 * sizeof(void*) + 1] = 30;
  const std::int32_t dpi = kDpi;
  std::memcpy(record + 2 * sizeof(void*) + 2, &dpi, 4);
  EXPECT_EQ(dispatch(preview.data.data(), nullptr, &info, 426, sizeof record, record), 0);
  std::memcpy(count, record + 2 * sizeof(void*) + 6, 4);
  std::vector<Job> jobs;
  AutoDetectInfoRectListElement* e = head;
  for (int i = 0; i < kMostRegions && e != nullptr && *count >= 1; ++i) {
    jobs.push_back(Job{ImageRect{e->scanLeft, e->scanTop, e->scanRight, e->scanBottom}, e->tilt, e->kind});
    e = del(e);
  }
  while (e != nullptr) e = del(e);
  return jobs;
}

TEST(PixCoreSDllScanDialog, RegionsTurnAndPreviewTone) {
  auto dispatch = Bind<PFN_DoIPSpecific>("DoIPSpecific");
  auto del = Bind<PFN_DelAutoDetectInfoRectListElement>("DelAutoDetectInfoRectListElement");
  auto rotateSize = Bind<PFN_GetRotateSize>("GetRotateSize");
  auto rotate = Bind<PFN_RotationColor>("RotationColor");
  auto enhance = Bind<PFN_EnhanceSaturation>("EnhanceSaturation");
  auto denoise = Bind<PFN_DenoiseRow>("DenoiseRow");
  ASSERT_TRUE(dispatch && del && rotateSize && rotate && enhance && denoise);

  Picture preview = Preview();
  std::int32_t count = 0;
  const std::vector<Job> jobs = DetectJobs(dispatch, del, preview, 3 | 0x04, &count);
  ASSERT_EQ(count, 3);
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_NEAR(jobs[0].area.left, 41, 2);
  EXPECT_EQ(jobs[0].tilt, 0.0f);
  EXPECT_NEAR(jobs[1].tilt, 5.0f, 0.7f);  // the second in row order, turned
  EXPECT_NEAR(jobs[1].area.right - jobs[1].area.left + 1, 240, 4);
  EXPECT_NEAR(jobs[2].area.top, 421, 2);

  const std::vector<Job> type = DetectJobs(dispatch, del, preview, 0x08, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(type[0].kind, pixrec::ADK_COLOR);

  // A quarter turn of the whole preview, as one self-contained band without
  // a carry line (bottom-up 1, position 4, 0), as the scan dialog turns it.
  std::uint32_t tw = 0, th = 0;
  rotateSize(preview.width, preview.lines, &tw, &th, 90.0f);
  ASSERT_EQ(tw, preview.lines);
  ASSERT_EQ(th, preview.width);
  const std::uint32_t tbpl = (3 * tw + 3) & ~3u;
  std::vector<std::uint8_t> turned(static_cast<std::size_t>(tbpl) * th);
  ASSERT_EQ(rotate(preview.data.data(), turned.data(), preview.bytesPerLine, preview.width, preview.lines,
                   preview.lines, tbpl, 90.0f, 1, 4, nullptr),
            0);
  // Image row 0 of the turned picture is the preview's left column read upwards.
  const std::uint8_t* first = &turned[static_cast<std::size_t>(th - 1) * tbpl];
  const std::uint8_t* corner = &preview.data[0];  // the preview's bottom-left pixel
  EXPECT_EQ(std::memcmp(first, corner, 3), 0);

  // The tone path on a copy: saturation table, then each row denoised.
  pixcores_test::TableFolder folder("pixcores_region_dll");
  ASSERT_TRUE(folder.Write(satgen::BuildTable(satgen::Mode::kPlausible)));
  std::vector<std::uint8_t> copy = preview.data;
  enhance(copy.data(), preview.bytesPerLine, preview.width, preview.lines, 0, folder.Path());
  EXPECT_NE(copy, preview.data);
  const std::vector<std::uint8_t> enhanced = copy;
  for (std::uint32_t y = 0; y < preview.lines; ++y)
    denoise(&copy[static_cast<std::size_t>(y) * preview.bytesPerLine], preview.bytesPerLine, preview.width,
            preview.lines, 2);
  EXPECT_NE(copy, enhanced);
}

TEST(PixCoreSDllScanDialog, ListReleaseAndDispatcherChecks) {
  auto del = Bind<PFN_DelAutoDetectInfoRectListElement>("DelAutoDetectInfoRectListElement");
  auto delAll = Bind<PFN_DelAutoDetectInfoList>("DelAutoDetectInfoList");
  auto dispatch = Bind<PFN_DoIPSpecific>("DoIPSpecific");
  auto dispatchEx = Bind<PFN_DoIPSpecificEx>("DoIPSpecificEx");
  EXPECT_EQ(del(nullptr), nullptr);
  delAll(nullptr);
  std::uint8_t record[32] = {};
  ImageProcessInfo info{};
  ImageProcessInfoEx infoEx{};
  EXPECT_EQ(dispatch(record, record, &info, 0, 0, nullptr), 0);
  EXPECT_EQ(dispatch(record, record, &info, 434, 25 + 5 * (sizeof(void*) - 4), record), 13);
  EXPECT_EQ(dispatch(record, nullptr, &info, 434, 25 + 5 * (sizeof(void*) - 4), record), 11);
  // 435 through the extended export builds from the record's exponents.
  float table[256] = {};
  const float exponents[2] = {1.0f, 1.0f};
  infoEx.curveExParams = const_cast<float*>(exponents);
  float* tableAddress = table;
  std::uint8_t build[sizeof(void*) + 8] = {};
  std::memcpy(build, &tableAddress, sizeof tableAddress);
  build[sizeof(void*)] = 8;
  std::memset(build + sizeof(void*) + 4, 0xEE, 4);
  ASSERT_EQ(dispatchEx(nullptr, nullptr, &infoEx, 0x10000 | 435, sizeof build, build), 0);
  std::int32_t result = -1;
  std::memcpy(&result, build + sizeof(void*) + 4, 4);
  EXPECT_EQ(result, 0);
  EXPECT_NEAR(table[255], 255.0f, 0.5f);
}

}  // namespace
