// CIS curve, level tables, spline curves and the default groups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scanner/tonegrid/core/default_curves.h"
#include "scanner/tonegrid/core/level_curve.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::NewSet;

// Builds lookup tables through the makers for the CIS curve, levels, spline curves and default
// groups, then checks chosen entries or whole tables. Each test starts from fresh sets, whose
// level tables begin as identity, and a maker writes its result into the table picked by group and
// channel. Expected values come from fixed numbers, or from a second table built with known
// arguments and compared entry by entry. Refused calls are told from calls that give identity by
// an odd value planted in the table beforehand: a refusal leaves it, a rebuild removes it.
void ExpectEntries(const TableSet& set, int table, std::initializer_list<std::pair<int, int>> entries,
                   const char* what) {
  for (const auto& e : entries) EXPECT_EQ(set.Table(table)[e.first], e.second) << what << " entry " << e.first;
}

TEST(Cis, CurveLandmarks) {
  auto set = NewSet(8);
  MakeCISTable(*set);
  ExpectEntries(*set, kCis, {{0, 0}, {10, 11}, {20, 35}, {64, 118}, {128, 197}, {200, 241}, {255, 255}}, "cis");
  auto deep = NewSet(16);
  MakeCISTable(*deep);
  const std::uint16_t* t = deep->Table(kCis);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[65535], 65535);
  // 128 * 257 is level 128 on the 16-bit scale, and 197 is the 8-bit result there. The tolerance
  // of 300 is a little more than one 8-bit level, 257.
  EXPECT_NEAR(t[128 * 257], 197 * 257, 300);
}

TEST(LevelTable, GammaIdentityAndFlatInput) {
  auto set = NewSet(8);
  MakeLevelTable(*set, {0, 255, 0, 255, 1.5}, 0, Units::kLevels8);
  // The exponent is 1 / gamma: entry 64 gives 255 * (64 / 255)^(1 / 1.5), about 101.5, stored as
  // 101.
  ExpectEntries(*set, kLevel, {{1, 6}, {16, 40}, {64, 101}, {128, 161}, {192, 211}, {254, 254}}, "gamma 1.5");
  MakeLevelTable(*set, {0, 255, 0, 255, 1.5}, 1, Units::kLevels8);
  // The second call must start from its arguments and not from the gamma 1.5 table already there,
  // or the result would not be identity.
  MakeLevelTable(*set, {0, 255, 0, 255, 1.0}, 1, Units::kLevels8);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kLevel + 1));
  // Equal input ends leave no slope to divide by; the table becomes a step, with 100 itself still
  // on the dark side.
  MakeLevelTable(*set, {100, 100, 0, 255, 1.0}, 2, Units::kLevels8);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(set->Table(kLevel + 2)[i], i <= 100 ? 0 : 255) << i;
  // Output range and extrapolation below the input low.
  MakeLevelTable(*set, {50, 150, 20, 220, 1.0}, 3, Units::kLevels8);
  // The slope is (220 - 20) / (150 - 50) = 2 and runs on past both input ends: 45 gives 20 - 10 =
  // 10 and 160 gives 240. Only then is the result held to the table, so 0 gives 0 and 255 gives
  // 255.
  ExpectEntries(*set, kLevel + 3, {{0, 0}, {40, 0}, {45, 10}, {50, 20}, {100, 120}, {150, 220}, {160, 240}, {255, 255}},
                "range");
}

TEST(LevelTable, WMakerTakesTableUnits) {
  auto set = NewSet(16);
  // With kTable the numbers are table entries as they stand, so the step sits at 1000 without
  // scaling.
  MakeLevelTable(*set, {1000, 1000, 0, 65535, 1.0}, 0, Units::kTable);
  EXPECT_EQ(set->Table(kLevel)[999], 0);
  EXPECT_EQ(set->Table(kLevel)[1001], 65535);
  MakeLevelTable(*set, {100, 100, 0, 255, 1.0}, 1, Units::kLevels8);  // 100 -> 25700
  EXPECT_EQ(set->Table(kLevel + 1)[25699], 0);
  EXPECT_EQ(set->Table(kLevel + 1)[25701], 65535);
}

TEST(LevelTable, RefusedArgumentsLeaveTheTable) {
  // input low, input high, gamma, channel
  const struct {
    // Low above high is refused, while equal ends are accepted and give a step.
    std::int32_t inLow, inHigh;
    double gamma;
    std::int32_t channel;
  } cases[] = {{200, 100, 1.0, 0},  {0, 255, 0.0, 0}, {0, 255, -1.0, 0},
               {0, 255, std::numeric_limits<double>::quiet_NaN(), 0}, {0, 255, 1.0, 4}, {0, 255, 1.0, -1}};
  for (const auto& c : cases) {
    auto set = NewSet(8);
    // Entry 7 would be 7 in an identity table, so 99 reveals a rewrite as well as a reset. The
    // loop below catches a write to another channel.
    set->Table(kLevel)[7] = 99;
    EXPECT_FALSE(MakeGroupLevel(*set, kLevel, {c.inLow, c.inHigh, 0, 255, c.gamma}, c.channel, Units::kLevels8));
    EXPECT_EQ(set->Table(kLevel)[7], 99) << c.inLow << " " << c.gamma << " " << c.channel;
    for (int k = 1; k < 4; ++k) EXPECT_TRUE(tgtest::IsIdentity(*set, kLevel + k));
  }
}

TEST(CurveTable, StraightAndNonRisingPointsGiveIdentity) {
  auto set = NewSet(8);
  const ToneCurvePoint straight[] = {{0, 0}, {128, 128}, {255, 255}};
  // Two points share x = 100, so the curve would need two values there.
  const ToneCurvePoint notRising[] = {{0, 0}, {100, 50}, {100, 200}, {255, 255}};
  // The planted 200 proves that identity was written and that the table was not just left alone;
  // it is planted again before each call.
  set->Table(kCurve)[3] = 200;
  MakeCurveTable(*set, 3, straight, 0, Units::kLevels8);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kCurve));
  set->Table(kCurve)[3] = 200;
  MakeCurveTable(*set, 4, notRising, 0, Units::kLevels8);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kCurve));
  set->Table(kCurve)[3] = 200;
  // A single point is too few for a curve, yet the call resets the table to identity instead of
  // refusing.
  MakeCurveTable(*set, 1, straight, 0, Units::kLevels8);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kCurve));
}

TEST(CurveTable, SplinePassesThroughItsPointsAndHoldsItsEnds) {
  const ToneCurvePoint points[] = {{20, 40}, {64, 110}, {128, 170}, {200, 215}};
  for (int depth : {8, 16}) {
    auto set = NewSet(depth);
    MakeCurveTable(*set, 4, points, 1, Units::kLevels8);
    const std::uint16_t* t = set->Table(kCurve + 1);
    for (const auto& p : points)
      EXPECT_EQ(t[set->max * p.x / 255], set->max * p.y / 255) << depth << " x " << p.x;
    // Below the first point and above the last the curve stays flat: entries under x = 20 hold 40
    // and those over x = 200 hold 215, scaled to the depth. At 16 bits 40 becomes 40 * 257 =
    // 10280.
    EXPECT_EQ(t[0], set->max * 40 / 255) << depth;
    EXPECT_EQ(t[set->max], set->max * 215 / 255) << depth;
    for (std::uint32_t i = 1; i <= set->max; ++i) ASSERT_GE(t[i], t[i - 1]) << depth << " " << i;
  }
  auto deep = NewSet(16);
  const ToneCurvePoint ends[] = {{0, 0}, {255, 255}};
  MakeCurveTable(*deep, 2, ends, 0, Units::kLevels8);
  // The last entry of the 16-bit table is checked by itself, as the place where a loop or a 16-bit
  // value would run over.
  EXPECT_EQ(deep->Table(kCurve)[65535], 65535);
  EXPECT_TRUE(tgtest::IsIdentity(*deep, kCurve));
}

TEST(CurveTable, PointsOutsideTheLevelsAreHeldTo0Through255) {
  auto set = NewSet(8);
  // Both coordinates are held before the curve is built, so (-40, -300) acts as (0, 0) and (600,
  // 100000) as (255, 255). Channel 1 is built from those held points for comparison.
  const ToneCurvePoint wild[] = {{-40, -300}, {128, 128}, {600, 100000}};
  MakeCurveTable(*set, 3, wild, 0, Units::kLevels8);
  const ToneCurvePoint held[] = {{0, 0}, {128, 128}, {255, 255}};
  MakeCurveTable(*set, 3, held, 1, Units::kLevels8);
  EXPECT_EQ(tgtest::TableCopy(*set, kCurve), tgtest::TableCopy(*set, kCurve + 1));
  // W makers clamp what they produce to the table's range.
  const ToneCurvePoint high[] = {{0, 0}, {100, 60000}, {255, 70000}};
  MakeCurveTable(*set, 3, high, 2, Units::kTable);
  for (int i = 0; i < 256; ++i) ASSERT_LE(set->Table(kCurve + 2)[i], 255) << i;
}

TEST(CurveTable, RefusedCallsLeaveTheTable) {
  const ToneCurvePoint points[] = {{0, 10}, {255, 200}};
  // count, points, channel
  const struct {
    std::int32_t count;
    const ToneCurvePoint* points;
    std::int32_t channel;
  } cases[] = {{257, points, 0}, {2, nullptr, 0}, {2, points, 4}, {-1, points, 0}, {0xFFFF, points, 0}};
  // The array has two points only, so counts such as 257 and 0xFFFF must be refused before the
  // points are read.
  for (const auto& c : cases) {
    auto set = NewSet(8);
    set->Table(kCurve)[9] = 77;
    EXPECT_FALSE(MakeGroupCurve(*set, kCurve, c.count, c.points, c.channel, Units::kLevels8)) << c.count;
    EXPECT_EQ(set->Table(kCurve)[9], 77) << c.count << " " << c.channel;
  }
}

TEST(DefaultGroups, FreshSetGetsGamma22AndTypesSelectCurves) {
  auto set = NewSet(8);
  auto reference = NewSet(8);
  SetDefCurveTable(*set, 1, "a name longer than the sixty characters that are kept of it, by far");
  EXPECT_EQ(std::string(set->defCurveName).size(), 59u);
  MakeLevelTable(*reference, {0, 255, 0, 255, 2.2}, kMaster, Units::kLevels8);
  // The same gamma is built in the level group of another set, because the two groups share the
  // table layout.
  EXPECT_EQ(tgtest::TableCopy(*set, kDefaultGamma + kMaster), tgtest::TableCopy(*reference, kLevel + kMaster));
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(tgtest::IsIdentity(*set, kDefaultCurve + k));

  // Type 1 moves the correction from the gamma group to the curve group: the curves get values and
  // the gamma tables go back to identity.
  SetDefCurveTableEx(*set, 1, 1);
  ExpectEntries(*set, kDefaultCurve, {{11, 27}, {30, 58}, {139, 179}, {216, 226}}, "type 1 R");
  ExpectEntries(*set, kDefaultCurve + kMaster, {{10, 26}, {129, 168}}, "type 1 master");
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(tgtest::IsIdentity(*set, kDefaultGamma + k));

  SetDefCurveTableEx(*set, 1, 7);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(tgtest::IsIdentity(*set, kDefaultCurve + k));
  // A null name is accepted, and type 8 leaves the gamma group at identity where type 1 gave 2.2.
  SetDefCurveTable(*set, 8, nullptr);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(tgtest::IsIdentity(*set, kDefaultGamma + k));
  EXPECT_EQ(set->originalType, 8);
}

TEST(DefaultGroups, DefaultGammaFollowsTheFlagAndCurveType) {
  // curve type, default-table flag, master gamma (0: identity)
  const struct {
    int type;
    std::int32_t flag;
    double gamma;
  } cases[] = {{102, 1, 1.5}, {101, 1, 1.0}, {102, 0, 0}, {3, 1, 1.0}};
  for (const auto& c : cases) {
    auto set = NewSet(8);
    auto reference = NewSet(8);
    // The flag is set before the tables are built. The first and third cases differ in nothing
    // else and give gamma 1.5 against identity.
    SetDefTableFlag(*set, c.flag);
    SetDefCurveTableEx(*set, 1, c.type);
    // For 0 the reference stays the identity of a fresh set, since the level maker refuses a gamma
    // of 0.
    if (c.gamma > 0) MakeLevelTable(*reference, {0, 255, 0, 255, c.gamma}, kMaster, Units::kLevels8);
    EXPECT_EQ(tgtest::TableCopy(*set, kDefaultGamma + kMaster), tgtest::TableCopy(*reference, kLevel + kMaster))
        << c.type << " " << c.flag;
  }
}

TEST(DefaultGroups, DefCurveMakerResetsTheGammaGroupOnlyWhenAccepted) {
  auto set = NewSet(8);
  // Fills the gamma group with 2.2, so that there is something to lose; rebuild is then cleared to
  // show which call raises it.
  SetDefCurveTable(*set, 1, "");
  set->rebuild = 0;
  const ToneCurvePoint points[] = {{0, 0}, {100, 150}, {255, 255}};
  // Channel 4 does not exist. The refused call must touch neither the gamma group nor the rebuild
  // mark.
  MakeDefCurveTable(*set, 3, points, 4, Units::kLevels8);
  EXPECT_FALSE(tgtest::IsIdentity(*set, kDefaultGamma + kMaster));
  EXPECT_EQ(set->rebuild, 0u);
  MakeDefCurveTable(*set, 3, points, 2, Units::kLevels8);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kDefaultGamma + kMaster));
  EXPECT_EQ(set->rebuild, 1u);
  EXPECT_EQ(set->Table(kDefaultCurve + 2)[100], 150);
  EXPECT_EQ(SetOriginal(*set, 0x108), 8);
}

}  // namespace
