// White balance and luminance gammas on synthetic film histograms (film
// tables at identity, so the mapped histograms are the counted ones).
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/tonegrid/core/chains.h"
#include "scanner/tonegrid/core/film_gamma.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::NewSet;

// Counts of 1000 at one level per channel (R, G, B).
void Spikes(TableSet& set, int r, int g, int b) {
  std::memset(set.filmHistogram, 0, sizeof set.filmHistogram);
  set.filmHistogram[0][r] = set.filmHistogram[1][g] = set.filmHistogram[2][b] = 1000;
}

void ExpectGammas(const FilmGammas& got, float r, float g, float b, const char* what) {
  EXPECT_NEAR(got.r, r, 1e-4) << what;
  EXPECT_NEAR(got.g, g, 1e-4) << what;
  EXPECT_NEAR(got.b, b, 1e-4) << what;
}

class TPOAWBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int s = 0; s < 4; ++s)
      set->parameterSets[s] = {{1, 1, 1}, {0.9f + 0.1f * s, 1.0f, 1.1f - 0.05f * s}};
    set->parameterSetCount = 4;
  }
  tgtest::SetPtr set = NewSet(8);
};

TEST_F(TPOAWBTest, FixedSetsAndTheLevelRule) {
  Spikes(*set, 10, 10, 10);
  ExpectGammas(TPOAWB(*set, 2), 1.1f, 1.0f, 1.0f, "set 2 unchanged");
  ExpectGammas(TPOAWB(*set, 4), 1, 1, 1, "set 4 not loaded: neutral");
  set->autoLevels[4] = 100;
  set->autoLevels[5] = 116;
  ExpectGammas(TPOAWB(*set, 1), 1.0f, 1.0f, 1.05f, "set 1 after a B range of 16");
  set->autoLevels[5] = 115;
  ExpectGammas(TPOAWB(*set, 1), 1, 1, 1, "B range of 15");
}

TEST_F(TPOAWBTest, LuminanceSearchScalesTheSetsGammas) {
  // Luminance 120 lies within 100..180: the gammas stay.
  Spikes(*set, 120, 120, 120);
  ExpectGammas(TPOAWB(*set, 0), 0.9f, 1.0f, 1.1f, "bright enough");
  // Everything at 20: T_k[20] reaches 100 first at k = 2.75.
  Spikes(*set, 20, 20, 20);
  const FilmGammas dark = TPOAWB(*set, 3);
  ExpectGammas(dark, 2.75f * 1.2f, 2.75f, 2.75f * 0.95f, "dark");
  // No counts: nothing to measure.
  std::memset(set->filmHistogram, 0, sizeof set->filmHistogram);
  ExpectGammas(TPOAWB(*set, 3), 1.2f, 1.0f, 0.95f, "empty");
}

TEST_F(TPOAWBTest, AutomaticBalanceLiftsADarkGreen) {
  // G mean 90 against R 120: G's gamma rises until T[90] >= 105 (1.2); B
  // matches R. The luminance (112) then needs no factor.
  Spikes(*set, 120, 90, 120);
  ExpectGammas(TPOAWB(*set, 5), 1.0f, 1.2f, 1.0f, "green");
  // Means 172 apart are left alone.
  Spikes(*set, 250, 60, 250);
  const FilmGammas apart = TPOAWB(*set, 7);
  EXPECT_FLOAT_EQ(apart.r, apart.g);
  EXPECT_FLOAT_EQ(apart.r, apart.b);
}

TEST_F(TPOAWBTest, MeasuresThroughTheFilmTables) {
  // A film level table that doubles every level: counts at 20 measure as
  // 40, which the search lifts less.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) set->Table(kFilmLevel + c)[i] = static_cast<std::uint16_t>(std::min(255, 2 * i));
  Spikes(*set, 20, 20, 20);
  EXPECT_LT(TPOAWB(*set, 0).g, 2.75f);
  // Measuring ran chain 3 into the film combined group.
  EXPECT_EQ(set->Table(kFilmCombined)[20], 40);
}

TEST(TPOAutoLumiGamma, SearchesWithinItsBounds) {
  auto set = NewSet(8);
  Spikes(*set, 50, 50, 50);
  EXPECT_FLOAT_EQ(TPOAutoLumiGamma(*set, 0.5f, 3.0f), 1.0f) << "positive film";
  SetTPONegativeFlag(*set, 1);
  // t = T_g[50] + 0.5 reaches 80 first at g = 1.45, climbing by 0.05.
  EXPECT_NEAR(TPOAutoLumiGamma(*set, 0.5f, 3.0f), 1.45f, 1e-5);
  EXPECT_NEAR(TPOAutoLumiGamma(*set, 0.5f, 1.2f), 1.25f, 1e-5) << "stops past the highest gamma";
  // Counts only outside 1..200 in one channel: nothing kept.
  Spikes(*set, 50, 230, 50);
  EXPECT_FLOAT_EQ(TPOAutoLumiGamma(*set, 0.5f, 3.0f), 1.0f);
  // Too bright: down by 0.05 until T_g[180] + 0.5 <= 120 (g = 0.45).
  Spikes(*set, 180, 180, 180);
  EXPECT_NEAR(TPOAutoLumiGamma(*set, 0.2f, 3.0f), 0.45f, 1e-5);
}

TEST(TPOAutoLumiGammaEx, MiddleChannelTowards150) {
  auto set = NewSet(8);
  // level of every channel's counts; skip flag; result
  const struct {
    int level;
    bool skip;
    float gamma;
  } cases[] = {
      {100, false, 1.8f},  // T_1.8[100] = 151, T_1.7[100] = 146
      {160, false, 0.8f},  // T_0.9[160] = 151, T_0.8[160] = 142
      {150, false, 1.0f},
      {30, false, 0.7f},   // too dark to judge
      {220, false, 1.0f},  // too bright to judge
      {100, true, 1.0f},
  };
  for (const auto& c : cases) {
    Spikes(*set, c.level, c.level, c.level);
    EXPECT_NEAR(TPOAutoLumiGammaEx(*set, c.skip), c.gamma, 1e-5) << c.level;
  }
  // The middle channel decides; a quarter of it in the shadows stops the search.
  Spikes(*set, 30, 100, 240);
  EXPECT_NEAR(TPOAutoLumiGammaEx(*set, false), 1.8f, 1e-5);
  set->filmHistogram[1][40] = 400;
  EXPECT_FLOAT_EQ(TPOAutoLumiGammaEx(*set, false), 1.0f);
}

}  // namespace
