// The page total a job shows: the spooler's count turned into sheets by the
// job's pages-per-sheet or poster setting.
#pragma once

#include <cstdint>

#include "shared/quince_devmode.h"

namespace langmon::jobpages {

// What the spooler reports of the job (JOB_INFO_1).
struct SpoolerCount {
  std::uint32_t totalPages = 0;
  std::uint32_t pagesPrinted = 0;
};

enum class LayoutNote { kNone, kUnknownNup, kUnknownPoster };

struct Total {
  std::uint32_t pages = 0;  // 0: not known, nothing to store
  LayoutNote note = LayoutNote::kNone;
};

// `model` is the device record's model word (devices with any of 0x70 count
// one page fewer); `nupSkip` the pages added for layout changes inside the
// document; `settings` may be null (no layout). A product too large for 32
// bits (only a forged count) is held at the largest value.
Total TotalPages(const SpoolerCount& count, std::uint16_t model, std::uint32_t nupSkip,
                 const QUINCEDEVMODE* settings);

// The total becomes final once the spooler has all pages and prints them.
bool TotalIsFinal(std::uint32_t jobStatus);

}  // namespace langmon::jobpages
