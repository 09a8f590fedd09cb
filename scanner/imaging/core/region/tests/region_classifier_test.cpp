// The region classifier in both of its forms: tone tables, chroma limits
// and the three classes on made-up regions; the document type it gives.
#include "scanner/imaging/core/region/region_classifier.h"

#include <gtest/gtest.h>

#include <vector>

#include "scanner/imaging/core/region/region_internal.h"
#include "scanner/imaging/tests/region_testkit.h"
#include "shared/memory.h"

namespace {

using region_test::Bytes;
using region_test::Content;
using region_test::Picture;

TEST(RegionClassifier, ToneTablesAndChromaLimits) {
  // index, value (both curve forms agree on these)
  const int tones[][2] = {{1, 2}, {10, 25}, {31, 62}, {32, 63}, {64, 101}, {128, 161}, {255, 255}};
  for (pix::ToneForm form : {pix::ToneForm::kRegionCurve, pix::ToneForm::kTypeCurve}) {
    std::uint8_t t[256];
    pix::BuildToneTable(form, t);
    for (const auto& c : tones) EXPECT_EQ(t[c[0]], c[1]) << c[0];
  }
  std::uint8_t id[256];
  pix::BuildToneTable(pix::ToneForm::kIdentity, id);
  EXPECT_EQ(id[10], 10);
  EXPECT_EQ(id[200], 200);
  // level, limit
  const double limits[][2] = {{0, 1.0}, {31, 1.0}, {32, 0.7561}, {64, 0.2296}, {128, 0.19921875}, {255, 0.1}};
  for (const auto& c : limits) EXPECT_NEAR(pix::ChromaLimit(static_cast<int>(c[0])), c[1], 5e-5) << c[0];
}

// Classes of a picture through both fronts: the document type over the whole
// picture, the region classifier over all of it with full row extents.
void ExpectClass(const Picture& p, int expected, const char* what) {
  EXPECT_EQ(pix::AutoTypeClass(p.data.data(), p.bytesPerLine, p.width, p.lines, nullptr, 0), expected) << what;
  const Picture dib = p.AsDib();
  EXPECT_EQ(pix::AutoTypeClass(dib.data.data(), dib.bytesPerLine, dib.width, dib.lines, nullptr, 1), expected)
      << what << " bottom-up";
  std::vector<std::int32_t> first(p.lines, 0), last(p.lines, static_cast<std::int32_t>(p.width) - 1);
  const ImageRect box{0, 0, static_cast<std::int32_t>(p.width) - 1, static_cast<std::int32_t>(p.lines) - 1};
  EXPECT_EQ(pix::ClassifyRegion(p.data.data(), p.bytesPerLine, static_cast<std::int32_t>(p.width),
                                static_cast<std::int32_t>(p.lines), box, first.data(), last.data(), false),
            expected)
      << what << " region";
}

TEST(RegionClassifier, ColourGrayAndLineArt) {
  Picture red(20, 20, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) red.Set(x, y, 255, 0, 0);
  ExpectClass(red, pixrec::ADK_COLOR, "pure red");
  ExpectClass(Picture(30, 30, 0), pixrec::ADK_LINEART, "black");
  ExpectClass(Picture(30, 30, 128), pixrec::ADK_LINEART, "one gray");

  Picture text(200, 120, 255);
  region_test::PaintPhoto(text, ImageRect{0, 0, 199, 119}, Content::kText);
  ExpectClass(text, pixrec::ADK_LINEART, "black text on white");

  Picture gray(160, 160, 255);
  region_test::PaintPhoto(gray, ImageRect{0, 0, 159, 159}, Content::kGray);
  ExpectClass(gray, pixrec::ADK_GRAY, "gray photo with flat mid-tones");

  // Three strongly chromatic pixels in a gray picture are never colour.
  Picture few = gray;
  few.Set(10, 10, 255, 0, 0);
  few.Set(11, 10, 255, 0, 0);
  few.Set(10, 11, 255, 0, 0);
  ExpectClass(few, pixrec::ADK_GRAY, "three chromatic pixels");
}

TEST(RegionClassifier, ColourNeedsMoreRunsOnceClustersAreMany) {
  // A gray ground with one chromatic block of n x n: (n-1)^2 clusters,
  // runs 2 (n-3)(n-1) + (n-3)^2. 3 x 3: 4 clusters, no run: not colour;
  // 4 x 4: 9 clusters, 7 runs: colour; 6 x 6: 25 clusters, 39 runs.
  for (int n : {3, 4, 6}) {
    Picture p(40, 40, 128);
    for (int y = 10; y < 10 + n; ++y)
      for (int x = 10; x < 10 + n; ++x) p.Set(x, y, 250, 20, 20);
    const int c1 = (n - 1) * (n - 1);
    const int c3 = 2 * (n - 3) * (n - 1) + (n - 3) * (n - 3);
    const bool colour = c1 < 10 ? c3 > 3 : c3 > 12;
    EXPECT_EQ(pix::AutoTypeClass(p.data.data(), p.bytesPerLine, 40, 40, nullptr, 0) == pixrec::ADK_COLOR, colour) << n;
  }
}

TEST(RegionClassifier, RowExtentsLimitTheRegionNegativesKeepTheirTones) {
  // A red half outside the extents does not count.
  Picture p(40, 40, 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 20; x < 40; ++x) p.Set(x, y, 255, 0, 0);
  std::vector<std::int32_t> first(40, 0), last(40, 19);
  EXPECT_EQ(pix::ClassifyRegion(p.data.data(), p.bytesPerLine, 40, 40, ImageRect{0, 0, 60, 60}, first.data(),
                                last.data(), false),
            pixrec::ADK_LINEART);
  std::fill(last.begin(), last.end(), 39);
  EXPECT_EQ(pix::ClassifyRegion(p.data.data(), p.bytesPerLine, 40, 40, ImageRect{0, 0, 39, 39}, first.data(),
                                last.data(), true),
            pixrec::ADK_COLOR);
}

TEST(RegionClassifier, NoMemoryIsReported) {
  Picture p(30, 30, 128);
  mem::FailNth(mem::Kind::kHeap, 2);
  EXPECT_EQ(pix::AutoTypeClass(p.data.data(), p.bytesPerLine, 30, 30, nullptr, 0), pix::kClassifierNoMemory);
  mem::FailNth(mem::Kind::kHeap, 0);
}

TEST(AutoType, RedBlackAndGray) {
  // fill, class
  const struct {
    std::uint8_t r, g, b;
    int type;
  } cases[] = {{255, 0, 0, 2}, {0, 0, 0, 0}, {128, 128, 128, 0}};
  for (const auto& c : cases) {
    Picture p(20, 20, 0);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) p.Set(x, y, c.r, c.g, c.b);
    EXPECT_EQ(pix::AutoTypeClass(p.data.data(), p.bytesPerLine, 20, 20, nullptr, 0), c.type) << int{c.r};
  }
}

}  // namespace
