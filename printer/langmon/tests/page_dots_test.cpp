// Page dot counts by plane count, the running totals (saturating, capped by
// cartridge type) and page copy names.
#include <gtest/gtest.h>

#include <cstring>

#include "printer/langmon/core/page_dots.h"

namespace {

using namespace langmon;
using values::DotCounts;

TEST(PageDots, PlanesMapToInks) {
  const std::uint32_t swath[6] = {11, 22, 33, 44, 55, 66};
  struct Case {
    int planes;
    DotCounts want;
  } cases[] = {
      {1, {0, 0, 0, 11, 0, 0}},
      {3, {11, 22, 33, 0, 0, 0}},
      {4, {11, 22, 33, 44, 0, 0}},
      {6, {11, 22, 33, 44, 55, 66}},
      {2, {9, 9, 9, 9, 9, 9}},  // unchanged
  };
  for (const Case& c : cases) {
    // Filled with 9s, so the unused inks must be cleared to 0 for 1, 3 and 4 planes, while a plane
    // count of 2 must leave every 9 in place. A single plane lands in the fourth count, not the
    // first.
    DotCounts page = {9, 9, 9, 9, 9, 9};
    dots::CollectPageDotCounts(swath, c.planes, page);
    EXPECT_EQ(0, std::memcmp(page, c.want, sizeof page)) << c.planes;
  }
}

TEST(PageDots, TotalsAddSaturatingAndAreCapped) {
  struct Case {
    std::uint8_t left, right;
    std::uint32_t start;
    DotCounts want;
  } cases[] = {
      {0, 1, 399999900, {400000000, 400000000, 400000000, 330000000, 400000000, 400000000}},
      {3, 0, 499999900, {420000000, 420000000, 420000000, 500000000, 500000000, 500000000}},
      {5, 4, 899999900, {840000000, 840000000, 840000000, 650000000, 900000000, 900000000}},
      {0, 2, 899999900, {900000000, 900000000, 900000000, 840000000, 840000000, 840000000}},
      {0, 6, 899999900, {900000000, 900000000, 900000000, 840000000, 840000000, 840000000}},
      {0, 0, 0xFFFFFFF0u, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},
  };
  for (const Case& c : cases) {
    DotCounts totals;
    for (auto& t : totals) t = c.start;
    const DotCounts page = {100, 100, 100, 100, 100, 100};
    // Each total grows by 100 and is then capped. The left type limits the first three counts; the
    // right type limits the fourth alone (1 and 4) or the last three (2 and 6); type 0 limits
    // nothing. With types 0 and 1, 399999900 becomes 400000000, but the fourth count stops at
    // 330000000.
    dots::AddToTotals(totals, page, c.left, c.right);
    EXPECT_EQ(0, std::memcmp(totals, c.want, sizeof totals)) << int(c.left) << " " << int(c.right);
  }
}

TEST(PageDots, SinceMaintenanceAndCopyNames) {
  const DotCounts page = {1, 2, 3, 4, 5, 6};
  // The page's six counts add up to 21, so 100 becomes 121, and 0xFFFFFFFE stops at the largest
  // value instead of wrapping. The flag sets the result to 0.
  EXPECT_EQ(dots::DotsSinceMaintenance(100, page, false), 121u);
  EXPECT_EQ(dots::DotsSinceMaintenance(100, page, true), 0u);
  EXPECT_EQ(dots::DotsSinceMaintenance(0xFFFFFFFEu, page, false), 0xFFFFFFFFu);
  EXPECT_EQ(dots::PageCopyName(7), "0007.tmp");
  // Only the last four digits are kept, so page numbers 10000 apart share a file name.
  EXPECT_EQ(dots::PageCopyName(12345), "2345.tmp");
  EXPECT_EQ(dots::PageCopyName(0), "0000.tmp");
}

}  // namespace
