// Set-up of the halftone engine: modes and scales, directories and
// sub-tables, value classes, threshold and weight tables, failures, and the
// effective line count of Convert.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/testsupport/debug_capture.h"
#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/core/halftone_tables.h"
#include "printer/halftone/core/table_file.h"
#include "printer/halftone/tests/test_support.h"
#include "shared/memory.h"
#include "tools/httgen/httgen.h"

namespace {

using halftone::HalftoneEngine;
using halftone_test::EnginePtr;
using halftone_test::PlausibleImage;
using halftone_test::Start;
using halftone_test::TestImage;
namespace f = halftone::file;

// Exposes the parameter set, which the Start helper does not take. The rest is fixed: method 0,
// width 16, and media, quality and document type 0, which selects directory entry 0.
EnginePtr StartWithSet(int core, int set, int mode, const std::vector<std::uint8_t>& image = TestImage()) {
  return EnginePtr(halftone::StartPage(core, 0, 16, set, mode, image.data(), 0, 0, 0));
}

// Pins what StartPage derives from the mode and parameter set: F dots across each pixel, the
// Convert calls needed per row, and the bit scales for colour (Ec) and black (Ek). With set 0,
// mode 8 on core 2 gives 8 dots, 2 lines, Ec 6 and Ek 5; set 1 lowers the scales to 1 and 0. Mode
// 7 is absent because StartPage refuses it.
TEST(HalftoneSetup, ModeGivesDotsLinesAndScales) {
  struct Case {
    int core, set, mode;
    int F, lines, ec, ek;
  };
  // core, parameter set, mode, expected F, lines per row, Ec, Ek
  const Case cases[] = {
      {0, 0, 0, 1, 1, 8, 8}, {2, 1, 0, 1, 1, 4, 4}, {2, 0, 1, 1, 2, 8, 8}, {2, 1, 1, 1, 2, 4, 3},
      {2, 0, 2, 2, 1, 8, 8}, {2, 1, 2, 2, 1, 4, 3}, {2, 0, 3, 2, 2, 8, 7}, {2, 1, 3, 2, 2, 3, 2},
      {2, 0, 4, 4, 2, 7, 6}, {2, 1, 4, 4, 2, 2, 1}, {2, 0, 5, 1, 1, 8, 7}, {2, 1, 5, 1, 1, 3, 2},
      {2, 0, 6, 2, 1, 7, 6}, {2, 1, 6, 2, 1, 2, 1}, {2, 0, 8, 8, 2, 6, 5}, {2, 1, 8, 8, 2, 1, 0},
      {2, 0, 9, 2, 2, 8, 8}, {2, 1, 9, 2, 2, 3, 2},
      // The six-plane core scales black like colour.
      {3, 0, 4, 4, 2, 7, 7}, {3, 1, 8, 8, 2, 1, 1}, {3, 0, 3, 2, 2, 8, 8},
  };
  for (const Case& c : cases) {
    EnginePtr en = StartWithSet(c.core, c.set, c.mode);
    ASSERT_TRUE(en) << "mode " << c.mode;
    EXPECT_EQ(en->dotsPerPixel, c.F) << "mode " << c.mode << " set " << c.set;
    EXPECT_EQ(en->linesPerRow, c.lines) << "mode " << c.mode << " set " << c.set;
    EXPECT_EQ(en->ec, c.ec) << "mode " << c.mode << " set " << c.set;
    EXPECT_EQ(en->ek, c.ek) << "core " << c.core << " mode " << c.mode << " set " << c.set;
  }
}

// Each case spoils one argument and leaves the others valid, so the debug line identifies the
// check that fired. Media runs 0 to 6 and quality 0 to 8, which makes 7 and 9 the first values
// refused.
TEST(HalftoneSetup, RefusesArgumentsItCannotServe) {
  struct Case {
    int core, set, mode, width, media, quality;
    bool nullFile;
    const char* line;
  };
  // core, parameter set, mode, swath width, media, quality, null file, expected debug line
  const Case cases[] = {
      {0, 0, 7, 16, 0, 0, false, "HalftoneStartPage: Unsupported mode 7\n"},
      {0, 0, 10, 16, 0, 0, false, "HalftoneStartPage: Unsupported mode 10\n"},
      {0, 0, -1, 16, 0, 0, false, "HalftoneStartPage: Unsupported mode -1\n"},
      {0, 2, 0, 16, 0, 0, false, "HalftoneStartPage: Unsupported parameter set 2\n"},
      {2, 0, 0, 16, 7, 0, false, "HalftoneStartPage: Media 7 or quality 0 out of range\n"},
      {3, 0, 0, 16, 0, 9, false, "HalftoneStartPage: Media 0 or quality 9 out of range\n"},
      {1, 0, 0, 12, 0, 0, false, "HalftoneStartPage: Swath width 12 x 1 dots per pixel is not a multiple of 8\n"},
      {1, 0, 0, 16, 0, 0, true, "HalftoneStartPage: Table file is NULL\n"},
  };
  for (const Case& c : cases) {
    testsupport::DebugCapture capture;
    HalftoneEngine* en = halftone::StartPage(c.core, 0, static_cast<std::uint16_t>(c.width), c.set, c.mode,
                                             c.nullFile ? nullptr : TestImage().data(),
                                             static_cast<std::uint8_t>(c.media), static_cast<std::uint8_t>(c.quality), 0);
    EXPECT_EQ(en, nullptr) << c.line;
    EXPECT_TRUE(capture.Has(c.line)) << capture.Text();
    // The engine is null here when the case passes, so this also requires EndPage to accept null.
    halftone::EndPage(en);
  }
  // A core type that reads no directory does not care about media.
  EnginePtr kept(halftone::StartPage(5, 0, 16, 0, 0, TestImage().data(), 200, 200, 0));
  // Media and quality of 200 would be refused for cores 0 to 3. Core 5 looks up no directory
  // entry, so the range check must not apply to it.
  EXPECT_TRUE(kept);
}

// Shows which directory feeds each core, by comparing every amount with the value the generator
// wrote for that directory, entry and plane. Document type 1 moves cores 1 and 2 from A to D,
// while black stays in B and six planes stay in C.
TEST(HalftoneSetup, DirectoryEntryNamesTheSubTables) {
  struct Case {
    int core, docType, media, quality, mode;
    int directory;  // 0 = A .. 4 = E
  };
  // core, document type, media, quality, mode, directory the amounts must come from
  const Case cases[] = {
      {0, 0, 0, 0, 0, 1}, {0, 1, 3, 4, 8, 1},  // black: directory B, base 0x4800
      {1, 0, 2, 7, 0, 0}, {2, 0, 5, 1, 3, 0},  // colour: directory A
      {1, 1, 1, 1, 0, 3}, {2, 1, 6, 8, 4, 3},  // document type 1: directory D; 6 x 9 + 8 = 62
      {3, 0, 6, 8, 8, 2}, {3, 1, 4, 2, 0, 2},  // six planes: directory C whatever the type
      {2, 2, 0, 5, 0, 0},                      // only type 1 switches
  };
  // Sub-tables per entry in directories A to E. The assertion on planes below keeps plane j from
  // being matched against a sub-table that the entry does not have.
  const int setSize[] = {4, 1, 6, 4, 1};
  for (const Case& c : cases) {
    EnginePtr en = Start(TestImage(), c.core, 0, c.mode, 16, c.media, c.quality, c.docType);
    ASSERT_TRUE(en);
    // Nine qualities per media make entries 0 to 62. Media 3 with quality 4 is entry 31.
    const int entry = c.media * 9 + c.quality;
    const int planes = halftone::PlaneCount(c.core);
    ASSERT_LE(planes, setSize[c.directory]);
    for (int j = 0; j < planes; ++j) {
      const halftone::Plane& plane = en->planes[j];
      const int scale = plane.black ? en->ek : en->ec;
      for (int v = 0; v < 256; ++v) {
        // The file holds 16-bit amounts and the engine keeps them shifted down by 8 minus the
        // scale. Core 3 in mode 8 has Ec 6 for its colour planes, so a stored 1000 becomes 250.
        const int expected = httgen::test::SubTableValue(c.directory, entry, j, v) >> (8 - scale);
        ASSERT_EQ(plane.amount[v], expected) << "core " << c.core << " entry " << entry << " plane " << j << " v " << v;
      }
    }
  }
}

// An image whose first colour sub-table (directory A, entry 0) holds
// chosen amounts at chosen bytes.
std::vector<std::uint8_t> ImageWithAmounts(const std::vector<std::pair<int, int>>& amounts) {
  // Works on a copy, because TestImage returns an image that the other tests share.
  std::vector<std::uint8_t> image = TestImage();
  // A directory entry is a little-endian offset relative to the directory's base, so the base must
  // be added to reach the sub-table.
  const std::uint32_t first = f::kBaseLow + static_cast<std::uint32_t>(f::ReadLe32(&image[f::kDirA]));
  for (const auto& va : amounts) {
    // Amounts are big-endian and two bytes each, unlike the little-endian directory. For byte 2
    // with amount 512, offset 4 gets 2 and offset 5 gets 0.
    image[first + 2 * va.first] = static_cast<std::uint8_t>(va.second >> 8);
    image[first + 2 * va.first + 1] = static_cast<std::uint8_t>(va.second);
  }
  return image;
}

// The cases sit on both sides of each limit. Weight class 2 ends at 512 and class 1 at 2048, with
// the limit itself in the lighter class. Threshold classes change at 2048, 8192 and 32768, with
// the limit itself in the darker class. Amount 2048 thus has weight class 1 but already threshold
// class 2.
TEST(HalftoneSetup, ColourClassesFollowTheAmount) {
  struct Case {
    int v, amount, weightClass, thresholdClass;
  };
  // plane byte, its amount, expected weight class, expected threshold class
  const Case cases[] = {
      {1, 0, 2, 3},         {2, 512, 2, 3},       {3, 513, 1, 3},      {4, 2047, 1, 3},
      {5, 2048, 1, 2},      {6, 2049, 0, 2},      {7, 8191, 0, 2},     {8, 8192, 0, 1},
      {9, 32767, 0, 1},     {10, 32768, 0, 0},    {11, 65535, 0, 0},
  };
  std::vector<std::pair<int, int>> amounts;
  for (const Case& c : cases) amounts.push_back({c.v, c.amount});
  const std::vector<std::uint8_t> image = ImageWithAmounts(amounts);
  EnginePtr en = Start(image, 1, 0, 0, 16);
  ASSERT_TRUE(en);
  for (const Case& c : cases) {
    // Checked before the classes, since it proves that mode 0 keeps the amounts unshifted and the
    // limits are met exactly.
    EXPECT_EQ(en->planes[0].amount[c.v], c.amount) << "v " << c.v;
    EXPECT_EQ(en->planes[0].weightClass[c.v], c.weightClass) << "amount " << c.amount;
    EXPECT_EQ(en->planes[0].thresholdClass[c.v], c.thresholdClass) << "amount " << c.amount;
  }
}

// Black is classed by its plane byte, not by its amount, and the limits grow as Ek shrinks. At Ek
// 8 the weight limits are 2 and 16 and the threshold limits 8, 32 and 128. At Ek 5 they are 8
// times larger: 16 and 128, then 64 and 256. Byte 255 in mode 8 therefore never gets past
// threshold class 2.
TEST(HalftoneSetup, BlackClassesFollowThePlaneByte) {
  struct Case {
    int mode;  // Ek 8 at mode 0, 5 at mode 8
    int v, weightClass, thresholdClass;
  };
  // mode, plane byte, expected weight class, expected threshold class
  const Case cases[] = {
      {0, 0, 2, 3},   {0, 2, 2, 3},   {0, 3, 1, 3},   {0, 7, 1, 3},   {0, 8, 1, 2},   {0, 16, 1, 2},
      {0, 17, 0, 2},  {0, 31, 0, 2},  {0, 32, 0, 1},  {0, 127, 0, 1}, {0, 128, 0, 0}, {0, 255, 0, 0},
      {8, 16, 2, 3},  {8, 17, 1, 3},  {8, 63, 1, 3},  {8, 64, 1, 2},  {8, 128, 1, 2}, {8, 129, 0, 2},
      {8, 255, 0, 2},
  };
  for (const Case& c : cases) {
    EnginePtr en = Start(TestImage(), 0, 0, c.mode, 16);
    ASSERT_TRUE(en);
    EXPECT_EQ(en->planes[0].weightClass[c.v], c.weightClass) << "mode " << c.mode << " v " << c.v;
    EXPECT_EQ(en->planes[0].thresholdClass[c.v], c.thresholdClass) << "mode " << c.mode << " v " << c.v;
  }
  // In the four-plane core black keeps its own classes beside the colours'.
  EnginePtr four = Start(TestImage(), 2, 0, 0, 16);
  EXPECT_TRUE(four->planes[3].black);
  // Bytes 16 and 17 straddle the upper weight limit at Ek 8, so a plane classed by its amount
  // would be unlikely to match both.
  EXPECT_EQ(four->planes[3].weightClass[17], 0);
  EXPECT_EQ(four->planes[3].weightClass[16], 1);
}

// The 2048 pattern bytes become four sections of 16-bit thresholds, each scaled in its own way.
// The second and third sections hold the same values.
TEST(HalftoneSetup, ThresholdTableFromPatternBytes) {
  std::vector<std::uint8_t> image = TestImage();
  // Byte 197 has bits above both masks. Unmasked it gives 197 x 128 = 25216. Masked with 63 or 31
  // it leaves 5, giving 5 x 128 = 640 and (5 + 16) x 256 = 5376.
  image[f::kPattern + 10] = 197;
  EnginePtr en = Start(image, 0, 0, 0, 16);
  ASSERT_TRUE(en);
  const std::int16_t* t = en->thresholds;
  EXPECT_EQ(t[10], 25216);
  EXPECT_EQ(t[2048 + 10], 640);
  EXPECT_EQ(t[4096 + 10], 640);
  EXPECT_EQ(t[6144 + 10], 5376);
  for (int i = 0; i < 2048; ++i) {
    const int p = image[f::kPattern + i];
    ASSERT_EQ(t[i], p * 128) << i;
    ASSERT_EQ(t[2048 + i], (p & 63) * 128) << i;
    ASSERT_EQ(t[4096 + i], (p & 63) * 128) << i;
    ASSERT_EQ(t[6144 + i], ((p & 31) + 16) * 256) << i;
  }
  // The pad past the last row repeats that row's start.
  for (int i = 0; i < halftone::kThresholdPad; ++i) EXPECT_EQ(t[8192 + i], t[6144 + i]) << i;
  // The offsets count 16-bit elements, not bytes, and are compared as raw memory, so rowOffsets
  // must keep its element type and order.
  const std::int16_t offsets[4] = {0, 2048, 4096, 6144};
  EXPECT_EQ(0, std::memcmp(en->rowOffsets, offsets, sizeof offsets));
}

// F alone picks the block: 1 and 2 share one, while 4 and 8 each have their own. Modes 0, 2 and 9
// must therefore yield identical tables.
TEST(HalftoneSetup, WeightTableIsThreeCopiesOfTheBlockForF) {
  struct Case {
    int mode;
    std::uint32_t block;
  };
  // mode (F 1, 2, 2, 4, 8), the file's weight block it copies
  const Case cases[] = {{0, f::kWeightsF1F2}, {2, f::kWeightsF1F2}, {9, f::kWeightsF1F2}, {4, f::kWeightsF4},
                        {8, f::kWeightsF8}};
  for (const Case& c : cases) {
    EnginePtr en = Start(TestImage(), 2, 0, c.mode, 16);
    ASSERT_TRUE(en);
    for (int copy = 0; copy < 3; ++copy)
      EXPECT_EQ(0, std::memcmp(en->weights + copy * f::kWeightBlockBytes, &TestImage()[c.block], f::kWeightBlockBytes))
          << "mode " << c.mode << " copy " << copy;
    // The table is larger than three blocks, and the remainder must be zero rather than whatever
    // the allocation held.
    for (std::size_t i = 3 * f::kWeightBlockBytes; i < halftone::kWeightTableBytes; ++i)
      EXPECT_EQ(en->weights[i], 0) << "tail byte " << i;
  }
}

// These sets do not come from the table file. They depend on F and on whether the plane is black:
// in mode 4 black still has {8, 16, 0, 104} where colour has {8, 8, 0, 112}, and at F 1 and 2 the
// two agree.
TEST(HalftoneSetup, FixedWeightSetsByPlaneAndF) {
  struct Case {
    int mode, plane;  // core 2: planes 0..2 colour, 3 black
    std::uint8_t first[4], second[4];
  };
  // mode, plane of core 2, expected first and second fixed set
  const Case cases[] = {
      {0, 0, {16, 24, 8, 80}, {8, 16, 0, 104}}, {0, 3, {16, 24, 8, 80}, {8, 16, 0, 104}},
      {3, 1, {16, 24, 8, 80}, {8, 16, 0, 104}}, {4, 2, {8, 8, 0, 112}, {8, 8, 0, 112}},
      {4, 3, {8, 16, 0, 104}, {8, 16, 0, 104}}, {8, 0, {8, 8, 0, 112}, {8, 8, 0, 112}},
      {8, 3, {8, 8, 0, 112}, {0, 8, 0, 120}},
  };
  for (const Case& c : cases) {
    EnginePtr en = Start(TestImage(), 2, 0, c.mode, 16);
    ASSERT_TRUE(en);
    EXPECT_EQ(0, std::memcmp(en->planes[c.plane].fixedWeights[0], c.first, 4)) << "mode " << c.mode << " plane " << c.plane;
    EXPECT_EQ(0, std::memcmp(en->planes[c.plane].fixedWeights[1], c.second, 4)) << "mode " << c.mode << " plane " << c.plane;
    // Every set shares out exactly 128, for example 16 + 24 + 8 + 80. A new expected row has to
    // keep that sum.
    EXPECT_EQ(c.first[0] + c.first[1] + c.first[2] + c.first[3], 128);
    EXPECT_EQ(c.second[0] + c.second[1] + c.second[2] + c.second[3], 128);
  }
  // The six-plane core gives the light inks the colour sets.
  EnginePtr six = Start(TestImage(), 3, 0, 8, 16);
  // Mode 8 is used because the last weight of the second set tells the two kinds apart there: 112
  // for colour, 120 for black.
  EXPECT_EQ(six->planes[4].fixedWeights[1][3], 112);
  EXPECT_EQ(six->planes[3].fixedWeights[1][3], 120);
}

// Runs one clean start to learn how many heap allocations it makes, then repeats it with each of
// them failing in turn. A new allocation in StartPage is picked up without changing the test.
TEST(HalftoneSetup, EveryAllocationFailureGivesNullWithoutLeaks) {
  mem::FailNth(mem::Kind::kHeap, 0);
  mem::ResetCounts();
  { EnginePtr probe = Start(TestImage(), 3, 0, 8, 64); }
  // The probe has already been released here, so this has to be a count of allocations made, not
  // of blocks still held.
  const int allocations = mem::AllocCount(mem::Kind::kHeap);
  ASSERT_GT(allocations, 6);
  for (int n = 1; n <= allocations; ++n) {
    testsupport::DebugCapture capture;
    mem::FailNth(mem::Kind::kHeap, n);
    EnginePtr en = Start(TestImage(), 3, 0, 8, 64);
    // Injection is switched off before the checks, so that it cannot disturb anything they or
    // later starts allocate.
    mem::FailNth(mem::Kind::kHeap, 0);
    EXPECT_FALSE(en) << "allocation " << n;
    EXPECT_TRUE(capture.Has("HalftoneStartPage: Memory allocation fail\n")) << capture.Text();
  }
  // The same arguments must work again once nothing fails, so a failed start may leave nothing
  // behind that blocks the next one.
  EXPECT_TRUE(Start(TestImage(), 3, 0, 8, 64));
}

TEST(HalftoneConvertLines, EffectiveLineCountsCallsPerRow) {
  struct Case {
    int mode;
    std::vector<int> rows;
    std::vector<int> lines;
  };
  // mode, rows passed call by call, effective line of each call
  const Case cases[] = {
      {1, {7, 7, 7}, {14, 15, 16}},                       // two lines per row; a third call runs on
      {0, {0, 0, 1, 1, 2}, {0, 1, 1, 2, 2}},              // one line per row called twice
      {8, {3, 3, 4, 4}, {6, 7, 8, 9}},
      {4, {5, 9, 9}, {10, 18, 19}},
      {1, {40000, 40000}, {14464, 14465}},                // 16-bit arithmetic
      {0, {65535, 0}, {65535, 0}},
  };
  const std::vector<std::uint8_t> planes(16 * 4, 0);
  std::vector<std::uint8_t> out(16 * 8 * 4);
  for (const Case& c : cases) {
    // A new engine for each case, since the line depends on the previous call's row.
    EnginePtr en = Start(TestImage(), 2, 2, c.mode, 16);
    ASSERT_TRUE(en);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(halftone::Convert(en.get(), planes.data(), out.data(), static_cast<std::uint16_t>(c.rows[i]), 0, 16), 1);
      EXPECT_EQ(en->lastLine, c.lines[i]) << "mode " << c.mode << " call " << i;
    }
  }
}

// Unknown core types still give an engine, and Convert reports 1 without touching the output. The
// 0xAA fill would reveal even a write of zeros.
TEST(HalftoneConvertLines, CoreTypeWithoutPlanesConvertsNothing) {
  for (int core : {4, 9, -1}) {
    EnginePtr en(halftone::StartPage(core, 0, 16, 0, 0, TestImage().data(), 0, 0, 0));
    ASSERT_TRUE(en) << core;
    std::vector<std::uint8_t> planes(16 * 6, 200), out(64, 0xAA);
    EXPECT_EQ(halftone::Convert(en.get(), planes.data(), out.data(), 3, 0, 16), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(64, 0xAA), out) << core;
  }
}

// Refusal returns 1, the same value as a normal conversion, so a caller cannot tell them apart by
// the result. The debug line is what shows it.
TEST(HalftoneConvertLines, NullEngineOrBufferIsRefusedWithOne) {
  testsupport::DebugCapture capture;
  std::uint8_t buffer[16] = {};
  EXPECT_EQ(halftone::Convert(nullptr, buffer, buffer, 0, 0, 16), 1);
  EnginePtr en = Start(TestImage(), 0, 0, 0, 16);
  EXPECT_EQ(halftone::Convert(en.get(), nullptr, buffer, 0, 0, 16), 1);
  EXPECT_TRUE(capture.Has("HalftoneConvert: NULL engine or buffer\n")) << capture.Text();
  halftone::EndPage(nullptr);
}

// The count is limited to the pixels left after start: 10 + 100 in a swath of 16 leaves 6. A start
// at or past the end leaves 0, even where start plus count exceeds 16 bits.
TEST(HalftoneConvertLines, PixelsBeyondTheSwathAreCut) {
  // Exactly sized buffers: the sanitizer sees any access past them.
  struct Case {
    int start, count, cutCount;
  };
  // start, count asked for, count actually halftoned
  const Case cases[] = {{0, 17, 16}, {10, 100, 6}, {16, 5, 0}, {60000, 60000, 0}, {0, 65535, 16}};
  for (const Case& c : cases) {
    for (int method = 0; method < 4; ++method) {
      EnginePtr en = Start(PlausibleImage(), 3, method, 8, 16);
      // A second engine with the same settings makes the reference line. Reusing the first would
      // not do, because its state has moved on after one call.
      EnginePtr ref = Start(PlausibleImage(), 3, method, 8, 16);
      const std::vector<std::uint8_t> planes = halftone_test::RandomPlanes(4, 6, 16);
      std::vector<std::uint8_t> out(halftone::OutputBytes(*en)), expect(out.size());
      halftone::Convert(en.get(), planes.data(), out.data(), 1, static_cast<std::uint16_t>(c.start),
                        static_cast<std::uint16_t>(c.count));
      // When nothing is left, the reference call uses start 0 with count 0, so an out-of-range
      // start must give the same output as an empty request.
      halftone::Convert(ref.get(), planes.data(), expect.data(), 1, static_cast<std::uint16_t>(c.cutCount ? c.start : 0),
                        static_cast<std::uint16_t>(c.cutCount));
      EXPECT_EQ(out, expect) << "start " << c.start << " count " << c.count << " method " << method;
    }
  }
}

// Covers all 63 media and quality pairs for both document types and for core types with and
// without directories. StartPage is given no image size, so this check is where a caller can learn
// that the image is long enough.
TEST(HalftoneTableFile, CheckFindsEverySubTableInsideTheImage) {
  const std::vector<std::uint8_t>& image = PlausibleImage();
  for (int core = 0; core <= 5; ++core)
    for (int docType = 0; docType <= 1; ++docType)
      for (int media = 0; media < 7; ++media)
        for (int quality = 0; quality < 9; ++quality)
          ASSERT_TRUE(halftone::CheckTableFile(image.data(), image.size(), core, static_cast<std::uint8_t>(media),
                                               static_cast<std::uint8_t>(quality), static_cast<std::uint16_t>(docType)))
              << core << " " << media << " " << quality;
  // Cut before the last set's end: the entry that names it fails.
  const std::vector<std::uint8_t>& test = TestImage();
  // Media 6 with quality 8 is entry 62, the last one. For core 4 its set ends exactly at the end
  // of the image, so losing a single byte must fail.
  EXPECT_TRUE(halftone::CheckTableFile(test.data(), test.size(), 4, 6, 8, 0));
  EXPECT_FALSE(halftone::CheckTableFile(test.data(), test.size() - 1, 4, 6, 8, 0));
  EXPECT_FALSE(halftone::CheckTableFile(test.data(), f::kHeaderBytes - 1, 5, 0, 0, 0));
  // Core 5 names no sub-table, so the header alone is enough, and one byte less is refused.
  EXPECT_TRUE(halftone::CheckTableFile(test.data(), f::kHeaderBytes, 5, 0, 0, 0));
  EXPECT_FALSE(halftone::CheckTableFile(test.data(), test.size(), 0, 7, 0, 0));
  std::vector<std::uint8_t> negative = test;
  negative[f::kDirB] = 0x00;
  // Entries are little-endian, so byte 3 holds the sign bit. Setting it makes the offset negative,
  // and the check must refuse it instead of wrapping round to an address that looks valid.
  negative[f::kDirB + 3] = 0x80;  // entry 0 of directory B far below its base
  EXPECT_FALSE(halftone::CheckTableFile(negative.data(), negative.size(), 0, 0, 0, 0));
  EXPECT_FALSE(halftone::CheckTableFile(nullptr, 0, 0, 0, 0, 0));
}

// Checks the generated image that the density and library tests run on. A generator change that
// breaks these properties shows up here before it appears as odd dot counts there.
TEST(HalftoneTableFile, GeneratedPlausibleContentsAreSound) {
  const std::vector<std::uint8_t>& image = PlausibleImage();
  for (std::uint32_t block : {f::kWeightsF1F2, f::kWeightsF4, f::kWeightsF8})
    for (std::uint32_t n = 0; n < f::kWeightSets; ++n) {
      const std::uint8_t* w = &image[block + 4 * n];
      ASSERT_EQ(w[0] + w[1] + w[2] + w[3], 128) << "block " << block << " set " << n;
    }
  for (std::uint32_t m : {f::kMatrix1, f::kMatrix2}) {
    // Counts each byte value. All 256 counts being 1 means that the matrix holds every value from
    // 0 to 255 exactly once.
    std::vector<int> seen(256, 0);
    for (int i = 0; i < 256; ++i) ++seen[image[m + i]];
    EXPECT_EQ(seen, std::vector<int>(256, 1)) << "matrix at " << m << " is not a permutation";
  }
  // Every used sub-table: no ink for 0, never less ink for more.
  const std::uint32_t dirs[] = {f::kDirA, f::kDirB, f::kDirC, f::kDirD, f::kDirE};
  // Parallel to dirs and sets: B and E are relative to the high base, the others to the low one.
  // The three arrays must keep the same order.
  const std::uint32_t bases[] = {f::kBaseLow, f::kBaseHigh, f::kBaseLow, f::kBaseLow, f::kBaseHigh};
  const int sets[] = {4, 1, 6, 4, 1};
  for (int d = 0; d < 5; ++d)
    for (std::uint32_t entry = 0; entry < f::kUsedEntries; ++entry)
      for (int s = 0; s < sets[d]; ++s) {
        const std::uint32_t at = bases[d] + static_cast<std::uint32_t>(f::ReadLe32(&image[dirs[d] + 4 * entry])) +
                                 f::kSubTableBytes * static_cast<std::uint32_t>(s);
        // Fatal on purpose, because the reads below would run past the image if the sub-table did
        // not fit.
        ASSERT_LE(at + f::kSubTableBytes, image.size());
        // No amount at byte 0 goes with the density test's demand for no dots at level 0.
        EXPECT_EQ(f::ReadBe16(&image[at]), 0) << d << " " << entry << " " << s;
        // Starts at 1 because each amount is compared with the one before it. Equal neighbours are
        // allowed, so flat stretches pass.
        for (int v = 1; v < 256; ++v)
          ASSERT_GE(f::ReadBe16(&image[at + 2 * v]), f::ReadBe16(&image[at + 2 * v - 2])) << d << " " << entry << " " << s;
      }
}

}  // namespace
