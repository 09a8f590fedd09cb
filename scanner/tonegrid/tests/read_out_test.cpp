// The table set: depth, reset, read selections and the resampling of
// GetTable and GetTableW.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scanner/tonegrid/core/read_out.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::NewSet;

// Checks how a table set is created and reset, and how GetTable (bytes) and GetTableW (16-bit
// words) read it out. The read-out tests fill tables with an identity, a ramp or flat marks, ask
// for a selection at some bit width and compare the buffer entry by entry. The selected tables lie
// one after another in the buffer, each taking 2^bits entries. Buffers start out filled with 0xEE
// where a test must see what was left unwritten.
TEST(TableSet, DepthIsHeldTo8Through16) {
  // requested depth, depth
  const struct {
    std::int32_t requested;
    int depth;
  } cases[] = {{4, 8}, {20, 16}, {12, 12}, {0x1000C, 12}, {-1, 16}};
  // The results fit a depth read from the low 16 bits and then clamped: 0x1000C gives 12, and -1
  // gives 0xFFFF, which is held to 16.
  for (const auto& c : cases) {
    auto set = NewSet(c.requested);
    ASSERT_TRUE(set) << c.requested;
    EXPECT_EQ(set->depth, c.depth) << c.requested;
    EXPECT_EQ(set->entries, 1u << c.depth) << c.requested;
    EXPECT_EQ(set->max, (1u << c.depth) - 1) << c.requested;
  }
}

TEST(TableSet, FailedAllocationsGiveNoSet) {
  // Fails the first heap allocation in one round and the second in the other; neither may yield a
  // half-built set.
  for (int nth : {1, 2}) {
    mem::FailNth(mem::Kind::kHeap, nth);
    EXPECT_EQ(NewTableSet(8), nullptr) << nth;
    mem::ResetCounts();
  }
}

TEST(TableSet, InitTableResetsTheMaskAndAlwaysTheIdentityGroup) {
  auto set = NewSet(8);
  // Flat tables cannot pass for identities, so each identity found below was written by InitTable.
  tgtest::MarkTables(*set, 0, kTableCount, 1);
  set->rebuild = 0;
  // A mask of 0 names no group, yet the identity tables are reset and rebuild becomes 1.
  InitTable(*set, 0);
  EXPECT_EQ(set->rebuild, 1u);
  for (int t = 0; t < 4; ++t) EXPECT_TRUE(tgtest::IsIdentity(*set, kIdentity + t));
  EXPECT_FALSE(tgtest::IsIdentity(*set, kLevel));
  InitTable(*set, TID_CURVE | TID_FILM_GAIN);
  for (int t = 0; t < 4; ++t) EXPECT_TRUE(tgtest::IsIdentity(*set, kCurve + t));
  for (int t = 0; t < 3; ++t) EXPECT_TRUE(tgtest::IsIdentity(*set, kFilmGain + t));
  EXPECT_FALSE(tgtest::IsIdentity(*set, kBalance));
  InitTable(*set, TID_ALL);
  // The check stops before kReflectiveCurves, so it says nothing about the tables from there on.
  for (int t = 0; t < kReflectiveCurves; ++t) EXPECT_TRUE(tgtest::IsIdentity(*set, t)) << t;
}

TEST(GetTable, TenBitsOfAnEightBitSetInterpolate) {
  auto set = NewSet(8);
  // The 16 extra bytes stand behind the four tables of 1024 entries and show an overrun.
  std::vector<std::uint8_t> bytes(4 * 1024 + 16, 0xEE);
  GetTable(*set, bytes.data(), 10, TID_LEVEL);
  // Four outputs fall on each 8-bit entry. Output 6 lies halfway between entries 1 and 2, which is
  // 6 in ten bits and 6 >> 2 = 1 as a byte. From 1020 on there is no entry after 255 to
  // interpolate towards, so the value stays at 255.
  for (int k = 0; k < 4 * 1024; ++k) {
    const int j = k % 1024;
    ASSERT_EQ(bytes[k], j >= 1020 ? 255 : j >> 2) << k;
  }
  EXPECT_EQ(bytes[4 * 1024], 0xEE);

  std::vector<std::uint16_t> wide(4 * 1024);
  GetTableW(*set, wide.data(), 10, TID_LEVEL);
  // The last entry, 255, scales to 255 * 4 = 1020, so the ten-bit output never reaches 1023.
  for (int j = 0; j < 1024; ++j) ASSERT_EQ(wide[j], j >= 1020 ? 1020 : j) << j;
}

TEST(GetTable, FewerBitsTakeEveryNthEntry) {
  auto set = NewSet(12);
  std::uint16_t* level = set->Table(kLevel);
  // The ramp climbs by 7 to tell picking from averaging: entries 0 to 15 hold 3 to 108, so picking
  // the first gives 3 >> 4 = 0, while their mean of about 55 would give 3.
  for (std::uint32_t i = 0; i < set->entries; ++i) level[i] = static_cast<std::uint16_t>((i * 7 + 3) % 4096);
  std::vector<std::uint16_t> wide(4 * 256);
  GetTableW(*set, wide.data(), 8, TID_LEVEL);
  std::vector<std::uint8_t> bytes(4 * 256);
  GetTable(*set, bytes.data(), 8, TID_LEVEL);
  for (int j = 0; j < 256; ++j) {
    EXPECT_EQ(wide[j], level[16 * j] >> 4) << j;
    EXPECT_EQ(bytes[j], level[16 * j] >> 4) << j;
  }
}

TEST(GetTable, SixteenBitSetsScaleToBytes) {
  auto set = NewSet(16);
  std::vector<std::uint8_t> bytes(4 * 256);
  GetTable(*set, bytes.data(), 8, TID_LEVEL);
  // Output j takes entry 256 * j of the identity table, and 256 * j >> 8 is j again.
  for (int j = 0; j < 256; ++j) ASSERT_EQ(bytes[j], j);
  // More bits than the set: interpolated, then scaled.
  auto small = NewSet(9);
  std::vector<std::uint8_t> fine(4 * 2048);
  GetTable(*small, fine.data(), 11, TID_LEVEL);
  // Output 4 of 2048 is entry 1 of the 9-bit set; as a byte, 1 >> 1 is 0. In the same way output
  // 1024 is entry 256, which becomes 128.
  EXPECT_EQ(fine[4], 0);
  EXPECT_EQ(fine[2047], 255);
  EXPECT_EQ(fine[1024], 128);
}

TEST(GetTable, RefusedArgumentsWriteNothing) {
  auto set = NewSet(8);
  // bits, identifier
  const struct {
    // The widths 0 and 17 lie just outside the accepted range. 0x10000 has only zeros in its low
    // 16 bits, so it has to be refused whether it is read whole or cut to 16 bits.
    std::int32_t bits;
    std::uint32_t id;
  } cases[] = {{8, 0x3000}, {0, TID_LEVEL}, {17, TID_LEVEL}, {8, 0}, {8, 0x8000000}, {0x10000, TID_LEVEL}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes(4 * 256, 0xEE);
    std::vector<std::uint16_t> wide(4 * 256, 0xEEEE);
    GetTable(*set, bytes.data(), c.bits, c.id);
    GetTableW(*set, wide.data(), c.bits, c.id);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(4 * 256, 0xEE)) << c.bits << " " << c.id;
    EXPECT_EQ(wide, std::vector<std::uint16_t>(4 * 256, 0xEEEE)) << c.bits << " " << c.id;
  }
  // There is nothing to compare for a null buffer; the calls pass by returning without touching
  // it.
  GetTable(*set, nullptr, 8, TID_LEVEL);
  GetTableW(*set, nullptr, 8, TID_LEVEL);
}

// Which tables a selection reads, by the mark of each table (its index):
// the groups the makers fill read as themselves whatever the flags.
struct SelectionCase {
  std::uint32_t id;
  bool fileTable;
  std::uint32_t scanCurves, colorGrid, filmGain;  // settings flags 1674, 1678, 1682
  // The table expected at each output position. With fewer than four entries, the remaining
  // outputs must stay unwritten.
  std::vector<int> tables;
};

TEST(GetTable, SelectionsFollowTheSettingsFlags) {
  // The grey selections repeat the table at this offset in all four outputs, and several colour
  // selections use it for the fourth.
  const int kG = 1;
  // Reflective colour reads the scan curves with their flag on and identities with only the colour
  // grid flag on, but reflective grey ignores the colour grid flag and reads the combined table.
  // Negative colour and grey read the film chain while fileTable is false; once it is true they
  // turn to the scan curves if that flag is on. Negative gain needs both filmGain on and fileTable
  // false, or it reads identities.
  const SelectionCase cases[] = {
      {TID_COMBINED, false, 1, 1, 1, {kCombined, kCombined + 1, kCombined + 2, kCombined + 3}},
      {TID_LEVEL, false, 0, 0, 0, {kLevel, kLevel + 1, kLevel + 2, kLevel + 3}},
      {TID_CURVE, false, 1, 1, 1, {kCurve, kCurve + 1, kCurve + 2, kCurve + 3}},
      {TID_BALANCE, false, 1, 1, 1, {kBalance, kBalance + 1, kBalance + 2}},
      {TID_ADJUST, true, 0, 0, 0, {kAdjust, kAdjust + 1, kAdjust + 2}},
      {TID_BRIGHT_CONTRAST, false, 1, 1, 1, {kBrightContrast}},
      {TID_CHROMA, false, 1, 1, 1, {kChroma, kChroma + 1, kChroma + 2, kChroma + 3}},
      {TID_FLAVOR, true, 1, 1, 1, {kFlavor}},
      {TID_CIS, false, 1, 1, 1, {kCis}},
      {TID_DEFAULT_GAMMA, false, 1, 1, 1, {kDefaultGamma, kDefaultGamma + 1, kDefaultGamma + 2, kDefaultGamma + 3}},
      {TID_DEFAULT_CURVE, true, 0, 0, 0, {kDefaultCurve, kDefaultCurve + 1, kDefaultCurve + 2, kDefaultCurve + 3}},
      {TID_FILM_GAIN, false, 1, 1, 1, {kFilmGain, kFilmGain + 1, kFilmGain + 2}},
      {TID_FILM_LEVEL, true, 1, 1, 0, {kFilmLevel, kFilmLevel + 1, kFilmLevel + 2}},
      {TID_FILM_GAMMA, false, 0, 1, 1, {kFilmGamma, kFilmGamma + 1, kFilmGamma + 2}},
      {TID_FILM_COMBINED, true, 1, 0, 1, {kFilmCombined, kFilmCombined + 1, kFilmCombined + 2}},
      {TID_FILM_CHAIN, true, 1, 1, 1, {kFilmChain, kFilmChain + 1, kFilmChain + 2, kFilmChain + 3}},
      {TID_FADED, false, 1, 1, 1, {kIdentity, kIdentity + 1, kIdentity + 2, kIdentity + kG}},
      {TID_IDENTITY_SET, false, 0, 0, 0, {kIdentity, kIdentity + 1, kIdentity + 2, kIdentity + kG}},
      {TID_REFLECTIVE_COLOR, false, 1, 0, 0, {kScanCurves, kScanCurves + 1, kScanCurves + 2, kScanCurves + kG}},
      {TID_REFLECTIVE_COLOR, false, 0, 1, 0, {kIdentity, kIdentity + 1, kIdentity + 2, kIdentity + kG}},
      {TID_TRANSPARENCY_COLOR, false, 0, 0, 0, {kCombined, kCombined + 1, kCombined + 2, kCombined + kG}},
      {TID_REFLECTIVE_GRAY, false, 0, 1, 1, {kCombined + kG, kCombined + kG, kCombined + kG, kCombined + kG}},
      {TID_TRANSPARENCY_GRAY, false, 1, 0, 0, {kScanCurves + kG, kScanCurves + kG, kScanCurves + kG, kScanCurves + kG}},
      {TID_NEGATIVE_GAIN, false, 0, 0, 1, {kFilmGain, kFilmGain + 1, kFilmGain + 2}},
      {TID_NEGATIVE_GAIN, true, 0, 0, 1, {kIdentity, kIdentity + 1, kIdentity + 2}},
      {TID_NEGATIVE_GAIN, false, 0, 0, 0, {kIdentity, kIdentity + 1, kIdentity + 2}},
      {TID_NEGATIVE_COLOR, false, 1, 1, 1, {kFilmChain, kFilmChain + 1, kFilmChain + 2, kFilmChain + 3}},
      {TID_NEGATIVE_COLOR, true, 1, 0, 0, {kScanCurves, kScanCurves + 1, kScanCurves + 2, kScanCurves + kG}},
      {TID_NEGATIVE_COLOR, true, 0, 1, 1, {kIdentity, kIdentity + 1, kIdentity + 2, kIdentity + kG}},
      {TID_NEGATIVE_GRAY, true, 1, 0, 0, {kScanCurves + kG, kScanCurves + kG, kScanCurves + kG, kScanCurves + kG}},
      {TID_NEGATIVE_GRAY, false, 1, 0, 0, {kFilmChain + kG, kFilmChain + kG, kFilmChain + kG, kFilmChain + kG}},
  };
  auto set = NewSet(8);
  // With no salt each table holds its own index, so an output value names the table it came from.
  // This works for bytes as long as the indices compared stay below 0xEE, the unwritten mark.
  tgtest::MarkTables(*set, 0, kTableCount, 0);
  for (const auto& c : cases) {
    // The flags are written straight into the set, so no maker or file read runs and the marks
    // stay in place.
    set->fileTable = c.fileTable;
    set->current.scanCurveFlag = c.scanCurves;
    set->current.colorGridFlag = c.colorGrid;
    set->current.filmGainFlag = c.filmGain;
    std::vector<std::uint16_t> out(4 * 256 + 1, 0xEEEE);
    std::vector<std::uint8_t> bytes(4 * 256 + 1, 0xEE);
    GetTableW(*set, out.data(), 8, c.id);
    GetTable(*set, bytes.data(), 8, c.id);
    // Any entry would do, since the marked tables are flat; 100 is simply taken from each output.
    for (std::size_t t = 0; t < 4; ++t) {
      const bool read = t < c.tables.size();
      const std::uint16_t want = read ? static_cast<std::uint16_t>(c.tables[t]) : 0xEEEE;
      EXPECT_EQ(out[t * 256 + 100], want) << "id " << std::hex << c.id << " output " << t;
      EXPECT_EQ(bytes[t * 256 + 100], read ? want : 0xEE) << "id " << std::hex << c.id << " output " << t;
    }
  }
}

}  // namespace
