// The ink and maintenance page without windows: the four ink bars from the
// language monitor's answers, and where they stand.
#pragma once

#include <cstdint>

namespace driverui::core {

enum InkBar : int { kBarCyan, kBarMagenta, kBarYellow, kBarBlack, kBarCount };

// What the language monitor told (or could not tell).
struct InkAnswer {
  bool library = false;   // langmon loaded
  bool exports = true;    // MonQueryDotCounts and MonQueryCartridgeId present
  bool attached = false;  // MonCheckUsbConnect said 1
  std::uint32_t counts[kBarCount] = {};  // dot counts, when attached
  std::uint8_t leftType = 0;   // cartridge types, when attached
  std::uint8_t rightType = 0;
};

constexpr std::uint32_t kFullBar = 57;  // pixels

struct InkBars {
  bool move = false;  // false: the bars stay as the template made them
  std::uint32_t heights[kBarCount] = {};
};

InkBars ComputeInkBars(const InkAnswer& answer);
// A bar's capacity in dots by the cartridge types.
std::uint32_t InkCapacity(int bar, std::uint8_t leftType, std::uint8_t rightType);

// A bar's rectangle relative to its frame's top-left corner (the colour
// frame for the first three, the black frame for black).
struct BarRect {
  int left, top, right, bottom;
};
BarRect InkBarRect(int bar, std::uint32_t height);

}  // namespace driverui::core
