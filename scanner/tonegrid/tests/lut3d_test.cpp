// The 3-D colour lookup: working grid, scan curves, the 8-bit kernel against
// the plain trilinear formula, and the conversions by source type.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "scanner/tonegrid/core/lut3d.h"
#include "scanner/tonegrid/core/trilinear.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::NewSet;

// Every 8-bit value on each channel: pixel i is (i, 255 - i, (7 i) mod 256).
std::vector<std::uint8_t> Ramp(int width) {
  std::vector<std::uint8_t> px(3 * static_cast<std::size_t>(width));
  for (int i = 0; i < width; ++i) {
    px[3 * i] = static_cast<std::uint8_t>(i);
    px[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    px[3 * i + 2] = static_cast<std::uint8_t>(7 * i);
  }
  return px;
}

TEST(Lut3d, NothingBeforeATableFileIsRead) {
  auto set = NewSet(8);
  auto px = Ramp(256);
  const auto before = px;
  EXPECT_EQ(LUT3DConvertImage(*set, px.data(), 768, 256, 1, 0), 0);
  EXPECT_EQ(px, before);
  std::vector<std::uint16_t> wide(3, 100);
  EXPECT_EQ(LUT3DConvertImageW(*set, wide.data(), 6, 1, 1, 0), 0);
  EXPECT_EQ(wide[0], 100);
}

TEST(Lut3d, IdentityGridLosesOneLevelAtTheTop) {
  auto set = NewSet(8);
  tgtest::LoadFiles(*set, true);
  set->current.deviceTables = 1;
  PrepareWorkGrid(*set);
  auto px = Ramp(256);
  EXPECT_EQ(LUT3DConvertImage(*set, px.data(), 768, 256, 1, 0), 1);
  const auto ramp = Ramp(256);
  for (int i = 0; i < 768; ++i) {
    const int v = ramp[i];
    ASSERT_EQ(px[i], v <= 248 ? v : v - 1) << "byte " << i;
  }
}

// The packed kernel gives what three plain interpolations give.
TEST(Lut3d, PackedKernelMatchesThePlainFormula) {
  auto set = NewSet(8);
  tgtest::LoadFiles(*set, false);
  set->current.gridVariant = 2;
  std::mt19937 rng(7);
  PrepareWorkGrid(*set);
  Axis8 axes[3];
  const std::uint32_t strides[3] = {1089, 33, 1};
  for (int k = 0; k < 3; ++k) BuildAxis8(nullptr, strides[k], &axes[k]);
  std::vector<std::uint8_t> row(3 * 4096);
  for (auto& b : row) b = static_cast<std::uint8_t>(rng());
  row[0] = row[1] = row[2] = 255;
  const auto in = row;
  ConvertRow8(set->packedGrid, axes, row.data(), 4096, 0);
  for (int x = 0; x < 4096; ++x) {
    const std::uint32_t v[3] = {in[3 * x], in[3 * x + 1], in[3 * x + 2]};
    std::uint32_t out[3];
    TrilinearPixel(set->workGrid.v, 8, v, out);
    for (int c = 0; c < 3; ++c) ASSERT_EQ(row[3 * x + c], out[c] >> 8) << "pixel " << x << " channel " << c;
  }
}

TEST(Lut3d, WorkingGridFoldsTheCombinedTables) {
  auto set = NewSet(12);
  tgtest::LoadFiles(*set, false);
  std::uint16_t* g = set->Table(kCombined + 1);
  for (std::uint32_t i = 0; i <= set->max; ++i) g[i] = static_cast<std::uint16_t>(set->max - i);
  PrepareWorkGrid(*set);
  for (int n : {0, 1234, kGridNodes - 1}) {
    EXPECT_EQ(set->workGrid.v[3 * n], set->fileGrids[0][0].v[3 * n] >> 4 << 4) << n;
    EXPECT_EQ(set->workGrid.v[3 * n + 1], (set->max - (set->fileGrids[0][0].v[3 * n + 1] >> 4)) << 4) << n;
  }
  set->current.gridVariant = 2;
  set->current.sourceType = 2;
  InitTable(*set, TID_COMBINED);
  PrepareWorkGrid(*set);
  EXPECT_EQ(set->workGrid.v[5000], set->fileGrids[1][1].v[5000] >> 4 << 4);
  // Negative film without a negative-film file read: nothing is prepared.
  const std::uint16_t before = set->workGrid.v[5000];
  set->current.sourceType = 4;
  set->fileTable = 0;
  set->fileGrids[2][1].v[5000] = 0;
  PrepareWorkGrid(*set);
  EXPECT_EQ(set->workGrid.v[5000], before);
}

TEST(Lut3d, ScanCurvesCopyOrRunTheRamp) {
  auto set = NewSet(8);
  tgtest::LoadFiles(*set, false);
  PrepareScanCurves(*set);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(tgtest::TableCopy(*set, kScanCurves + c), tgtest::TableCopy(*set, kReflectiveCurves + c)) << c;
  // Source type 8 is reflective too.
  set->current.sourceType = 8;
  FillIdentity(set->Table(kScanCurves), set->entries);
  PrepareScanCurves(*set);
  EXPECT_EQ(tgtest::TableCopy(*set, kScanCurves), tgtest::TableCopy(*set, kReflectiveCurves));
  // One channel without the grid: each curve reads the R file curve, then
  // the combined channel table and master.
  set->current.channelMode = 1;
  set->current.colorGridFlag = 0;
  set->current.sourceType = 2;
  std::uint16_t* master = set->Table(kCombined + kMaster);
  for (int i = 0; i < 256; ++i) master[i] = static_cast<std::uint16_t>(255 - i);
  PrepareScanCurves(*set);
  const std::uint16_t* fileR = set->Table(kTransparencyCurves);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(set->Table(kScanCurves + c)[77], 255 - fileR[77]) << c;
  // With the grid, the ramp goes through it.
  set->current.colorGridFlag = 1;
  PrepareWorkGrid(*set);
  PrepareScanCurves(*set);
  const std::uint32_t in[3] = {set->Table(kTransparencyCurves)[90], set->Table(kTransparencyCurves + 1)[90],
                               set->Table(kTransparencyCurves + 2)[90]};
  std::uint32_t out[3];
  TrilinearPixel(set->workGrid.v, 8, in, out);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(set->Table(kScanCurves + c)[90], out[c] >> 8) << c;
}

TEST(Lut3d, ByteOrderOneChannelAndInvert) {
  auto set = NewSet(8);
  tgtest::LoadFiles(*set, false);
  PrepareWorkGrid(*set);
  PrepareScanCurves(*set);
  auto rgb = Ramp(256);
  std::vector<std::uint8_t> bgr(rgb.size());
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    bgr[i] = rgb[i + 2];
    bgr[i + 1] = rgb[i + 1];
    bgr[i + 2] = rgb[i];
  }
  LUT3DConvertImage(*set, rgb.data(), 768, 256, 1, 0);
  LUT3DConvertImage(*set, bgr.data(), 768, 256, 1, 1);
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    ASSERT_EQ(bgr[i], rgb[i + 2]) << i;
    ASSERT_EQ(bgr[i + 2], rgb[i]) << i;
  }
  auto again = Ramp(256);
  set->current.invert = 1;
  LUT3DConvertImage(*set, again.data(), 768, 256, 1, 0);
  for (std::size_t i = 0; i < rgb.size(); ++i) ASSERT_EQ(again[i], 255 - rgb[i]) << i;

  set->current.invert = 0;
  set->current.channelMode = 1;
  auto gray = Ramp(256);
  LUT3DConvertImage(*set, gray.data(), 768, 256, 1, 0);
  const std::uint16_t* g = set->Table(kScanCurves + 1);
  const auto ramp = Ramp(256);
  for (int x = 0; x < 256; ++x) {
    const std::uint8_t want = static_cast<std::uint8_t>(g[ramp[3 * x + 1]]);
    ASSERT_EQ(gray[3 * x], want) << x;
    ASSERT_EQ(gray[3 * x + 1], want) << x;
    ASSERT_EQ(gray[3 * x + 2], want) << x;
  }
}

TEST(Lut3d, NegativeFilmWithoutFileTablesUsesTheFilmChain) {
  auto set = NewSet(8);
  tgtest::LoadFiles(*set, false);
  set->fileTable = 0;
  set->current.sourceType = 4;
  std::uint16_t* red = set->Table(kFilmChain);
  for (int i = 0; i < 256; ++i) red[i] = static_cast<std::uint16_t>(i / 2);
  auto px = Ramp(256);
  LUT3DConvertImage(*set, px.data(), 768, 256, 1, 0);
  const auto ramp = Ramp(256);
  for (int x = 0; x < 256; ++x) {
    ASSERT_EQ(px[3 * x], ramp[3 * x] / 2) << x;
    ASSERT_EQ(px[3 * x + 1], ramp[3 * x + 1]) << x;
  }
  set->current.deviceTables = 1;
  auto untouched = Ramp(256);
  LUT3DConvertImage(*set, untouched.data(), 768, 256, 1, 0);
  EXPECT_EQ(untouched, ramp);

  // With a negative-film file read: the negative read selection (the scan
  // curves under flag 1674, else identity), never inverted; one channel
  // takes the converted middle byte.
  set->current.deviceTables = 0;
  set->current.invert = 1;
  set->fileTable = 1;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) set->Table(kScanCurves + c)[i] = static_cast<std::uint16_t>(255 - i / (c + 1));
  for (int order : {0, 1}) {
    auto film = Ramp(256);
    LUT3DConvertImage(*set, film.data(), 768, 256, 1, order);
    for (int x = 0; x < 256; ++x) {
      const int red = 3 * x + (order == 1 ? 2 : 0), blue = 3 * x + (order == 1 ? 0 : 2);
      ASSERT_EQ(film[red], 255 - ramp[red]) << order << " " << x;
      ASSERT_EQ(film[3 * x + 1], 255 - ramp[3 * x + 1] / 2) << order << " " << x;
      ASSERT_EQ(film[blue], 255 - ramp[blue] / 3) << order << " " << x;
    }
  }
  set->current.channelMode = 1;
  auto gray = Ramp(256);
  LUT3DConvertImage(*set, gray.data(), 768, 256, 1, 0);
  for (int x = 0; x < 256; ++x)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(gray[3 * x + k], 255 - ramp[3 * x + 1] / 2) << x;
  set->current.scanCurveFlag = 0;
  set->current.channelMode = 2;
  auto identity = Ramp(256);
  LUT3DConvertImage(*set, identity.data(), 768, 256, 1, 0);
  EXPECT_EQ(identity, ramp);
}

// 16-bit negative film: samples move to the 16-bit scale; without a
// negative-film file one channel spreads its middle sample and the invert
// flag (device tables off) inverts every byte.
TEST(Lut3d, SixteenBitNegativeFilm) {
  // depth, file read, channel mode, invert, device tables, a row in, the row out
  const struct {
    int depth;
    bool file;
    std::uint16_t channelMode;
    std::uint32_t invert, deviceTables;
    std::vector<std::uint16_t> in, out;
  } cases[] = {
      {12, true, 2, 1, 0, {0x001, 0x123, 0xFFF, 0x456}, {0x0010, 0x1230, 0xFFF0, 0x456}},
      // One sample a pixel, each shifted once; the sample past the width stays.
      {12, true, 1, 0, 0, {0x001, 0x123, 0xFFF, 0x456}, {0x0010, 0x1230, 0xFFF0, 0x456}},
      {16, true, 2, 1, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {12, false, 2, 0, 0, {0x001, 0x123, 0xFFF, 0x456}, {0x0010, 0x1230, 0xFFF0, 0x456}},
      {12, false, 2, 1, 0, {0x001, 0x123, 0xFFF, 0x456}, {0xFFEF, 0xEDCF, 0x000F, 0x456}},
      {12, false, 2, 1, 1, {0x001, 0x123, 0xFFF, 0x456}, {0x0010, 0x1230, 0xFFF0, 0x456}},
      {12, false, 1, 0, 0, {0x001, 0x123, 0xFFF, 0x456}, {0x1230, 0x1230, 0x1230, 0x456}},
      {10, false, 1, 1, 0, {0x001, 0x123, 0x3FF, 0x456}, {0xB73F, 0xB73F, 0xB73F, 0x456}},
  };
  for (const auto& c : cases) {
    auto set = NewSet(c.depth);
    set->loaded = 1;  // no grid is read on this path
    set->current.sourceType = 4;
    set->fileTable = c.file ? 1 : 0;
    set->current.channelMode = c.channelMode;
    set->current.invert = c.invert;
    set->current.deviceTables = c.deviceTables;
    // One pixel of three samples, or with a file's one channel three
    // pixels of one sample; a fourth sample past the row.
    const std::int32_t width = c.file && c.channelMode != 2 ? 3 : 1;
    std::vector<std::uint16_t> row = c.in;
    EXPECT_EQ(LUT3DConvertImageW(*set, row.data(), 6, width, 1, 0), 1);
    EXPECT_EQ(row, c.out) << "depth " << c.depth << " file " << c.file << " mode " << c.channelMode << " invert "
                          << c.invert << " device " << c.deviceTables;
  }
}

TEST(Lut3d, SixteenBitSamplesAboveMaxAreHeld) {
  auto set = NewSet(12);
  tgtest::LoadFiles(*set, true);
  PrepareWorkGrid(*set);
  // depth 12: node spacing 128; samples past 4095 would index past node 32.
  std::vector<std::uint16_t> px = {4095, 65535, 2048, 0, 128, 4095};
  EXPECT_EQ(LUT3DConvertImageW(*set, px.data(), 12, 2, 1, 0), 1);
  EXPECT_EQ(px[0], px[1]);
  EXPECT_EQ(px[2], 2048u << 4);
  EXPECT_EQ(px[3], 0);
  EXPECT_EQ(px[4], 128u << 4);
  // Colour without the grid and one channel: samples move to the 16-bit scale.
  set->current.colorGridFlag = 0;
  std::vector<std::uint16_t> plain = {1, 2, 3};
  LUT3DConvertImageW(*set, plain.data(), 6, 1, 1, 0);
  EXPECT_EQ(plain, (std::vector<std::uint16_t>{16, 32, 48}));
  set->current.channelMode = 1;
  std::vector<std::uint16_t> gray = {1, 2, 3, 9};
  LUT3DConvertImageW(*set, gray.data(), 6, 3, 1, 0);
  EXPECT_EQ(gray, (std::vector<std::uint16_t>{16, 32, 48, 9}));
}

}  // namespace
