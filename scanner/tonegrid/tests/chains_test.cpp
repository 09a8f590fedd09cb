// CombineOneTable: the main chain's order and switches, the chroma chain and
// the film chains.
#include <gtest/gtest.h>

#include "scanner/tonegrid/core/chains.h"
#include "scanner/tonegrid/core/level_curve.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::NewSet;

// Overwrites the whole table, entry max included. The functions below work on 0..255, so the set
// must be an 8-bit one.
void Fill(TableSet& set, int table, std::uint16_t (*f)(std::uint32_t)) {
  for (std::uint32_t i = 0; i <= set.max; ++i) set.Table(table)[i] = f(i);
}

// The three functions do not commute, which is what lets a test see the order of a chain: 200
// through Half then Plus100 gives 200, but through Plus100 then Half gives 127.
std::uint16_t Half(std::uint32_t i) { return static_cast<std::uint16_t>(i / 2); }
// Saturates at 255 so that the result is still a valid index into the next 8-bit table.
std::uint16_t Plus100(std::uint32_t i) { return static_cast<std::uint16_t>(i + 100 > 255 ? 255 : i + 100); }
std::uint16_t Reverse(std::uint32_t i) { return static_cast<std::uint16_t>(255 - i); }

TEST(MainChain, IdentityGroupsGiveIdentityAndCisAloneGivesCis) {
  auto set = NewSet(8);
  CombineOneTable(*set, kChainMain);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(tgtest::IsIdentity(*set, kCombined + k)) << k;
  MakeCISTable(*set);
  // Guards the comparison below: if the CIS table were identity, a chain that ignored it would
  // pass too.
  ASSERT_FALSE(tgtest::IsIdentity(*set, kCis));
  CombineOneTable(*set, kChainMain);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(tgtest::TableCopy(*set, kCombined + k), tgtest::TableCopy(*set, kCis)) << k;
}

// Entry 200 of R goes 200, 100, 200, 100. With the master level first it would go 255, 127, 63, so
// the order shows. G goes 255, 0, 0, while the other two, with no channel table filled, go 255,
// 127.
TEST(MainChain, ChannelTablesComeBeforeTheirMaster) {
  auto set = NewSet(8);
  Fill(*set, kLevel + 0, Half);             // R level
  Fill(*set, kLevel + kMaster, Plus100);    // master level
  Fill(*set, kCurve + 1, Reverse);          // G curve
  Fill(*set, kBrightContrast, Half);
  CombineOneTable(*set, kChainMain);
  const std::uint16_t* c = set->Table(kCombined);
  EXPECT_EQ(c[200], Half(Plus100(Half(200))));         // R: level R, level master, ..., BC
  EXPECT_EQ(set->Table(kCombined + 1)[200], Half(Reverse(Plus100(200))));
  EXPECT_EQ(set->Table(kCombined + 2)[200], Half(Plus100(200)));
  EXPECT_EQ(set->Table(kCombined + 3)[200], Half(Plus100(200)));
}

// In these rows the default tables enter with the flag at 1, original type 1 or 8 and grid variant
// 0 or 1. The faded group depends on restoration mode 1 alone: mode 2 leaves it out, and a cleared
// default flag does not.
TEST(MainChain, DefaultAndFadedGroupsEnterOnlyWhenSwitchedOn) {
  // default-table flag, original type, grid variant, restoration mode; default applied, faded applied
  const struct {
    std::uint32_t flag;
    std::uint8_t original;
    std::uint16_t variant;
    std::uint8_t restoration;
    bool defaults, faded;
  } cases[] = {
      {1, 1, 0, 0, true, false},  {1, 8, 1, 0, true, false},  {1, 2, 0, 0, false, false},
      {1, 1, 2, 0, false, false}, {0, 1, 0, 1, false, true},  {1, 8, 0, 1, true, true},
      {0, 1, 0, 2, false, false},
  };
  for (const auto& c : cases) {
    auto set = NewSet(8);
    Fill(*set, kDefaultGamma + 0, Half);
    Fill(*set, kDefaultCurve + kMaster, Plus100);
    Fill(*set, kFaded + kMaster, Reverse);
    set->defTableFlag = c.flag;
    set->originalType = c.original;
    set->current.gridVariant = c.variant;
    set->current.restorationMode = c.restoration;
    CombineOneTable(*set, kChainMain);
    // With both groups on, R goes 40, 20, 120, 135 and the master 40, 140, 115. R passes its own
    // gamma table and then the curve master; the master passes only master tables.
    std::uint16_t r = 40, m = 40;
    if (c.defaults) {
      r = Plus100(Half(r));
      m = Plus100(m);
    }
    if (c.faded) {
      r = Reverse(r);
      m = Reverse(m);
    }
    EXPECT_EQ(set->Table(kCombined)[40], r) << c.flag << " " << int{c.original} << " " << c.variant;
    EXPECT_EQ(set->Table(kCombined + kMaster)[40], m) << c.flag << " " << int{c.original} << " " << c.variant;
  }
}

// Entry 60 goes 30, 130, 125 through the filled chroma table, and 30, 225 where chroma is
// identity. The one flavor table serves both channels. Chroma before CIS would give 160, 80, 175
// instead.
TEST(ChromaChain, FlavorAfterChromaAfterCis) {
  auto set = NewSet(8);
  Fill(*set, kCis, Half);
  Fill(*set, kChroma + 2, Plus100);
  Fill(*set, kFlavor, Reverse);
  CombineOneTable(*set, kChainChroma);
  EXPECT_EQ(set->Table(kCombined + 2)[60], Reverse(Plus100(Half(60))));
  EXPECT_EQ(set->Table(kCombined + 0)[60], Reverse(Half(60)));
}

// The inversion sits between gain and level. The gain chain goes 10, 5, 105, 150 on positive film
// and 10, 5, 250, 255, 0 on negative. The ramp chain leaves the gain out, and the plain chain
// leaves out the gain and ignores the flag.
TEST(FilmChains, GainLevelGammaAndTheNegativeFlag) {
  // chain, negative flag; expected film combined R at entry 10
  const struct {
    std::int32_t chain;
    std::uint32_t negative;
    std::uint16_t want;
  } cases[] = {
      {kChainFilmGain, 0, Reverse(Plus100(Half(10)))},
      {kChainFilmGain, 1, Reverse(Plus100(static_cast<std::uint16_t>(255 - Half(10))))},
      {kChainFilmRamp, 0, Reverse(Plus100(10))},
      {kChainFilmRamp, 1, Reverse(Plus100(245))},
      {kChainFilmPlain, 1, Reverse(Plus100(10))},
  };
  for (const auto& c : cases) {
    auto set = NewSet(8);
    Fill(*set, kFilmGain, Half);
    Fill(*set, kFilmLevel, Plus100);
    Fill(*set, kFilmGamma, Reverse);
    SetTPONegativeFlag(*set, static_cast<std::int32_t>(c.negative));
    CombineOneTable(*set, c.chain);
    EXPECT_EQ(set->Table(kFilmCombined)[10], c.want) << c.chain << " " << c.negative;
    const bool inverted = c.negative && c.chain != kChainFilmPlain;
    // Only the first table of each film group was filled, so the second combined table shows the
    // inversion alone: 255 - 10 = 245, or 10 unchanged.
    EXPECT_EQ(set->Table(kFilmCombined + 1)[10], inverted ? 245 : 10) << c.chain << " " << c.negative;
  }
}

// The film result is looked up first and indexes the main combined table. G goes 90, 45, 210 and
// the master 90, 45, 145. R stays identity because neither of its two source tables was filled.
TEST(FilmChains, FilmChainReadsCombinedThroughFilmCombined) {
  auto set = NewSet(8);
  Fill(*set, kFilmCombined + 1, Half);
  Fill(*set, kCombined + kMaster, Plus100);
  Fill(*set, kCombined + 1, Reverse);
  CombineOneTable(*set, kChainFilm);
  EXPECT_EQ(set->Table(kFilmChain + 1)[90], Reverse(Half(90)));
  EXPECT_EQ(set->Table(kFilmChain + kMaster)[90], Plus100(Half(90)));  // master through film G
  EXPECT_TRUE(tgtest::IsIdentity(*set, kFilmChain));
}

TEST(Chains, CodesAreSixteenBitAndUnknownOnesDoNothing) {
  auto set = NewSet(8);
  // Filled before the unknown codes run, so that a main chain started by mistake would show as a
  // combined table that is no longer identity.
  Fill(*set, kLevel, Half);
  CombineOneTable(*set, 17);
  CombineOneTable(*set, 0);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kCombined));
  // Only the low 16 bits of the code count, so this runs the main chain and entry 100 becomes 50.
  CombineOneTable(*set, 0x10000 + kChainMain);
  EXPECT_EQ(set->Table(kCombined)[100], 50);
}

}  // namespace
