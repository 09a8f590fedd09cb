// Page dot counts, the running totals' arithmetic and page copy names.
#include "printer/langmon/core/page_dots.h"

#include <cstdio>

namespace langmon::dots {
namespace {

// The sum is made in 64 bits and held at the top: 0xFFFFFFF0 plus 0x20 gives 0xFFFFFFFF, not 0x10.
std::uint32_t AddHeld(std::uint32_t a, std::uint64_t b) {
  const std::uint64_t sum = a + b;
  return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(sum);
}

}  // namespace

void CollectPageDotCounts(const std::uint32_t swathDots[6], int planes, values::DotCounts page) {
  using namespace values;
  switch (planes) {
    case 1:
      for (int i = 0; i < kInkCount; ++i) page[i] = 0;
      // With one plane the first counter belongs to black, not to the ink at index 0.
      page[kBlack] = swathDots[0];
      break;
    case 3:
    case 4:
      // Here counter and ink share the same index; inks beyond the plane count are cleared so that
      // no older page shows through.
      for (int i = 0; i < kInkCount; ++i) page[i] = i < planes ? swathDots[i] : 0;
      break;
    case 6:
      for (int i = 0; i < kInkCount; ++i) page[i] = swathDots[i];
      break;
    default:
      break;
  }
}

void AddToTotals(values::DotCounts totals, const values::DotCounts page, std::uint8_t leftType,
                 std::uint8_t rightType) {
  for (int i = 0; i < values::kInkCount; ++i) totals[i] = AddHeld(totals[i], page[i]);
  // Capped after the held addition; a sum that had wrapped to a small value would slip under the
  // cap.
  values::CapDotCounts(totals, leftType, rightType);
}

std::uint32_t DotsSinceMaintenance(std::uint32_t sofar, const values::DotCounts page, bool maintenanceSeen) {
  // The page's own dots are dropped too, not just the earlier sum.
  if (maintenanceSeen) return 0;
  std::uint32_t sum = sofar;
  for (int i = 0; i < values::kInkCount; ++i) sum = AddHeld(sum, page[i]);
  return sum;
}

// Page 12345 gives "2345.tmp", so pages 10000 apart share a name.
std::string PageCopyName(std::uint32_t page) {
  char name[16];
  std::snprintf(name, sizeof name, "%04u.tmp", static_cast<unsigned>(page % 10000));
  return name;
}

}  // namespace langmon::dots
