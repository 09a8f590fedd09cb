// Colour balance, HLS to RGB, colour adjust, brightness/contrast, chroma and
// flavor tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scanner/tonegrid/core/chroma_flavor.h"
#include "scanner/tonegrid/core/color_makers.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::NewSet;

// Tests that the table never falls; equal neighbours pass, so a flat table counts as rising too.
bool Rising(const TableSet& set, int table) {
  for (std::uint32_t i = 1; i <= set.max; ++i)
    if (set.Table(table)[i] < set.Table(table)[i - 1]) return false;
  return true;
}

TEST(ColorBalance, ShadowsAndHighlightsStretch) {
  auto set = NewSet(8);
  // Three equal records ask for no shift between the channels, whatever their level, so all three
  // tables stay identity.
  const ToneBalanceRecord zero = {0, 0, 0};
  MakeColorBalanceTable(*set, zero, zero, zero);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(tgtest::IsIdentity(*set, kBalance + c));

  // R has the higher shadow level, 10 against 0, so R keeps identity and the other two channels
  // are stretched down to meet it.
  const ToneBalanceRecord r = {10, 0, 255}, gb = {0, 0, 255};
  MakeColorBalanceTable(*set, r, gb, gb);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kBalance));
  for (int c = 1; c < 3; ++c) {
    const std::uint16_t* t = set->Table(kBalance + c);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(t[i], 0) << i;
    // entry, value
    const int want[][2] = {{11, 1}, {50, 41}, {128, 122}, {200, 197}, {254, 253}, {255, 255}};
    // The values follow (entry - 10) x 255 / 245 with the fraction dropped: entry 50 gives 41.6,
    // so 41, and entry 254 gives 253.96, so 253.
    for (const auto& w : want) EXPECT_EQ(t[w[0]], w[1]) << "channel " << c << " entry " << w[0];
  }
}

TEST(ColorBalance, ExtremeRecordsStayInsideTheGroup) {
  // Highlights 255, 0, 0 would ask for a shadow stretch past the table.
  const ToneBalanceRecord cases[][3] = {
      {{0, 0, 255}, {0, 0, 0}, {0, 0, 0}},
      {{255, 0, 0}, {0, 0, 255}, {0, 0, 255}},
      {{-500, 900, 30000}, {400, -20, -7}, {0, 128, 255}},
  };
  for (const auto& rec : cases) {
    auto set = NewSet(8);
    MakeColorBalanceTable(*set, rec[0], rec[1], rec[2]);
    for (int c = 0; c < 3; ++c) {
      EXPECT_TRUE(Rising(*set, kBalance + c)) << c;
      // The cells are 16 bits wide, so a value above 255 would be stored without complaint and
      // would then index past an 8-bit table in a chain.
      EXPECT_LE(set->Table(kBalance + c)[255], 255);
    }
    // The adjust tables belong to another maker, so they must still be as NewSet left them; a
    // write running past the balance group is one way to spoil them.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(tgtest::IsIdentity(*set, kAdjust + k));
  }
  // Out-of-range levels act as the nearest level.
  auto a = NewSet(8), b = NewSet(8);
  // Each level is limited to 0..255 by itself: -500 becomes 0, 900 and 30000 become 255, 400
  // becomes 255, and -20 and -7 become 0. The third record is in range and is the same in both
  // calls.
  MakeColorBalanceTable(*a, {-500, 900, 30000}, {400, -20, -7}, {0, 128, 255});
  MakeColorBalanceTable(*b, {0, 255, 255}, {255, 0, 0}, {0, 128, 255});
  for (int c = 0; c < 3; ++c) EXPECT_EQ(tgtest::TableCopy(*a, kBalance + c), tgtest::TableCopy(*b, kBalance + c));
}

TEST(ColorBalance, MidtonesBendAndDeepMidtonesGetAToe) {
  auto set = NewSet(8);
  MakeColorBalanceTable(*set, {0, 100, 255}, {0, 0, 255}, {0, 0, 255});  // mid 50: R +50, G and B -50
  EXPECT_GT(set->Table(kBalance)[128], 150);
  EXPECT_LT(set->Table(kBalance + 1)[128], 110);
  EXPECT_EQ(tgtest::TableCopy(*set, kBalance + 1), tgtest::TableCopy(*set, kBalance + 2));
  MakeColorBalanceTable(*set, {0, 160, 255}, {0, 0, 255}, {0, 0, 255});  // R d = 80: toe below q = 31
  // The casts to float repeat single-precision steps, because the results are truncated and a tiny
  // difference could cost a whole level. Here y is 0.8 and g about 0.573. Entry 20 lies below q
  // and gets 57 from the toe, where the plain power would give 59; entry 100 lies on the power
  // curve at 149.
  const double y = 80 * 0.01, g = static_cast<float>(1 - 0.68137 * y + 0.19771 * y * y - 0.01634 * y * y * y);
  const double k = static_cast<float>(std::pow(31 / 255.0, g) * 255);
  const double x = 20 / 255.0;
  EXPECT_EQ(set->Table(kBalance)[20],
            static_cast<int>((1.4 * x - 2.3375 * x * x - 6.7734 * x * x * x) * 255 / 31 * k));
  EXPECT_EQ(set->Table(kBalance)[100], static_cast<int>(std::pow(100 / 255.0, g) * 255));
}

TEST(HlsToRgb, ColoursAndBits) {
  // hue, lightness, saturation, bits; r, g, b
  const struct {
    // Values are scaled by the largest level of the depth and truncated: 0.5 gives 127 at 8 bits
    // and 32767 at 16. At one bit, anything short of full level drops to 0, as in the last row.
    // Negative hues are accepted: -0.5 swaps the G and B of 0.5.
    double h, l, s;
    int bits;
    Rgb32 want;
  } cases[] = {
      {0, 1, 0, 8, {255, 255, 255}},   {0, 0.5, 0, 8, {127, 127, 127}}, {0.5, 0.5, 1, 8, {255, 121, 0}},
      {0, 0.5, 0, 16, {32767, 32767, 32767}}, {-0.5, 0.5, 1, 8, {255, 0, 121}}, {3.5, 0.25, 1, 1, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Starts at -1 so that a component the call failed to write cannot pass as an expected 0.
    Rgb32 out{-1, -1, -1};
    ASSERT_TRUE(HLStoRGB(c.h, c.l, c.s, c.bits, &out));
    EXPECT_EQ(out.r, c.want.r) << c.h << " " << c.l << " " << c.s;
    EXPECT_EQ(out.g, c.want.g) << c.h << " " << c.l << " " << c.s;
    EXPECT_EQ(out.b, c.want.b) << c.h << " " << c.l << " " << c.s;
  }
  Rgb32 out{};
  // The accepted depths run from 1 to 16; one step outside either end is refused.
  EXPECT_FALSE(HLStoRGB(0, 1, 0, 0, &out));
  EXPECT_FALSE(HLStoRGB(0, 1, 0, 17, &out));
}

TEST(ColorAdjust, DefaultsGiveIdentityAndColoursShift) {
  auto set = NewSet(8);
  MakeColorAdjustTable(*set, 0, 0.5, 0);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(tgtest::IsIdentity(*set, kAdjust + c));
  // Each channel is shifted by its distance from 127: R by +128, G by -6 and B by -127, limited to
  // 0..255. So R 200 becomes 255, G 100 becomes 94 and B 100 becomes 0.
  MakeColorAdjustTable(*set, 0.5, 0.5, 1);  // (255, 121, 0) around 127
  EXPECT_EQ(set->Table(kAdjust)[0], 128);
  EXPECT_EQ(set->Table(kAdjust)[200], 255);
  EXPECT_EQ(set->Table(kAdjust + 1)[100], 94);
  EXPECT_EQ(set->Table(kAdjust + 2)[100], 0);
  EXPECT_EQ(set->Table(kAdjust + 2)[255], 128);
}

TEST(BrightContrast, LinesThresholdsAndFlatTables) {
  auto set = NewSet(8);
  MakeBrightContrastTable(*set, 0, 50);
  // These values fit 2 x entry - 127.5, rounded half up and limited: entry 100 gives 72.5, so 73,
  // and entry 63 gives -1.5, so 0.
  const int want[][2] = {{63, 0}, {64, 1}, {100, 73}, {128, 129}, {191, 255}};
  for (const auto& w : want) EXPECT_EQ(set->Table(kBrightContrast)[w[0]], w[1]) << w[0];
  // Arguments outside -100..100, and NaN, produce identity instead of leaving the table alone: the
  // contrast table made just before is gone after the first of these calls.
  for (auto bc : {std::pair<double, double>{101, 0}, {0, -101}, {0, 0}, {NAN, 0}}) {
    MakeBrightContrastTable(*set, bc.first, bc.second);
    EXPECT_TRUE(tgtest::IsIdentity(*set, kBrightContrast)) << bc.first << " " << bc.second;
  }
  // The limits themselves are accepted. Contrast 100 is a step between entries 127 and 128, and
  // contrast -100 is flat at 128.
  MakeBrightContrastTable(*set, 0, 100);
  EXPECT_EQ(set->Table(kBrightContrast)[127], 0);
  EXPECT_EQ(set->Table(kBrightContrast)[128], 255);
  MakeBrightContrastTable(*set, 0, -100);
  EXPECT_EQ(set->Table(kBrightContrast)[0], 128);
  EXPECT_EQ(set->Table(kBrightContrast)[255], 128);
  // The 0.2 is 51 / 255, and the 0.25 is (1 - 0.5) / 2, which keeps the flatter line centred. The
  // offset is 114.75, so entry 0 gives 115 and entry 255 gives 127.5 + 114.75 = 242.25, so 242.
  MakeBrightContrastTable(*set, 51, -50);  // s 0.5, o = 255 (0.2 + 0.25)
  EXPECT_EQ(set->Table(kBrightContrast)[0], 115);
  EXPECT_EQ(set->Table(kBrightContrast)[255], 242);
}

TEST(Chroma, PresetsAndDeepTables) {
  auto set = NewSet(8);
  MakeChromaTable(*set, 12);
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(tgtest::IsIdentity(*set, kChroma + c));
  MakeChromaTable(*set, 4);
  const int master[] = {0, 0, 0, 0, 0, 0, 1, 2, 2, 3};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(set->Table(kChroma + kMaster)[i], master[i]) << i;
  EXPECT_EQ(set->Table(kChroma)[8], 0);
  EXPECT_EQ(set->Table(kChroma)[9], 1);
  EXPECT_EQ(set->Table(kChroma + 1)[255], 251);
  MakeChromaTable(*set, 9);
  EXPECT_EQ(set->Table(kChroma + kMaster)[30], 12);
  EXPECT_EQ(set->Table(kChroma + kMaster)[31], 12);
  EXPECT_EQ(set->Table(kChroma + 2)[255], 237);

  // Deeper tables interpolate the 8-bit presets (a 32-bit fraction: within a level of identity).
  auto deep = NewSet(16);
  MakeChromaTable(*deep, 0);
  for (int c = 0; c < 4; ++c) {
    const std::uint16_t* t = deep->Table(kChroma + c);
    // Entries between two preset points can be off by one through the rounded fraction. Multiples
    // of 257 fall right on a preset entry, since 65535 = 255 x 257, and so are compared exactly
    // below.
    for (std::uint32_t i = 0; i <= deep->max; ++i) ASSERT_LE(std::abs(t[i] - static_cast<int>(i)), 1) << c << " " << i;
    EXPECT_EQ(t[65535], 65535);
    EXPECT_EQ(t[257 * 100], 257 * 100);
  }
  MakeChromaTable(*deep, 4);
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(Rising(*deep, kChroma + c)) << c;
  EXPECT_EQ(deep->Table(kChroma)[9 * 257], 257);  // entry 9 of R: 9 - 8
  // Preset 4 takes 8 levels off R, so entry 255 gives 247, scaled by 257 for the deeper table.
  EXPECT_EQ(deep->Table(kChroma)[65535], 247 * 257);
}

TEST(Flavor, CurvesFollowTheirShapes) {
  const std::uint8_t* a = FlavorCurve(0);
  const std::uint8_t* b = FlavorCurve(1);
  const std::uint8_t* c = FlavorCurve(2);
  // entry, value
  const int landA[][2] = {{0, 0}, {99, 114}, {100, 115}, {101, 115}, {126, 128}, {130, 128}, {131, 129},
                          {162, 144}, {163, 145}, {168, 150}, {169, 141}, {170, 153}, {255, 255}};
  const int landB[][2] = {{0, 0}, {17, 17}, {18, 17}, {19, 18}, {93, 55}, {255, 255}};
  const int landC[][2] = {{0, 10}, {1, 20}, {2, 20}, {3, 21}, {4, 21}, {28, 33}, {29, 30}, {34, 37},
                          {35, 28}, {55, 43}, {205, 219}, {206, 210}, {247, 247}, {255, 255}};
  for (const auto& l : landA) EXPECT_EQ(a[l[0]], l[1]) << "A " << l[0];
  for (const auto& l : landB) EXPECT_EQ(b[l[0]], l[1]) << "B " << l[0];
  for (const auto& l : landC) EXPECT_EQ(c[l[0]], l[1]) << "C " << l[0];
  // Curve B is identity up to 17 and repeats 17 at entry 18. From entry 95 on, each step gains at
  // least one level.
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(b[i], i);
  for (int i = 95; i < 256; ++i) EXPECT_GE(b[i] - b[i - 1], 1) << i;
  for (int i = 247; i < 256; ++i) EXPECT_EQ(c[i], i);
}

TEST(Flavor, GammaAndHistogramTypes) {
  auto set = NewSet(8);
  MakeFlavorTable(*set, 0, 1.0);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kFlavor));
  auto gamma = NewSet(8);
  MakeFlavorTable(*gamma, 0, 1.8);
  // The exponent is the inverse of the gamma, so 1.8 brightens: entry 64 becomes 118 after
  // truncation.
  EXPECT_EQ(gamma->Table(kFlavor)[64], static_cast<int>(std::pow(64 / 255.0, 1 / 1.8) * 255));
  // No counts: the limits are 0 and 255, so type 2 is the gamma curve.
  MakeFlavorTable(*set, 2, 1.8);
  EXPECT_EQ(tgtest::TableCopy(*set, kFlavor), tgtest::TableCopy(*gamma, kFlavor));
  // A planted value that the gamma curve does not hold at entry 5. A gamma of 0 is refused and
  // must leave the table untouched, not rewrite it as identity.
  set->Table(kFlavor)[5] = 77;
  MakeFlavorTable(*set, 3, 0.0);
  EXPECT_EQ(set->Table(kFlavor)[5], 77);

  // Counts between 50 and 200: type 2 stretches 50..200 to the full range.
  for (int i = 50; i <= 200; ++i)
    for (int c = 0; c < 3; ++c) set->mapHistogram[c][i] = 100;
  MakeFlavorTable(*set, 2, 1.0);
  // With limits of exactly 50 and 200, entry 51 would give 1.7, so 1. Getting 0 here, and 255 at
  // 199, shows that the limits are clipped a little further in. Entry 125 is the midpoint and
  // gives 127.5, so 127.
  EXPECT_EQ(set->Table(kFlavor)[51], 0);
  EXPECT_EQ(set->Table(kFlavor)[199], 255);
  EXPECT_EQ(set->Table(kFlavor)[125], 127);
  // The counts from 50 to 200 are still in the set for the types that read them. Types 5 to 7 are
  // made as well, but their dips rule out the order check.
  for (int type = 1; type <= 16; ++type) {
    MakeFlavorTable(*set, type, 1.0);
    if (type >= 5 && type <= 7) continue;  // the built-in curves have dips
    EXPECT_EQ(set->Table(kFlavor)[0], 0) << type;
    EXPECT_TRUE(Rising(*set, kFlavor)) << type;
  }
}

// The knots end at max + 1 = 65,536 at 16 bits: the upper half of the
// table goes through the last segment like the rest.
TEST(Flavor, KnotTypesStayWholeAtSixteenBits) {
  auto set = NewSet(16);
  for (int type : {8, 11, 16}) {
    MakeFlavorTable(*set, type, 1.0);
    const std::uint16_t* t = set->Table(kFlavor);
    // A broken last segment would show as a fall, a jump or a table that stops short. So the test
    // wants no fall, no step above 2 and an end above 65000.
    int steepest = 0;
    for (std::uint32_t i = 1; i <= set->max; ++i) steepest = std::max(steepest, t[i] - t[i - 1]);
    EXPECT_TRUE(Rising(*set, kFlavor)) << type;
    EXPECT_LE(steepest, 2) << type;
    EXPECT_GT(t[65535], 65000) << type;
  }
}

}  // namespace
