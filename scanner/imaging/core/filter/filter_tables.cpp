// Which kernel, mode and strength each filter export runs at each level.
#include <cstddef>
#include <iterator>

#include "scanner/imaging/core/filter/filter_internal.h"
#include "scanner/imaging/core/filter/filters.h"

namespace pix {
namespace {

using Kernel = FilterChoice::Kernel;

// Make-clear levels 1 to 12; every other level takes the row of level 1.
struct MakeClearRow {
  KernelMode mode;
  int strength;
};
// Within each mode a smaller strength sharpens more, since the divisor a - 8 or a - 4 shrinks. An
// entry must stay above 8 or 4 for its mode.
constexpr MakeClearRow kMakeClear[] = {
    // mode, strength a
    {KernelMode::kSharpen3x3, 10},  {KernelMode::kSharpen3x3, 11},  {KernelMode::kSharpen3x3, 13},
    {KernelMode::kSharpen3x3, 14},  {KernelMode::kSharpen3x3, 19},  {KernelMode::kSharpenCross, 6},
    {KernelMode::kSharpenCross, 7}, {KernelMode::kSharpenCross, 8}, {KernelMode::kSharpenCross, 10},
    {KernelMode::kSharpenCross, 13}, {KernelMode::kSharpenCross, 16}, {KernelMode::kSharpenCross, 20},
};
// ChooseFilter tests its row against a literal 12, so the table and that test must change
// together.
static_assert(std::size(kMakeClear) == 12);

// Sharpen levels 1 to 3.
constexpr int kSharpenStrength[] = {19, 16, 13};
constexpr int kSharpenGrayOther = 19;
constexpr int kSharpenColorOther = 16;

// The wide mode is only a filler here; a k3x3 choice runs without reading it.
FilterChoice Three(KernelMode mode, int strength) { return {Kernel::k3x3, mode, WideMode::kWeighted, strength}; }

}  // namespace

FilterChoice ChooseFilter(NeighbourFilter filter, bool colour, std::uint8_t level) {
  switch (filter) {
    case NeighbourFilter::kBlur:
      // The 3 x 3 mode and strength are fillers for the wide kernel.
      if (level == 2) return {Kernel::kWide, KernelMode::kBox, WideMode::kWeighted, 0};
      if (level == 3) return {Kernel::kWide, KernelMode::kBox, WideMode::kBox, 0};
      return Three(KernelMode::kBox, 0);
    case NeighbourFilter::kSharpen:
      if (level >= 1 && level <= 3) return Three(KernelMode::kSharpen3x3, kSharpenStrength[level - 1]);
      return Three(KernelMode::kSharpen3x3, colour ? kSharpenColorOther : kSharpenGrayOther);
    case NeighbourFilter::kUnsharp:
      // The level goes through unchanged as the strength; UnsharpGain maps it to a gain when the
      // line is filtered.
      return Three(KernelMode::kUnsharp, level);
    case NeighbourFilter::kMakeClear: {
      // Above 128 the level loses 128 and doubles its row's strength.
      const bool doubled = level > 128;
      // Level 134 becomes row 6, the cross with strength 6 doubled to 12. Level 200 becomes 72,
      // outside the table, and takes the first row doubled, strength 20; level 128 takes that row
      // undoubled.
      const int row = doubled ? level - 128 : level;
      const MakeClearRow& r = row >= 1 && row <= 12 ? kMakeClear[row - 1] : kMakeClear[0];
      return Three(r.mode, doubled ? 2 * r.strength : r.strength);
    }
    case NeighbourFilter::kMedian:
      break;
  }
  // The median has no levels, so the level is ignored and the other fields are fillers.
  return {Kernel::kMedian, KernelMode::kBox, WideMode::kWeighted, 0};
}

}  // namespace pix
