// A page's ink dots: taken from rasterpack's counters by the number of
// colour planes, added to the running totals (saturating, then capped by
// the cartridges) and to the dots since the last maintenance; and the name
// of a page's copy file.
#pragma once

#include <cstdint>
#include <string>

#include "printer/devlib/core/device_values.h"

namespace langmon::dots {

// The page's six counts from rasterpack's counters: 1 plane black; 3 cyan,
// magenta, yellow; 4 those and black; 6 all in order. Other plane counts
// leave `page` as it is.
void CollectPageDotCounts(const std::uint32_t swathDots[6], int planes, values::DotCounts page);

// totals += page for each ink, held at the largest value, then capped.
void AddToTotals(values::DotCounts totals, const values::DotCounts page, std::uint8_t leftType,
                 std::uint8_t rightType);

// The dots since maintenance after a page: 0 when a maintenance command
// passed on the page, else the sum so far plus the page's (held at the
// largest value).
std::uint32_t DotsSinceMaintenance(std::uint32_t sofar, const values::DotCounts page, bool maintenanceSeen);

// Replays after this many dots since maintenance first spit the nozzles.
constexpr std::uint32_t kReplaySpitDots = 20000000;

// "0007.tmp": the page number's last four decimal digits.
std::string PageCopyName(std::uint32_t page);

}  // namespace langmon::dots
