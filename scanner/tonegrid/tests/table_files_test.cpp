// Reading F, P and N table files: sizes, names, header bytes, parameter
// records and the kinds already read.
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/tonegrid/core/table_files.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::FileImage;
using tgtest::MemoryFiles;
using tgtest::NewSet;
using tonefilegen::Kind;

// Feeds ReadTable and ReadTableEx with table files built in memory and checks what reaches the
// set. Build fills a FileSpec, lets an optional edit change it and returns the file's bytes, which
// some tests then cut or alter. MemoryFiles serves the bytes by name and logs each request, so a
// test can see the order in which names are tried and that a kind already read is not asked for
// again. Results are read from the curve tables, the file grids, the loaded and fileTable fields
// and the parameter records.
std::vector<std::uint8_t> Build(Kind kind, int depth, void (*edit)(tonefilegen::FileSpec&) = nullptr) {
  tonefilegen::FileSpec file_shape;
  file_shape.kind = kind;
  file_shape.depth = depth;
  if (edit) edit(file_shape);
  return tonefilegen::BuildFile(file_shape);
}

TEST(TableFiles, WholeFilesReadAndShortOnesFail) {
  // For 256 entries the size is 200 bytes before the curves, 3 * 256 * 2 = 1536 for three curves,
  // and 431244 for two grids of 33 * 33 * 33 nodes with three 16-bit values. With 65536 entries
  // only the curves grow, by 65280 * 6 = 391680 bytes.
  EXPECT_EQ(TableFileBytes(256), 432980u);
  EXPECT_EQ(TableFileBytes(65536), 824660u);
  for (int depth : {8, 16}) {
    for (bool shortFile : {false, true}) {
      auto set = NewSet(depth);
      MemoryFiles files;
      // With readPositive off ReadTable does not go on to p, which this test never adds.
      auto bytes = Build(Kind::kReflective, depth, [](tonefilegen::FileSpec& s) { s.readPositive = false; });
      ASSERT_EQ(bytes.size(), TableFileBytes(1u << depth));
      // A single missing byte is enough for the file to be refused.
      if (shortFile) bytes.pop_back();
      files.Add("f", bytes);
      EXPECT_EQ(ReadTable(*set, "f", "p", files), shortFile ? 0 : 1) << depth;
      EXPECT_EQ(set->loaded, shortFile ? 0u : 1u);
      // Nothing of a refused file is kept.
      EXPECT_EQ(tgtest::IsIdentity(*set, kReflectiveCurves), shortFile) << depth;
    }
  }
}

TEST(TableFiles, ReadTableReadsThePositiveFileOnRequestAndOnce) {
  auto set = NewSet(8);
  MemoryFiles files;
  files.Add("f", Build(Kind::kReflective, 8));
  // Set beforehand to show that the failing call clears it.
  set->fileTable = 1;
  EXPECT_EQ(ReadTable(*set, "f", "p", files), 0);  // asks for p, which is missing
  EXPECT_EQ(set->fileTable, 0u);
  // The F file was complete, so its curves stay in the set although the call as a whole returned
  // 0.
  EXPECT_FALSE(tgtest::IsIdentity(*set, kReflectiveCurves));
  files.Add("p", Build(Kind::kPositive, 8, [](tonefilegen::FileSpec& s) { s.defaultLimits = true; }));
  EXPECT_EQ(ReadTable(*set, "f", "p", files), 1);
  EXPECT_FALSE(tgtest::IsIdentity(*set, kTransparencyCurves));
  const std::uint8_t positiveDefaults[] = {80, 155, 200, 255, 80, 155, 200, 255, 80, 155, 200, 255};
  EXPECT_EQ(std::memcmp(set->parameterBlock[1] + kLimitsByte, positiveDefaults, 12), 0);
  EXPECT_EQ(set->parameterSetCount, 6);
  // Both kinds are in the set by now, so the next call must succeed without asking for a file.
  files.asked.clear();
  EXPECT_EQ(ReadTable(*set, "f", "p", files), 1);
  EXPECT_TRUE(files.asked.empty());
  // With nothing left to read, even a null path gives 1.
  EXPECT_EQ(ReadTable(*set, nullptr, "p", files), 1);
}

TEST(TableFiles, NamesWithNAreTriedFirst) {
  auto set = NewSet(8);
  MemoryFiles files;
  // The files are added without the n in their names, so each kind is found only at the second
  // name tried.
  for (Kind kind : {Kind::kReflective, Kind::kPositive, Kind::kNegative})
    files.Add(tonefilegen::FileName("C:\\scan\\TX", kind, false), FileImage(kind, 8));
  // The number is a bit mask: 1 asks for F, 4 for N, and 7 for all three, which are read in the
  // order F, P, N.
  EXPECT_EQ(ReadTableEx(*set, 7, "C:\\scan\\", "TX", files), 1);
  const std::vector<std::string> asked = {"C:\\scan\\TXnF.bin", "C:\\scan\\TXF.bin", "C:\\scan\\TXnP.bin",
                                          "C:\\scan\\TXP.bin", "C:\\scan\\TXnN.bin", "C:\\scan\\TXN.bin"};
  EXPECT_EQ(files.asked, asked);
  EXPECT_EQ(set->fileTable, 1u);
  EXPECT_EQ(set->loaded, 1u);

  auto other = NewSet(8);
  MemoryFiles both;
  both.Add("TXnF.bin", FileImage(Kind::kReflective, 8, true));
  both.Add("TXF.bin", FileImage(Kind::kReflective, 8, false));
  EXPECT_EQ(ReadTableEx(*other, 8, "", "TX", both), 1);
  EXPECT_TRUE(tgtest::IsIdentity(*other, kReflectiveCurves));
  // Asks for an N file where only F files exist.
  EXPECT_EQ(ReadTableEx(*other, 4, "", "TX", both), 0);
  // An empty folder is accepted in these tests, but a null one fails the read.
  EXPECT_EQ(ReadTableEx(*other, 1, nullptr, "TX", both), 0);
}

TEST(TableFiles, NegativeFileLimitsAndRecords) {
  // record count, default limits; sets loaded, limits of R
  const struct {
    int count;
    bool defaults;
    // A record count of 0 brings in the six built-in sets, while a count of 2 leaves just the two
    // from the file.
    int sets;
    std::uint8_t limitsR[4];
  } cases[] = {{2, true, 2, {0, 200, 210, 255}}, {0, false, 6, {5, 190, 215, 255}}, {6, false, 6, {5, 190, 215, 255}}};
  for (const auto& c : cases) {
    auto set = NewSet(12);
    MemoryFiles files;
    tonefilegen::FileSpec file_shape;
    file_shape.kind = Kind::kNegative;
    file_shape.depth = 12;
    file_shape.recordCount = c.count;
    file_shape.defaultLimits = c.defaults;
    files.Add("TnN.bin", tonefilegen::BuildFile(file_shape));
    ASSERT_EQ(ReadTableEx(*set, 4, "", "T", files), 1) << c.count;
    EXPECT_EQ(std::memcmp(set->parameterBlock[2] + kLimitsByte, c.limitsR, 4), 0) << c.count;
    EXPECT_EQ(set->parameterSetCount, c.sets);
    for (int r = 0; r < c.sets; ++r) {
      float want[6];
      if (c.count > 0) {
        tonefilegen::RecordValues(Kind::kNegative, r, want);
      } else {
        // Copies six floats starting at levelGamma, which relies on the three whiteGamma values
        // following it directly in the record.
        std::memcpy(want, BuiltInParameterSets(FileKind::kNegative)[r].levelGamma, sizeof want);
      }
      EXPECT_FLOAT_EQ(set->parameterSets[r].levelGamma[0], want[0]) << r;
      EXPECT_FLOAT_EQ(set->parameterSets[r].whiteGamma[2], want[5]) << r;
    }
  }
}

TEST(TableFiles, CountIsTwoDigitsAndRecordsMustBeThere) {
  std::uint8_t block[200] = {};
  // bytes 42..45; count
  const struct {
    const char* text;
    int count;
  } counts[] = {{"0212", 2}, {" 7  ", 7}, {"99", 99}, {"-1", 0}, {"x5", 0}, {"  ", 0}};
  for (const auto& c : counts) {
    // Writes only the characters of the text, so after a two-character case bytes 44 and 45 still
    // hold the case before. They do not matter: "0212" gives 2, from its first two digits alone.
    std::memcpy(block + 42, c.text, std::strlen(c.text));
    EXPECT_EQ(RecordCount(block), c.count) << c.text;
  }
  // text of four characters; value
  const struct {
    // The first text has five characters on purpose: only "1.39" is read and the final 1 is
    // ignored.
    const char* text;
    float value;
  } reals[] = {{"1.391", 1.39f}, {"0.5 ", 0.5f}, {" 2.5", 2.5f}, {"-.25", -0.25f}, {"abc ", 0.0f}, {"1234", 1234.0f}};
  for (const auto& r : reals) EXPECT_FLOAT_EQ(ParseReal4(r.text), r.value) << r.text;

  auto set = NewSet(8);
  MemoryFiles files;
  auto bytes = Build(Kind::kNegative, 8, [](tonefilegen::FileSpec& s) { s.recordCount = 3; });
  // Takes one byte off the end of a file that announces three records. The whole file is refused,
  // so even its complete curves stay out of the set.
  bytes.resize(bytes.size() - 1);
  files.Add("TN.bin", bytes);
  EXPECT_EQ(ReadTableEx(*set, 4, "", "T", files), 0);
  EXPECT_EQ(set->fileTable, 0u);
  EXPECT_TRUE(tgtest::IsIdentity(*set, kNegativeCurves));
}

TEST(TableFiles, KindsReadBelongToEachSet) {
  MemoryFiles files;
  files.Add("TF.bin", FileImage(Kind::kReflective, 8));
  // Two sets read from one source. The first must not ask for the file twice, while the second
  // still has to read it for itself.
  auto first = NewSet(8), second = NewSet(8);
  EXPECT_EQ(ReadTableEx(*first, 1, "", "T", files), 1);
  files.asked.clear();
  EXPECT_EQ(ReadTableEx(*first, 1, "", "T", files), 1);
  EXPECT_TRUE(files.asked.empty());
  EXPECT_EQ(ReadTableEx(*second, 1, "", "T", files), 1);
  EXPECT_FALSE(tgtest::IsIdentity(*second, kReflectiveCurves));
}

TEST(TableFiles, CurvesAreHeldToTheSetsRange) {
  auto set = NewSet(8);
  MemoryFiles files;
  auto bytes = Build(Kind::kReflective, 8, [](tonefilegen::FileSpec& s) { s.readPositive = false; });
  // The R curve starts at byte 200 with two bytes per entry, low byte first, so bytes 220 and 221
  // are entry 10. Its value 0x7FFF lies far above the maximum of an 8-bit set and is held to 255.
  bytes[200 + 2 * 10] = 0xFF;  // R[10] = 0x7FFF
  bytes[200 + 2 * 10 + 1] = 0x7F;
  files.Add("f", bytes);
  ASSERT_EQ(ReadTable(*set, "f", "p", files), 1);
  EXPECT_EQ(set->Table(kReflectiveCurves)[10], 255);
  // The last value of the last node (32, 32, 32) comes out right only if the reading kept its
  // place through the curves and grids.
  EXPECT_EQ(set->fileGrids[0][1].v[3 * kGridNodes - 1],
            tonefilegen::GridValue({Kind::kReflective, 8}, 1, 32, 32, 32, 2));
}

TEST(TableFiles, FailedMemoryFailsTheRead) {
  auto set = NewSet(8);
  MemoryFiles files;
  files.Add("TF.bin", FileImage(Kind::kReflective, 8));
  // Only the first allocation fails; the second attempt on the same set runs after the counts are
  // reset and must succeed.
  mem::FailNth(mem::Kind::kHeap, 1);
  EXPECT_EQ(ReadTableEx(*set, 1, "", "T", files), 0);
  mem::ResetCounts();
  EXPECT_EQ(ReadTableEx(*set, 1, "", "T", files), 1);
}

}  // namespace
