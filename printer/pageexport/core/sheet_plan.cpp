// The walk of the layout records into sheets.
#include "printer/pageexport/core/sheet_plan.h"

#include <algorithm>

namespace pageexport {

std::vector<SheetStep> PlanSheets(const PageLayoutRecord* records, std::uint32_t count, std::uint32_t firstSpoolPage) {
  std::vector<SheetStep> steps;
  std::uint32_t i = 0, page = 0;
  while (i < count) {
    const PageLayoutRecord& r = records[i];
    SheetStep step;
    step.firstRecord = i;
    step.firstPage = page;
    step.spoolPage = firstSpoolPage + page;
    if (r.posterTiles > 1) {
      step.kind = SheetKind::kPoster;
      step.records = std::min(static_cast<std::uint32_t>(r.posterTiles), count - i);
      step.pages = 1;
      step.sheets = step.records;
    } else if (r.pagesPerSheet >= 2) {
      // A paper run ends its sheet: its last record has pages per sheet 1,
      // and the next run starts again at the first cell.
      step.kind = SheetKind::kGroup;
      const std::uint32_t n = static_cast<std::uint32_t>(r.pagesPerSheet);
      bool runEnds = false;
      while (step.records < n && i + step.records < count && !runEnds) {
        runEnds = records[i + step.records].pagesPerSheet < 2;
        ++step.records;
      }
      step.pages = step.records;
      step.sheets = 1;
    } else {
      step.kind = SheetKind::kSingle;
      step.records = 1;
      step.pages = 1;
      step.sheets = 1;
    }
    steps.push_back(step);
    i += step.records;
    page += step.pages;
  }
  return steps;
}

std::vector<std::uint32_t> SheetSpoolPages(const std::vector<SheetStep>& steps) {
  std::vector<std::uint32_t> pages;
  for (const SheetStep& step : steps) pages.insert(pages.end(), step.sheets, step.spoolPage);
  return pages;
}

}  // namespace pageexport
