// The page total of a job from the spooler's count and the layout settings.
#include "printer/langmon/core/job_pages.h"

#include <limits>

namespace langmon::jobpages {
namespace {

constexpr std::uint16_t kCountsExtraPage = 0x70;
constexpr std::uint32_t kJobStatusSpooling = 0x8;
constexpr std::uint32_t kJobStatusPrinting = 0x10;

struct PerSheet {
  std::int32_t setting;
  std::uint64_t divisor;
};
// pages-per-sheet setting, pages on one sheet
constexpr PerSheet kNup[] = {{1, 1}, {2, 2}, {4, 4}, {6, 6}};

struct Tiles {
  std::int32_t setting;
  std::uint64_t sheets;
};
// poster tiles per side, sheets per page
constexpr Tiles kPoster[] = {{1, 1}, {2, 4}, {3, 9}, {4, 16}};

}  // namespace

Total TotalPages(const SpoolerCount& count, std::uint16_t model, std::uint32_t nupSkip,
                 const QUINCEDEVMODE* settings) {
  // Added in 64 bits, so two large 32-bit counts can't wrap before the limit at the end is
  // applied.
  std::uint64_t n = std::uint64_t{count.totalPages} + count.pagesPrinted;
  // The guard keeps an unknown count at 0 instead of wrapping. The extra page goes before the
  // skipped pages are added.
  if ((model & kCountsExtraPage) && n > 0) --n;
  n += nupSkip;
  Total total;
  const std::uint32_t valid = settings ? settings->dmPrivate.dmPrivateFields : 0;
  // Pages per sheet takes precedence: with both bits set the poster setting is not looked at.
  if (valid & devmode::kBitNup) {
    // Assumed unknown until a table row matches. Without a match the page count stays undivided.
    total.note = LayoutNote::kUnknownNup;
    for (const PerSheet& p : kNup) {
      if (p.setting != settings->dmPrivate.dmNup) continue;
      // Rounds up, since a partly filled sheet is still a sheet: 5 pages at 2 per sheet give (5 +
      // 1) / 2 = 3.
      n = (n + p.divisor - 1) / p.divisor;
      total.note = LayoutNote::kNone;
    }
  } else if (valid & devmode::kBitPoster) {
    total.note = LayoutNote::kUnknownPoster;
    for (const Tiles& t : kPoster) {
      if (t.setting != settings->dmPrivate.dmPoster) continue;
      // With 3 tiles per side, 2 pages become 18 sheets.
      n *= t.sheets;
      total.note = LayoutNote::kNone;
    }
  }
  const std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
  total.pages = static_cast<std::uint32_t>(n > most ? most : n);
  return total;
}

// A job that prints while it is still spooling is not final, as its count can still grow.
bool TotalIsFinal(std::uint32_t jobStatus) {
  return (jobStatus & kJobStatusSpooling) == 0 && (jobStatus & kJobStatusPrinting) != 0;
}

}  // namespace langmon::jobpages
