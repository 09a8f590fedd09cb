// Faded colour restoration: block layout, the analysis on synthetic
// previews and the faded-colour maker.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scanner/tonegrid/core/faded_color.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::TestImage;

void ExpectRecord(const ToneLevelRecord& r, int lo, int hi, float gamma, const char* what) {
  EXPECT_EQ(+r.inputLow, lo) << what;
  EXPECT_EQ(+r.inputHigh, hi) << what;
  EXPECT_EQ(+r.outputLow, 0) << what;
  EXPECT_EQ(+r.outputHigh, 255) << what;
  EXPECT_FLOAT_EQ(+r.gamma, gamma) << what;
}

TEST(FadedBlocks, Layouts) {
  // w, h; whole blocks?; margin, block size, rows, columns, first counted, cut count
  const struct {
    int w, h;
    bool blocks;
    FadedBlocks layout;
  } cases[] = {
      {100, 100, true, {10, 8, 10, 10, 67, 21}},
      {1000, 600, true, {60, 20, 24, 44, 707, 1396}},
      {10, 10, true, {1, 8, 1, 1, 0, 0}},
      {9, 100, false, {}},  // sides 5..9 hold no block of 8
      {100, 5, false, {}},
      {4, 100, false, {}},
  };
  for (const auto& c : cases) {
    FadedBlocks got{};
    ASSERT_EQ(FadedBlockLayout(c.w, c.h, &got), c.blocks) << c.w << "x" << c.h;
    if (!c.blocks) continue;
    EXPECT_EQ(got.margin, c.layout.margin) << c.w;
    EXPECT_EQ(got.blockSize, c.layout.blockSize) << c.w;
    EXPECT_EQ(got.rows, c.layout.rows) << c.w;
    EXPECT_EQ(got.columns, c.layout.columns) << c.w;
    EXPECT_EQ(got.firstCounted, c.layout.firstCounted) << c.w;
    EXPECT_EQ(got.cutCount, c.layout.cutCount) << c.w;
  }
}

TEST(FadedColorAnalysis, UniformGray) {
  const TestImage gray(101, 101, [](int, int, std::uint8_t* p) { p[0] = p[1] = p[2] = 100; });
  ToneLevelRecord records[4] = {};
  ASSERT_TRUE(AnalyseFadedColor(gray.View(), ImageRect{0, 0, 100, 100}, records));
  for (int c = 0; c < 3; ++c) ExpectRecord(records[c], 100, 102, 1.2f, "channel");
  ExpectRecord(records[kMaster], 0, 255, 1.0f, "master");
}

TEST(FadedColorAnalysis, SmallRectanglesLeaveTheRecords) {
  const TestImage gray(50, 50, [](int, int, std::uint8_t* p) { p[0] = p[1] = p[2] = 100; });
  for (const ImageRect r : {ImageRect{0, 0, 9, 40}, ImageRect{10, 10, 40, 14}, ImageRect{30, 30, 10, 10}}) {
    ToneLevelRecord records[4];
    for (auto& rec : records) rec = {1, 2, 3, 4, 5.0f};
    EXPECT_FALSE(AnalyseFadedColor(gray.View(), r, records)) << r.left << "," << r.top;
    for (const auto& rec : records) EXPECT_EQ(rec.inputHigh, 2);
  }
}

// A faded print: every channel squeezed into a narrow band, blue darkest.
// The stretch restores each band and the dark blue is lifted towards the
// others.
TEST(FadedColorAnalysis, StretchesBandsAndLiftsTheDarkChannel) {
  const TestImage faded(160, 120, [](int x, int y, std::uint8_t* p) {
    const int t = (x * 7 + y * 13) % 64;
    p[0] = static_cast<std::uint8_t>(110 + t);
    p[1] = static_cast<std::uint8_t>(100 + t);
    p[2] = static_cast<std::uint8_t>(60 + t * t / 64);
  });
  ToneLevelRecord records[4];
  ASSERT_TRUE(AnalyseFadedColor(faded.View(), ImageRect{0, 0, 159, 119}, records));
  EXPECT_NEAR(+records[0].inputLow, 110, 2);
  EXPECT_NEAR(+records[0].inputHigh, 173, 2);
  EXPECT_NEAR(+records[1].inputLow, 100, 2);
  EXPECT_NEAR(+records[2].inputLow, 60, 2);
  EXPECT_GT(+records[2].gamma, +records[0].gamma);
  EXPECT_GT(+records[2].gamma, 1.0f);

  // Stored bottom-up in B, G, R, the same picture gives the same records.
  const std::vector<std::uint8_t> flipped = faded.BottomUp();
  ToneLevelRecord again[4];
  ASSERT_TRUE(AnalyseFadedColor(pixrec::ImageView{flipped.data(), faded.bytesPerLine, 160, 120, true},
                                ImageRect{0, 0, 159, 119}, again));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(std::memcmp(&again[c], &records[c], sizeof records[c]), 0) << c;
}

TEST(MakeFadedColorTable, LevelMakerIntoTheFadedGroup) {
  auto set = tgtest::NewSet(12);
  tgtest::MarkTables(*set, kFaded, 4, 3);
  EXPECT_TRUE(MakeFadedColorTable(*set, {0, 255, 0, 255, 1.0}, 3));
  EXPECT_TRUE(tgtest::IsIdentity(*set, kFaded + kMaster));
  EXPECT_FALSE(MakeFadedColorTable(*set, {0, 255, 0, 255, 1.0}, 4));
  EXPECT_FALSE(MakeFadedColorTable(*set, {200, 100, 0, 255, 1.0}, 0));
  EXPECT_EQ(set->Table(kFaded)[7], (kFaded + 3) & 4095);
  const ToneLevelRecord records[4] = {{100, 102, 0, 255, 1.2f}, {0, 255, 0, 255, 1}, {0, 255, 0, 255, 1}, {}};
  MakeFadedTables(*set, records);
  EXPECT_EQ(set->Table(kFaded)[1600], 0);
  EXPECT_EQ(set->Table(kFaded)[1640], 4095);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kFaded + 1));
  // A master record of all zeros has gamma 0: refused, the table stays.
  EXPECT_TRUE(tgtest::IsIdentity(*set, kFaded + kMaster));
}

}  // namespace
