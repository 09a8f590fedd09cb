// The maintenance patterns' table: files and dots by cartridge combination.
#include "printer/devlib/core/pattern_table.h"

#include "shared/tag_stream.h"

namespace langmon::pattern {
namespace {

// Turns a pattern number and the two cartridge types into the file to play and the dots it adds,
// and builds the job that requests a pattern. Choose reduces the types to one of these
// combinations, whose values are the column indexes of kTable, so their order must match the
// columns. Patterns count from 1 and rows from 0, hence the range check before each table lookup.
enum Combination { kLeftOnly, kLeftPhoto, kLeftBlack, kBlackOnly, kCombinations };

// pattern (rows 1..3) x combination: file, cyan, magenta, yellow, black
constexpr Choice kTable[3][kCombinations] = {
    {{"QV28Ckc.out", {744000, 743000, 743000, 0}},
     {"QV28Ch6.out", {0, 0, 0, 0}},
     {"QV28Chk.out", {552000, 552000, 552000, 948000}},
     {"QV28Ckk.out", {0, 0, 0, 943000}}},
    {{"QV28Clc.out", {3446000, 3446000, 3446000, 0}},
     {"QV28Cl6.out", {0, 0, 0, 0}},
     {"QV28Cln.out", {4166000, 4166000, 4166000, 9156600}},
     {"QV28Clk.out", {0, 0, 0, 5856600}}},
    {{"QV28Alc.out", {630000, 624000, 624000, 0}},
     {"QV28Al6.out", {0, 0, 0, 0}},
     {"QV28Aln.out", {780000, 765000, 765000, 1968000}},
     {"QV28Alk.out", {0, 0, 0, 940000}}},
};

// pattern (rows 1..3): no cartridge, only a photo cartridge
constexpr const char* kFailureLines[3][2] = {
    {"CheckNozzle: No cartridge available\n", "CheckNozzle: Only photo cartridge available\n"},
    {"CleanNozzle: No cartridge available\n", "CleanNozzle: Only photo cartridge available\n"},
    {"DoAlignment: No cartridge available\n", "DoAlignment: Only photo cartridge available\n"},
};

constexpr const char* kDocumentNames[3] = {"Print Test Pattern", "Clean Nozzles", "Alignment"};

// Type 0, no cartridge, is not a photo type either, so callers test for it separately.
bool IsPhoto(std::uint8_t type) { return type == 2 || type == 6; }

// Writes the low byte first whatever the host's byte order: 0x104 becomes 04 01 00 00.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

// `*choice` is written only for kChosen. Pattern 1 with left type 1 and right type 3 selects
// kLeftBlack and "QV28Chk.out"; with left 0 and right 6 the result is kOnlyPhoto.
Outcome Choose(std::uint32_t pattern, std::uint8_t leftType, std::uint8_t rightType, Choice* choice) {
  if (pattern < kNozzleCheck || pattern > kAlignment) return Outcome::kUnknownPattern;
  const bool black = rightType != 0 && !IsPhoto(rightType);
  Combination c;
  if (leftType != 0) c = rightType == 0 ? kLeftOnly : black ? kLeftBlack : kLeftPhoto;
  else if (black) c = kBlackOnly;
  else return rightType == 0 ? Outcome::kNoCartridge : Outcome::kOnlyPhoto;
  *choice = kTable[pattern - 1][c];
  return Outcome::kChosen;
}

// Null for an unknown pattern and for outcomes other than the two cartridge failures.
const char* FailureLine(std::uint32_t pattern, Outcome outcome) {
  if (pattern < kNozzleCheck || pattern > kAlignment) return nullptr;
  if (outcome == Outcome::kNoCartridge) return kFailureLines[pattern - 1][0];
  if (outcome == Outcome::kOnlyPhoto) return kFailureLines[pattern - 1][1];
  return nullptr;
}

const char* DocumentName(std::uint32_t pattern) {
  return pattern >= kNozzleCheck && pattern <= kAlignment ? kDocumentNames[pattern - 1] : nullptr;
}

// Lays down two 12-byte records, each a tag, a 4 and a 4-byte value, which fill kJobBytes exactly.
// The pattern number is written as given, without a range check.
void JobData(std::uint32_t pattern, std::uint8_t out[kJobBytes]) {
  PutU32(out, tagstream::TAG_JOB);
  PutU32(out + 4, 4);
  PutU32(out + 8, tagstream::kJobModePattern);
  PutU32(out + 12, tagstream::TAG_PATN);
  PutU32(out + 16, 4);
  PutU32(out + 20, pattern);
}

}  // namespace langmon::pattern
