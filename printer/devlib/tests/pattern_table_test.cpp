// The maintenance patterns' choice by cartridges, its failure lines and the
// maintenance job's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "printer/devlib/core/pattern_table.h"

namespace {

using namespace langmon::pattern;

// The rows show how the two slots combine. Left types 3 and 5 give colour dots; right types 1 and
// 4 add black, while 2 and 6 select the photo file, whose dot counts are all zero. A 0 means an
// empty slot.
TEST(PatternTable, ChoosesFileAndDotsByCartridges) {
  struct Case {
    std::uint32_t pattern;
    std::uint8_t left, right;
    const char* file;
    std::uint32_t dots[4];
  } cases[] = {
      // pattern, left, right -> file, cyan, magenta, yellow, black
      {1, 3, 1, "QV28Chk.out", {552000, 552000, 552000, 948000}},
      {1, 5, 0, "QV28Ckc.out", {744000, 743000, 743000, 0}},
      {1, 5, 6, "QV28Ch6.out", {0, 0, 0, 0}},
      {1, 0, 4, "QV28Ckk.out", {0, 0, 0, 943000}},
      {2, 0, 1, "QV28Clk.out", {0, 0, 0, 5856600}},
      {2, 3, 4, "QV28Cln.out", {4166000, 4166000, 4166000, 9156600}},
      {2, 5, 2, "QV28Cl6.out", {0, 0, 0, 0}},
      {2, 3, 0, "QV28Clc.out", {3446000, 3446000, 3446000, 0}},
      {3, 5, 0, "QV28Alc.out", {630000, 624000, 624000, 0}},
      {3, 3, 2, "QV28Al6.out", {0, 0, 0, 0}},
      {3, 5, 1, "QV28Aln.out", {780000, 765000, 765000, 1968000}},
      {3, 0, 4, "QV28Alk.out", {0, 0, 0, 940000}},
      // Faulty cartridges (10) count as present, and as black on the right.
      {1, 10, 10, "QV28Chk.out", {552000, 552000, 552000, 948000}},
      {2, 0, 10, "QV28Clk.out", {0, 0, 0, 5856600}},
  };
  // The rows with type 10 repeat the results of healthy cartridges: {1, 10, 10} must give the same
  // file and dots as {1, 3, 1}, and {2, 0, 10} the same as {2, 0, 1}.
  for (const Case& c : cases) {
    Choice choice = {};
    ASSERT_EQ(Choose(c.pattern, c.left, c.right, &choice), Outcome::kChosen) << c.file;
    EXPECT_STREQ(choice.file, c.file) << int(c.left) << " " << int(c.right);
    EXPECT_EQ(0, std::memcmp(choice.dots, c.dots, sizeof c.dots)) << c.file;
  }
}

// With the left slot empty, the right one alone decides the outcome: 0 gives kNoCartridge, 2 or 6
// gives kOnlyPhoto. The pattern number then picks the name that starts the failure line.
TEST(PatternTable, MissingCartridgesFailWithTheirLine) {
  struct Case {
    std::uint32_t pattern;
    std::uint8_t right;
    Outcome outcome;
    const char* line;
  } cases[] = {
      // pattern, right type (left none) -> outcome, line
      {1, 0, Outcome::kNoCartridge, "CheckNozzle: No cartridge available\n"},
      {1, 6, Outcome::kOnlyPhoto, "CheckNozzle: Only photo cartridge available\n"},
      {2, 0, Outcome::kNoCartridge, "CleanNozzle: No cartridge available\n"},
      {2, 2, Outcome::kOnlyPhoto, "CleanNozzle: Only photo cartridge available\n"},
      {3, 0, Outcome::kNoCartridge, "DoAlignment: No cartridge available\n"},
      {3, 6, Outcome::kOnlyPhoto, "DoAlignment: Only photo cartridge available\n"},
  };
  for (const Case& c : cases) {
    Choice choice = {};
    const Outcome o = Choose(c.pattern, 0, c.right, &choice);
    EXPECT_EQ(o, c.outcome) << c.line;
    EXPECT_STREQ(FailureLine(c.pattern, o), c.line);
  }
  Choice choice = {};
  // 0 and 4 lie just outside the valid patterns 1 to 3. Cartridges 5 and 1 are a usable pair, as
  // in the row {3, 5, 1}, so only the pattern number can cause the failure.
  for (std::uint32_t p : {0u, 4u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Choose(p, 5, 1, &choice), Outcome::kUnknownPattern) << p;
    EXPECT_EQ(FailureLine(p, Outcome::kNoCartridge), nullptr);
    EXPECT_EQ(DocumentName(p), nullptr);
  }
}

TEST(PatternTable, JobDataAndDocumentNames) {
  const char* names[] = {"Print Test Pattern", "Clean Nozzles", "Alignment"};
  for (std::uint8_t n = 1; n <= 3; ++n) {
    // Only the byte at index 20 depends on the pattern; the other 23 must be identical for all
    // three jobs.
    const std::uint8_t want[kJobBytes] = {0x4A, 0x4F, 0x42, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
                                          0x50, 0x41, 0x54, 0x4E, 0x04, 0x00, 0x00, 0x00, n,    0x00, 0x00, 0x00};
    std::uint8_t got[kJobBytes] = {};
    JobData(n, got);
    EXPECT_EQ(0, std::memcmp(got, want, kJobBytes)) << int(n);
    // Patterns count from 1 and the array from 0, so pattern 3 is checked against names[2].
    EXPECT_STREQ(DocumentName(n), names[n - 1]);
  }
}

}  // namespace
