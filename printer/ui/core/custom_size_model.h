// The custom paper size dialog without windows: trackbar positions in
// 0.02 mm (1/1270 inch), their ranges, the size labels and storing the size.
#pragma once

#include <cstdint>
#include <string>

#include "shared/quince_devmode.h"

namespace driverui::core {

struct TrackRange {
  int minimum;
  int maximum;
  int tick;  // tick frequency and page size
};

// 88.9 to 215.9 mm wide, 101.6 to 355.6 mm long.
constexpr TrackRange kCustomWidthRange = {4445, 10795, 423};
constexpr TrackRange kCustomLengthRange = {5080, 17780, 846};
// Positions per 0.1 mm.
constexpr int kPositionsPerTenthMm = 5;

struct CustomSize {
  int width;   // positions
  int length;  // positions
};

// Line size of the trackbars in the unit.
int CustomLineSize(bool inches);

// The dialog's start: the record's width and length when either flag is set
// and both are non-zero, else the first form's size (0.1 mm each, as
// given); held inside the ranges.
CustomSize StartCustomSize(const QUINCEDEVMODE& copy, std::int32_t firstFormWidth, std::int32_t firstFormLength);

// A label: "%4d %s" of whole millimetres, or "%4d.%02d\t%s" of inches and
// hundredths, with the unit button's text.
std::u16string CustomSizeLabel(int position, bool inches, const std::u16string& unit);

// OK: the custom paper with this size.
void StoreCustomSize(const CustomSize& size, QUINCEDEVMODE* copy);

}  // namespace driverui::core
