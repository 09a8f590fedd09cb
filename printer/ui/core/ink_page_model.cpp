// The ink bars: capacities by cartridge type, heights and places.
#include "printer/ui/core/ink_page_model.h"

#include <algorithm>

namespace driverui::core {
namespace {

constexpr std::uint32_t kColorCapacity = 1260000000u / 3;
constexpr std::uint32_t kColorCapacityLarge = 2520000000u / 3;
constexpr std::uint32_t kBlackCapacity = 330000000u;
constexpr std::uint32_t kBlackCapacityLarge = 650000000u;
constexpr std::uint8_t kLargeColorType = 5;
constexpr std::uint8_t kLargeBlackType = 4;
// What the bars show when the device could not be asked: more than any
// capacity, so full bars.
constexpr std::uint32_t kUnknownColor = 1260000000u;
constexpr std::uint32_t kUnknownBlack = 330000000u;
// The largest capacity, 840000000, would overflow when multiplied by 57; divided by 128 it is
// 6562500, and the product 374062500 fits.
constexpr std::uint32_t kScale = 128;  // keeps count x 57 within 32 bits

constexpr int kBarTop = 25;
constexpr int kBarX[kBarCount][2] = {{49, 70}, {73, 94}, {97, 118}, {42, 111}};

}  // namespace

std::uint32_t InkCapacity(int bar, std::uint8_t leftType, std::uint8_t rightType) {
  if (bar == kBarBlack) return rightType == kLargeBlackType ? kBlackCapacityLarge : kBlackCapacity;
  return leftType == kLargeColorType ? kColorCapacityLarge : kColorCapacity;
}

InkBars ComputeInkBars(const InkAnswer& answer) {
  InkBars bars;
  // A library that lacks its functions leaves the bars unmoved, while a missing library or an
  // unattached device goes on and gets full bars.
  if (answer.library && !answer.exports) return bars;
  const bool asked = answer.library && answer.attached;
  const std::uint8_t left = asked ? answer.leftType : 0;
  const std::uint8_t right = asked ? answer.rightType : 0;
  bars.move = true;
  for (int bar = 0; bar < kBarCount; ++bar) {
    const std::uint32_t capacity = InkCapacity(bar, left, right);
    const std::uint32_t unknown = bar == kBarBlack ? kUnknownBlack : kUnknownColor;
    const std::uint32_t count = std::min(asked ? answer.counts[bar] : unknown, capacity);
    // Half a regular colour cartridge, 210000000 of 420000000, gives 1640625 x 57 / 3281250 = 28
    // after rounding down. The cap on the count keeps the result at or below 57.
    bars.heights[bar] = (count / kScale) * kFullBar / (capacity / kScale);
  }
  return bars;
}

BarRect InkBarRect(int bar, std::uint32_t height) {
  const int at = std::clamp(bar, 0, kBarCount - 1);
  // The top stays at 25 and only the bottom moves: a height of 28 ends at 53. A bar number out of
  // range takes the nearest bar's place.
  return {kBarX[at][0], kBarTop, kBarX[at][1], kBarTop + static_cast<int>(std::min(height, kFullBar))};
}

}  // namespace driverui::core
