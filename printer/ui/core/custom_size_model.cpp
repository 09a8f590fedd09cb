// Positions, labels and the stored size of the custom paper size dialog.
#include "printer/ui/core/custom_size_model.h"

#include <cstdio>

namespace driverui::core {
namespace {

// Converts between trackbar positions and the devmode's tenths of a millimetre. StartCustomSize
// picks and bounds the opening size, CustomSizeLabel formats a position for display, and
// StoreCustomSize writes the chosen size back.
constexpr int kPositionsPerMm = 50;
constexpr int kPositionsPerInch = 1270;
constexpr std::uint32_t kDmPaper = 0x2 | 0x4 | 0x8;  // size, length, width

int Within(int v, const TrackRange& r) { return v < r.minimum ? r.minimum : v > r.maximum ? r.maximum : v; }

}  // namespace

int CustomLineSize(bool inches) { return inches ? 10 : 50; }

CustomSize StartCustomSize(const QUINCEDEVMODE& copy, std::int32_t firstFormWidth, std::int32_t firstFormLength) {
  const QUINCEPUBLIC& pub = copy.dmPublic;
  std::int32_t width = firstFormWidth, length = firstFormLength;
  // One flag is enough, but a zero in either dimension rejects both, so width and length always
  // come from the same source.
  if ((pub.dmFields & (0x4 | 0x8)) != 0 && pub.dmPaperWidth != 0 && pub.dmPaperLength != 0) {
    width = pub.dmPaperWidth;
    length = pub.dmPaperLength;
  }
  return {Within(width * kPositionsPerTenthMm, kCustomWidthRange),
          Within(length * kPositionsPerTenthMm, kCustomLengthRange)};
}

std::u16string CustomSizeLabel(int position, bool inches, const std::u16string& unit) {
  char number[32];
  // Integer arithmetic cuts off the remainder: position 10795 is 8 inches with 635 left over, and
  // 635 * 100 / 1270 = 50 gives 8.50.
  if (inches) {
    std::snprintf(number, sizeof number, "%4d.%02d\t", position / kPositionsPerInch,
                  position % kPositionsPerInch * 100 / kPositionsPerInch);
  } else {
    std::snprintf(number, sizeof number, "%4d ", position / kPositionsPerMm);
  }
  std::u16string label(number, number + std::char_traits<char>::length(number));
  return label + unit;
}

void StoreCustomSize(const CustomSize& size, QUINCEDEVMODE* copy) {
  copy->dmPublic.dmPaperSize = devmode::kPaperCustom;
  copy->dmPublic.dmFields |= kDmPaper;
  // Division drops a partial tenth: 10503 stores 2100. The longest allowed position, 17780, stores
  // 3556, well within 16 bits.
  copy->dmPublic.dmPaperWidth = static_cast<std::int16_t>(size.width / kPositionsPerTenthMm);
  copy->dmPublic.dmPaperLength = static_cast<std::int16_t>(size.length / kPositionsPerTenthMm);
}

}  // namespace driverui::core
