// Which layout records make which sheet: the walk the composition follows,
// also for the caller that prints the sheets. Each sheet is recorded against
// the device of its first page, and prints with that page's settings.
#pragma once

#include <cstdint>
#include <vector>

#include "shared/page_layout_record.h"

namespace pageexport {

enum class SheetKind {
  kPoster,  // one sheet per tile of one page
  kGroup,   // pages per sheet: up to n pages on one sheet, ended by a paper run
  kSingle,  // one page on one sheet
};

// One step of the walk: `records` records from `firstRecord` on, of the
// document pages from `firstPage` (from 0) on, laid out on `sheets` sheets
// recorded against the device of spool page `spoolPage`.
struct SheetStep {
  SheetKind kind = SheetKind::kSingle;
  std::uint32_t firstRecord = 0;
  std::uint32_t records = 0;
  std::uint32_t firstPage = 0;
  std::uint32_t pages = 0;
  std::uint32_t spoolPage = 0;
  std::uint32_t sheets = 0;
};

// The spool page of document page 1: the background page, when there is
// one, lies before it.
inline std::uint32_t FirstSpoolPage(std::int32_t background) { return background != 0 ? 3 : 2; }

std::vector<SheetStep> PlanSheets(const PageLayoutRecord* records, std::uint32_t count, std::uint32_t firstSpoolPage);

// The spool page whose device and settings each sheet has, in sheet order.
std::vector<std::uint32_t> SheetSpoolPages(const std::vector<SheetStep>& steps);

}  // namespace pageexport
