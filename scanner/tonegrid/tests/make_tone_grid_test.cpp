// MakeToneGrid: which groups a record remakes, the default tables, refused
// curve records and what the call leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "scanner/tonegrid/core/color_makers.h"
#include "scanner/tonegrid/core/level_curve.h"
#include "scanner/tonegrid/core/make_tone_grid.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::NewSet;

// Runs whole ToneSettings records through MakeToneGrid and checks the tables left in the TableSet.
// The tests of remaking call it once, overwrite the made groups with marks, call it again and see
// which marks survive. Others compare its tables with those of single makers run on a second set,
// or read the record itself at fixed byte offsets. No test here supplies pixels: kNoImage and a
// null pointer go into each call.
const pixrec::ImageView kNoImage = {nullptr, 0, 0, 0, true};

// Groups MakeToneGrid's makers write: first table, table count.
struct Group {
  const char* name;
  int first, count;
};
// ChangedPartsAloneAreRemade names these entries by position (0 is level, 5 is default curve), so
// a new or moved entry means renumbering its lists.
constexpr Group kMade[] = {{"level", kLevel, 4},         {"curve", kCurve, 4},
                           {"balance", kBalance, 3},     {"adjust", kAdjust, 3},
                           {"bright/contrast", kBrightContrast, 1}, {"default curve", kDefaultCurve, 4}};

// Moves levels, one curve, balance, hue, saturation, brightness and contrast off the defaults, but
// leaves the default curves as DefaultToneSettings gives them.
ToneSettings UserRecord() {
  ToneSettings s = DefaultToneSettings();
  s.brightness = 10;
  s.contrast = 20;
  s.hue = 0.3;
  s.saturation = 0.2;
  s.levels[0] = {10, 240, 0, 255, 1.2f};
  // Point 0 keeps its default, which BuildsWhatTheMakersBuild spells out as {0, 0} in its
  // reference curve.
  s.curves[1].pointCount = 3;
  s.curves[1].points[1] = {100, 140};
  s.curves[1].points[2] = {255, 255};
  s.balance[0] = {0, 0, 255};
  s.balance[1] = {0, 0, 255};
  s.balance[2] = {5, 10, 250};
  s.defaultTables = 1;
  return s;
}

// Marks every made group with a value no maker produces here.
void Poison(TableSet& set) {
  for (const Group& g : kMade) tgtest::MarkTables(set, g.first, g.count, 100);
}

// One entry is enough to look at because MarkTables fills a table with a single value. One remade
// table makes the whole group count as remade, provided its entry 50 differs from the mark.
bool Poisoned(const TableSet& set, const Group& g) {
  for (int t = g.first; t < g.first + g.count; ++t)
    if (set.Table(t)[50] != ((t + 100) & set.max)) return false;
  return true;
}

template <typename T>
T At(const ToneSettings& s, std::size_t offset) {
  T v;
  // Copying the bytes allows offsets that are not multiples of the type's size, such as the double
  // at 46 or the 32-bit value at 10.
  std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&s) + offset, sizeof v);
  return v;
}

// The defaults of a new table set's settings, read at the record's offsets.
TEST(ToneSettingsRecord, DefaultsAtTheirOffsets) {
  const ToneSettings s = DefaultToneSettings();
  EXPECT_EQ(At<std::uint16_t>(s, 0), 2);
  EXPECT_EQ(At<std::uint16_t>(s, 2), 1);
  EXPECT_EQ(At<std::uint16_t>(s, 4), 1);
  EXPECT_EQ(At<std::uint16_t>(s, 6), 0);
  EXPECT_EQ(At<std::uint8_t>(s, 8), 128);
  EXPECT_EQ(At<std::uint8_t>(s, 9), 2);
  EXPECT_EQ(At<std::uint32_t>(s, 10), 0u);
  EXPECT_EQ(At<std::uint32_t>(s, 14), 0u);
  EXPECT_EQ(At<std::uint8_t>(s, 20), 1);
  EXPECT_EQ(At<double>(s, 46), 0.5);
  // Eight records of 12 bytes fill 62 to 158, where the curves begin. Each curve takes 122 bytes,
  // a 2-byte count and 15 points of 8 bytes, so eight of them end at 158 + 976 = 1134.
  for (std::size_t record = 62; record < 158; record += 12) {
    EXPECT_EQ(At<std::uint16_t>(s, record + 2), 255) << record;
    EXPECT_EQ(At<float>(s, record + 8), 1.0f) << record;
  }
  // Point 0 starts at curve + 2 and point 1 at curve + 10, so these reads cover the count and the
  // end point {255, 255}.
  for (std::size_t curve = 158; curve < 1134; curve += 122) {
    EXPECT_EQ(At<std::uint16_t>(s, curve), 2) << curve;
    EXPECT_EQ(At<std::int32_t>(s, curve + 10), 255) << curve;
    EXPECT_EQ(At<std::int32_t>(s, curve + 14), 255) << curve;
  }
  for (std::size_t flag = 1674; flag <= 1686; flag += 4) EXPECT_EQ(At<std::uint32_t>(s, flag), 1u) << flag;
  EXPECT_EQ(At<std::uint16_t>(s, 1700), 0);
}

TEST(MakeToneGrid, TheSameRecordAgainRemakesNoGroupButRunsTheChain) {
  auto set = NewSet(8);
  ToneSettings s = UserRecord();
  MakeToneGrid(*set, kNoImage, nullptr, s);
  EXPECT_EQ(set->rebuild, 0u);
  // The set keeps the record byte for byte, and the call leaves the rebuild mask empty; from this
  // state an equal record has nothing to remake.
  EXPECT_EQ(std::memcmp(&set->current, &s, sizeof s), 0);
  // A poisoned table is flat, so bright/contrast returns its own mark whatever index the earlier
  // stages hand it.
  Poison(*set);
  MakeToneGrid(*set, kNoImage, nullptr, s);
  for (const Group& g : kMade) EXPECT_TRUE(Poisoned(*set, g)) << g.name;
  // The chain ran on the poisoned tables: R = BC[ADJ_R[BAL_R[...]]].
  EXPECT_EQ(set->Table(kCombined)[50], (kBrightContrast + 100) & 255);
}

TEST(MakeToneGrid, ChangedPartsAloneAreRemade) {
  // field changed; groups remade
  const struct {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(ToneSettings&);
    std::vector<int> remade;  // indices into kMade
  } cases[] = {
      {"curves", [](ToneSettings& s) { s.curves[3].pointCount = 0; }, {1}},
      {"brightness", [](ToneSettings& s) { s.brightness = -5; }, {4}},
      {"lightness", [](ToneSettings& s) { s.lightness = 0.6; }, {3}},
      {"gamma", [](ToneSettings& s) { s.levels[3].gamma = 2.0f; }, {0}},
      {"balance", [](ToneSettings& s) { s.balance[0].midtone = 40; }, {2}},
      // Remaking a default curve resets the default gamma, which makes the
      // colour balance follow.
      {"default curves", [](ToneSettings& s) { s.defaultCurves[0].points[1].y = 200; }, {2, 5}},
      {"head only", [](ToneSettings& s) { s.invert = 1; }, {}},
  };
  for (const auto& c : cases) {
    // A new set for each case keeps one change from adding to the next.
    auto set = NewSet(8);
    ToneSettings s = UserRecord();
    MakeToneGrid(*set, kNoImage, nullptr, s);
    Poison(*set);
    c.change(s);
    MakeToneGrid(*set, kNoImage, nullptr, s);
    // Each group is checked in both directions: a group remade without need fails the case just as
    // a stale one does.
    for (int g = 0; g < static_cast<int>(std::size(kMade)); ++g) {
      const bool remade = std::find(c.remade.begin(), c.remade.end(), g) != c.remade.end();
      EXPECT_EQ(Poisoned(*set, kMade[g]), !remade) << c.what << ": " << kMade[g].name;
    }
  }
}

TEST(MakeToneGrid, BuildsWhatTheMakersBuild) {
  auto set = NewSet(12), reference = NewSet(12);
  ToneSettings s = UserRecord();
  // originalType is expected to be 8 below, which is 0x108 without its 0x100 bit.
  s.sourceType = 0x108;
  MakeToneGrid(*set, kNoImage, nullptr, s);
  MakeBrightContrastTable(*reference, 10, 20);
  MakeLevelTable(*reference, {10, 240, 0, 255, 1.2}, 0, Units::kLevels8);
  const ToneCurvePoint points[] = {{0, 0}, {100, 140}, {255, 255}};
  MakeCurveTable(*reference, 3, points, 1, Units::kLevels8);
  MakeColorBalanceTable(*reference, s.balance[0], s.balance[1], s.balance[2]);
  // Table kCurve + 1 belongs to channel 1, the curve UserRecord changes, and kBalance + 2 to the
  // third balance record.
  for (int t : {int{kBrightContrast}, int{kLevel}, kCurve + 1, kBalance + 2})
    EXPECT_EQ(tgtest::TableCopy(*set, t), tgtest::TableCopy(*reference, t)) << t;
  EXPECT_EQ(set->defTableFlag, 1u);
  EXPECT_EQ(set->originalType, 8);
  // The value 1 set defTableFlag above; 2 must clear it again.
  s.defaultTables = 2;
  MakeToneGrid(*set, kNoImage, nullptr, s);
  EXPECT_EQ(set->defTableFlag, 0u);
}

TEST(MakeToneGrid, DefaultRecordGivesIdentityCombinedTables) {
  auto set = NewSet(16);
  ToneSettings s = DefaultToneSettings();
  MakeToneGrid(*set, kNoImage, nullptr, s);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(tgtest::IsIdentity(*set, kCombined + k)) << k;
}

// A record holds 15 points: a larger or negative count is no curve.
TEST(MakeToneGrid, CurveRecordsWithBadCountsAreRefused) {
  // 16 is one more than a record can hold, and 0xFFFF and 0x8000 are negative when read as signed
  // 16-bit numbers.
  for (std::uint16_t count : {16, 0xFFFF, 0x8000}) {
    auto set = NewSet(8);
    ToneSettings s = UserRecord();
    s.curves[0].pointCount = count;
    s.defaultCurves[2].pointCount = count;
    // An identity table would hold 40 here, so a surviving 3 shows that the table was neither
    // built nor reset.
    set->Table(kCurve)[40] = 3;
    set->Table(kDefaultCurve + 2)[40] = 3;
    MakeToneGrid(*set, kNoImage, nullptr, s);
    EXPECT_EQ(set->Table(kCurve)[40], 3) << count;
    EXPECT_EQ(set->Table(kDefaultCurve + 2)[40], 3) << count;
    // The refusal is per curve: curve 1 of the same record is still built through its point {100,
    // 140}.
    EXPECT_EQ(set->Table(kCurve + 1)[100], 140) << count;
  }
}

TEST(MakeToneGrid, PreparesGridAndScanCurvesForTheRecord) {
  auto set = NewSet(8);
  tgtest::LoadFiles(*set, false);
  ToneSettings s = DefaultToneSettings();
  s.sourceType = 2;
  s.gridVariant = 2;
  s.brightness = 30;
  MakeToneGrid(*set, kNoImage, nullptr, s);
  EXPECT_EQ(tgtest::TableCopy(*set, kScanCurves), tgtest::TableCopy(*set, kTransparencyCurves));
  // 999 is a multiple of 3, so this is the first of a node's three values and goes through
  // combined table 0. The shift by 8 turns the 16-bit value into an index of an 8-bit set (0x7B40
  // gives 0x7B), and the result is shifted back up.
  const std::uint16_t src = set->fileGrids[1][1].v[999];
  EXPECT_EQ(set->workGrid.v[999], set->Table(kCombined + 0)[src >> 8] << 8);
}

}  // namespace
