// Film gain, level and gamma tables and the automatic film levels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scanner/tonegrid/core/chains.h"
#include "scanner/tonegrid/core/film_tables.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::NewSet;

const float kOnes[3] = {1, 1, 1};

// Every film histogram channel: `count` at each level of lo..hi.
void FillFilmHistogram(TableSet& set, int lo, int hi, std::uint32_t count) {
  std::memset(set.filmHistogram, 0, sizeof set.filmHistogram);
  for (auto& channel : set.filmHistogram)
    for (int i = lo; i <= hi; ++i) channel[i] = count;
}

// Film level limits of a parameter block: low min, low max, high min, high max.
void SetLimits(TableSet& set, FileKind kind, std::uint8_t lowMin, std::uint8_t lowMax, std::uint8_t highMin,
               std::uint8_t highMax) {
  std::uint8_t* block = set.parameterBlock[static_cast<int>(kind)] + 44;
  for (int c = 0; c < 3; ++c) {
    block[4 * c] = lowMin;
    block[4 * c + 1] = lowMax;
    block[4 * c + 2] = highMin;
    block[4 * c + 3] = highMax;
  }
}

std::vector<std::uint16_t> LevelReference(int depth, int low, int high, float gamma) {
  auto ref = NewSet(depth);
  const float g[3] = {gamma, gamma, gamma};
  EXPECT_TRUE(MakeTPOLevelTable(*ref, {low, low, low}, {high, high, high}, g, Units::kLevels8));
  return tgtest::TableCopy(*ref, kFilmLevel);
}

TEST(FilmGain, IdentityStepAndRamp) {
  auto set = NewSet(12);
  MakeTPOGainTable(*set, {255, 255, 255}, {0, 0, 0}, Units::kLevels8);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(tgtest::IsIdentity(*set, kFilmGain + c)) << c;

  auto eight = NewSet(8);
  MakeTPOGainTable(*eight, {100, 100, 100}, {100, 100, 100}, Units::kLevels8);
  for (int i : {0, 99}) EXPECT_EQ(eight->Table(kFilmGain + 1)[i], 0) << i;
  for (int i : {100, 255}) EXPECT_EQ(eight->Table(kFilmGain + 1)[i], 255) << i;

  // Table units: the blue channel rises from 1000 to 3000 of 4095.
  MakeTPOGainTable(*set, {4095, 4095, 3000}, {0, 0, 1000}, Units::kTable);
  const std::uint16_t* b = set->Table(kFilmGain + 2);
  EXPECT_EQ(b[999], 0);
  EXPECT_EQ(b[2000], 1000 * 4095 / 2000);
  EXPECT_EQ(b[3000], 4095);
}

TEST(FilmLevel, LevelsAndRefusals) {
  auto set = NewSet(8);
  const float gamma[3] = {1, 2, 0.5f};
  ASSERT_TRUE(MakeTPOLevelTable(*set, {0, 0, 0}, {127, 255, 255}, gamma, Units::kLevels8));
  EXPECT_EQ(set->Table(kFilmLevel)[127], 255);
  EXPECT_EQ(set->Table(kFilmLevel)[64], 129);  // trunc(64 x 255 / 127 + 0.499)
  EXPECT_EQ(set->Table(kFilmLevel + 1)[64], static_cast<int>(std::sqrt(64 / 255.0) * 255 + 0.499));
  // One channel refused: no channel changes.
  const auto before = tgtest::TableCopy(*set, kFilmLevel + 2);
  const float zero[3] = {1, 1, 0};
  EXPECT_FALSE(MakeTPOLevelTable(*set, {10, 10, 10}, {200, 200, 200}, zero, Units::kLevels8));
  EXPECT_FALSE(MakeTPOLevelTable(*set, {10, 10, 10}, {200, 5, 200}, kOnes, Units::kLevels8));
  EXPECT_EQ(tgtest::TableCopy(*set, kFilmLevel + 2), before);
  EXPECT_EQ(set->Table(kFilmLevel)[127], 255);
  ResetTPOLevel(*set);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(tgtest::IsIdentity(*set, kFilmLevel + c)) << c;
}

TEST(FilmGamma, PositiveToeMeetsThePowerCurve) {
  auto set = NewSet(12);
  const float two[3] = {2, 2, 2};
  MakeTPOGammaTable(*set, two);
  const std::uint16_t* t = set->Table(kFilmGamma);
  const std::uint32_t q = 4096 >> 3;
  auto power = [](std::uint32_t i) { return static_cast<int>(std::pow(i / 4095.0, 0.5) * 4095); };
  EXPECT_EQ(t[q], power(q));
  EXPECT_EQ(t[4095], 4095);
  // Below q the toe rises gently from 0 (the plain curve is far steeper
  // there) and reaches the power curve at q.
  EXPECT_EQ(t[0], 0);
  EXPECT_LT(t[q / 8], power(q / 8) / 2);
  EXPECT_NEAR(t[q - 1], power(q), 8);
  for (std::uint32_t i = 1; i < 4096; ++i) {
    if (i == q) continue;  // the toe ends a level or two above the curve
    ASSERT_GE(t[i], t[i - 1]) << i;
  }

  // Negative film: the plain power curve from 0.
  auto negative = NewSet(12);
  SetTPONegativeFlag(*negative, 1);
  MakeTPOGammaTable(*negative, two);
  for (std::uint32_t i : {1u, 64u, q - 1, 3000u}) EXPECT_EQ(negative->Table(kFilmGamma)[i], power(i)) << i;
}

TEST(FilmGamma, OneIsIdentityAndNonPositiveKeepsTheChannel) {
  auto set = NewSet(8);
  const float first[3] = {0.5f, 0.5f, 0.5f};
  MakeTPOGammaTable(*set, first);
  const auto green = tgtest::TableCopy(*set, kFilmGamma + 1);
  const float second[3] = {1, 0, -2};
  MakeTPOGammaTable(*set, second);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kFilmGamma));
  EXPECT_EQ(tgtest::TableCopy(*set, kFilmGamma + 1), green);
  EXPECT_EQ(set->Table(kFilmGamma + 2)[128], green[128]);
}

TEST(TPOAutoLevel, CountsAtOneLevel) {
  auto negative = NewSet(8);
  SetTPONegativeFlag(*negative, 1);
  tgtest::MarkTables(*negative, kFilmLevel, 3, 7);
  FillFilmHistogram(*negative, 128, 128, 1000);
  TPOAutoLevel(*negative);  // low 129 > high 127: reset
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(tgtest::IsIdentity(*negative, kFilmLevel + c)) << c;

  auto positive = NewSet(8);
  FillFilmHistogram(*positive, 128, 128, 1000);
  TPOAutoLevel(*positive);  // lows 0, highs 127
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(positive->Table(kFilmLevel + c)[127], 255) << c;
    EXPECT_EQ(positive->Table(kFilmLevel + c)[64], 129) << c;
  }

  auto empty = NewSet(8);
  tgtest::MarkTables(*empty, kFilmLevel, 3, 7);
  TPOAutoLevel(*empty);
  EXPECT_TRUE(tgtest::IsIdentity(*empty, kFilmLevel));
}

class AdjustTPOAutoLevelTest : public ::testing::Test {
 protected:
  // Negative film read from an N file with limits 10..60 and 150..240 and
  // two parameter sets; counts of 100 at every level (cut points 3, 254).
  void SetUp() override {
    SetTPONegativeFlag(*set, 1);
    set->fileTable = 1;
    SetLimits(*set, FileKind::kNegative, 10, 60, 150, 240);
    SetLimits(*set, FileKind::kPositive, 0, 0, 0, 0);
    set->parameterSets[0] = {{0.5f, 0.5f, 0.5f}, {1, 1, 1}};
    set->parameterSets[1] = {{0.8f, 0.8f, 0.8f}, {1, 1, 1}};
    set->parameterSetCount = 2;
    FillFilmHistogram(*set, 0, 255, 100);
  }
  std::vector<int> Levels() const { return std::vector<int>(set->autoLevels, set->autoLevels + 6); }

  tgtest::SetPtr set = NewSet(8);
};

TEST_F(AdjustTPOAutoLevelTest, HeldToTheFileLimitsWithTheSetsGammas) {
  EXPECT_EQ(AdjustTPOAutoLevel(*set, 0, {}, 1), 240);
  EXPECT_EQ(Levels(), (std::vector<int>{10, 240, 10, 240, 10, 240}));
  EXPECT_EQ(tgtest::TableCopy(*set, kFilmLevel), LevelReference(8, 10, 240, 0.8f));
}

TEST_F(AdjustTPOAutoLevelTest, ModesHoldToTheCallersLimits) {
  // mode; caller's limits; levels low R, high R, low G, high G, low B, high B
  const struct {
    int mode;
    FilmLimits limits;
    std::vector<int> levels;
  } cases[] = {
      {1, {{5, 8, 20}, {250, 200, 245}}, {5, 240, 8, 240, 10, 240}},
      {2, {{5, 8, 20}, {250, 200, 245}}, {10, 250, 10, 240, 10, 245}},
      {3, {{5, 8, 20}, {250, 200, 245}}, {5, 250, 8, 240, 10, 245}},
      {9, {{5, 8, 20}, {250, 200, 245}}, {10, 240, 10, 240, 10, 240}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AdjustTPOAutoLevel(*set, c.mode, c.limits, 0), c.levels[5]) << c.mode;
    EXPECT_EQ(Levels(), c.levels) << c.mode;
  }
}

TEST_F(AdjustTPOAutoLevelTest, ModeZeroWidensANarrowGreenRange) {
  // Levels 100..122 at every channel: cut points 101 and 121, Y = 20, so
  // the lows drop by 40 / 20 times their ranges.
  SetLimits(*set, FileKind::kNegative, 0, 255, 0, 255);
  FillFilmHistogram(*set, 100, 122, 100);
  EXPECT_EQ(AdjustTPOAutoLevel(*set, 0, {}, 0), 121);
  EXPECT_EQ(Levels(), (std::vector<int>{61, 121, 61, 121, 61, 121}));
}

TEST_F(AdjustTPOAutoLevelTest, UnloadedParameterSetIsNeutral) {
  for (int index : {2, 5, 255}) {
    EXPECT_EQ(AdjustTPOAutoLevel(*set, 0, {}, static_cast<std::uint8_t>(index)), 240) << index;
    EXPECT_EQ(tgtest::TableCopy(*set, kFilmLevel), LevelReference(8, 10, 240, 1.0f)) << index;
  }
  set->parameterSetCount = 0;
  AdjustTPOAutoLevel(*set, 0, {}, 0);
  EXPECT_EQ(tgtest::TableCopy(*set, kFilmLevel), LevelReference(8, 10, 240, 1.0f));
}

TEST_F(AdjustTPOAutoLevelTest, PositiveFilmAndEmptyHistogramGiveZero) {
  // Without the negative-film file the positive file's limits hold (all 0
  // here); positive film makes nothing.
  AdjustTPOAutoLevel(*set, 0, {}, 0);
  tgtest::MarkTables(*set, kFilmLevel, 3, 9);
  const auto marked = tgtest::TableCopy(*set, kFilmLevel);
  SetTPONegativeFlag(*set, 0);
  EXPECT_EQ(AdjustTPOAutoLevel(*set, 0, {}, 0), 0);
  EXPECT_EQ(Levels(), std::vector<int>(6, 0));
  EXPECT_EQ(tgtest::TableCopy(*set, kFilmLevel), marked);

  SetTPONegativeFlag(*set, 1);
  set->fileTable = 0;  // positive block: every level held to 0, so reset
  EXPECT_EQ(AdjustTPOAutoLevel(*set, 0, {}, 0), 0);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kFilmLevel));

  std::memset(set->filmHistogram, 0, sizeof set->filmHistogram);
  tgtest::MarkTables(*set, kFilmLevel, 3, 9);
  EXPECT_EQ(AdjustTPOAutoLevel(*set, 0, {}, 0), 0);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kFilmLevel));
}

}  // namespace
