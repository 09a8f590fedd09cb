// The automatic film colour correction and its HSV conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scanner/tonegrid/core/chains.h"
#include "scanner/tonegrid/core/film_correction.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::TestImage;

// Each colour goes to HSV and back, so an error in either direction shows up against the same row.
TEST(FilmCorrectionHsv, ConversionsBothWays) {
  // r, g, b; h, s, v
  const struct {
    int r, g, b;
    // h is a fraction of a full turn, s and v run from 0 to 1. For 200, 100, 50 the range is 200 -
    // 50 = 150, so s = 150 / 200 = 0.75 and h = 50 / 150 / 6, about 0.056. Greys have no hue and
    // black no saturation either; both are expected as 0.
    double h, s, v;
  } cases[] = {
      {255, 0, 0, 0, 1, 1},          {0, 255, 0, 1.0 / 3, 1, 1},   {0, 0, 255, 2.0 / 3, 1, 1},
      {255, 0, 255, 5.0 / 6, 1, 1},  {100, 100, 100, 0, 0, 100 / 255.0},
      {0, 0, 0, 0, 0, 0},            {200, 100, 50, (100 - 50) / 150.0 / 6, 0.75, 200 / 255.0},
  };
  for (const auto& c : cases) {
    const Hsv hsv = RgbToHsv(c.r, c.g, c.b);
    EXPECT_NEAR(hsv.h, c.h, 1e-12) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(hsv.s, c.s, 1e-12) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(hsv.v, c.v, 1e-12) << c.r << "," << c.g << "," << c.b;
    int back[3];
    HsvToRgb(hsv, back);
    // One level of slack, since the way back ends in whole numbers.
    EXPECT_NEAR(back[0], c.r, 1) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(back[1], c.g, 1);
    EXPECT_NEAR(back[2], c.b, 1);
  }
  // No row above has a hue of 1. Six sectors times 1.0 gives 6, one past the last sector 0..5, so
  // this end needs its own check.
  int out[3];
  HsvToRgb({1.0, 1.0, 1.0}, out);  // h = 1 is red again
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[2], 0);
}

class FilmCorrectionTest : public ::testing::Test {
 protected:
  // Negative film through an inverting film combined group, the user's
  // level and curve groups marked.
  void SetUp() override { Prepare(*set); }
  // Static and taking the set as an argument, so that a test can bring further sets to the same
  // starting state.
  static void Prepare(TableSet& t) {
    t.current.sourceType = 4;
    SetTPONegativeFlag(t, 1);
    CombineOneTable(t, kChainFilmRamp);
    tgtest::MarkTables(t, kLevel, 8, 5);
  }
  std::vector<std::uint16_t> Block(const TableSet& t) const {
    return std::vector<std::uint16_t>(t.block, t.block + kTableCount * static_cast<std::size_t>(t.entries));
  }

  // Built anew for every test, before SetUp runs, so table changes don't carry over.
  tgtest::SetPtr set = tgtest::NewSet(12);
  const TestImage negative = tgtest::NegativeOf(120, 90);
};

TEST_F(FilmCorrectionTest, RefusalsChangeNoTable) {
  const auto before = Block(*set);
  EXPECT_EQ(CorrectFilmColor(*set, negative.View(), ImageRect{10, 10, 13, 89}, 4), 0);
  EXPECT_EQ(CorrectFilmColor(*set, negative.View(), ImageRect{0, 0, 119, 3}, 4), 0);
  // A row length of 363 would hold 120 pixels of 3 bytes, which leaves the null pointer as the
  // only ground for refusal. The next call has the reverse: valid data, but 300 bytes per row
  // where 360 are needed.
  EXPECT_EQ(CorrectFilmColor(*set, pixrec::ImageView{nullptr, 363, 120, 90, false}, ImageRect{0, 0, 119, 89}, 4), 0);
  EXPECT_EQ(CorrectFilmColor(*set, pixrec::ImageView{negative.bytes.data(), 300, 120, 90, false},
                             ImageRect{0, 0, 119, 89}, 4),
            0);
  EXPECT_EQ(Block(*set), before);
}

TEST_F(FilmCorrectionTest, CorrectsOnlyTheFilmCombinedGroup) {
  // Copied beforehand because the correction rewrites the set in place.
  const auto film = tgtest::TableCopy(*set, kFilmCombined + 1);
  const auto level = tgtest::TableCopy(*set, kLevel + 2);
  const auto curve = tgtest::TableCopy(*set, kCurve + 3);
  ASSERT_EQ(CorrectFilmColor(*set, negative.View(), ImageRect{0, 0, 119, 89}, 4), 1);
  EXPECT_NE(tgtest::TableCopy(*set, kFilmCombined + 1), film);
  // Still a negative: the densest film gives the brightest output.
  for (int c = 0; c < 3; ++c) EXPECT_GT(set->Table(kFilmCombined + c)[0], set->Table(kFilmCombined + c)[4095]) << c;
  EXPECT_EQ(tgtest::TableCopy(*set, kLevel + 2), level);
  EXPECT_EQ(tgtest::TableCopy(*set, kCurve + 3), curve);
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(tgtest::IsIdentity(*set, kCombined + c)) << c;
}

TEST_F(FilmCorrectionTest, ModesSetTheStrength) {
  // Mode 7 is mode 4; mode 2 differs.
  auto seven = tgtest::NewSet(12), two = tgtest::NewSet(12);
  // Each mode needs its own fresh set: a second run on one set would start from film tables
  // already corrected.
  Prepare(*seven);
  Prepare(*two);
  const ImageRect all{0, 0, 119, 89};
  CorrectFilmColor(*set, negative.View(), all, 4);
  CorrectFilmColor(*seven, negative.View(), all, 7);
  CorrectFilmColor(*two, negative.View(), all, 2);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(tgtest::TableCopy(*seven, kFilmCombined + c), tgtest::TableCopy(*set, kFilmCombined + c)) << c;
    EXPECT_NE(tgtest::TableCopy(*two, kFilmCombined + c), tgtest::TableCopy(*set, kFilmCombined + c)) << c;
  }
}

TEST_F(FilmCorrectionTest, UniformPreviewKeepsTheFilmTables) {
  // One level per channel: nothing to stretch, one curve point each, so the
  // curves stay identity and the brightness already matches.
  const TestImage flat(40, 30, [](int, int, std::uint8_t* p) {
    p[0] = 180;
    p[1] = 120;
    p[2] = 90;
  });
  const auto film = tgtest::TableCopy(*set, kFilmCombined);
  // The rectangle reaches past all four sides of the 40 x 30 image and is still accepted. The
  // result 1 means the correction ran, even though it changed nothing.
  EXPECT_EQ(CorrectFilmColor(*set, flat.View(), ImageRect{-3, -3, 100, 100}, 3), 1);
  EXPECT_EQ(tgtest::TableCopy(*set, kFilmCombined), film);
}

}  // namespace
