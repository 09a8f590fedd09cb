// The maintenance patterns: which pattern file a PATN record plays for the
// installed cartridges, the ink dots one play adds, and the 24 bytes of a
// maintenance job.
#pragma once

#include <cstdint>

namespace langmon::pattern {

enum Number : std::uint32_t { kNozzleCheck = 1, kCleaning = 2, kAlignment = 3 };

struct Choice {
  const char* file;      // name in the driver folder, e.g. "QV28Chk.out"
  std::uint32_t dots[4];  // cyan, magenta, yellow, black; the light inks add none
};

enum class Outcome { kChosen, kNoCartridge, kOnlyPhoto, kUnknownPattern };

// Left present: any left type but 0; right black: any right type but 0, 2
// and 6.
Outcome Choose(std::uint32_t pattern, std::uint8_t leftType, std::uint8_t rightType, Choice* choice);

// The debug line of a failed choice ("CheckNozzle: No cartridge
// available\n", ...), or null.
const char* FailureLine(std::uint32_t pattern, Outcome outcome);

// The document name of a pattern's spooler job, or null.
const char* DocumentName(std::uint32_t pattern);

// A maintenance job's data: the JOB record with mode 4, then the PATN
// record with the pattern number.
constexpr std::uint32_t kJobBytes = 24;
void JobData(std::uint32_t pattern, std::uint8_t out[kJobBytes]);

}  // namespace langmon::pattern
