// Colour makers of the main chain: colour balance, colour adjust (through
// HLS to RGB) and brightness/contrast.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

// Shadows and highlights stretch each channel, midtones bend it; records
// are 8-bit levels.
void MakeColorBalanceTable(TableSet& set, const ToneBalanceRecord& r, const ToneBalanceRecord& g,
                           const ToneBalanceRecord& b);

struct Rgb32 {
  std::int32_t r, g, b;
};
// Hue in radians, lightness and saturation 0..1, to 0..2^bits - 1; false
// (nothing computed) for a bit count outside 1..16.
bool HLStoRGB(double hue, double lightness, double saturation, std::int32_t bits, Rgb32* out);

void MakeColorAdjustTable(TableSet& set, double hue, double lightness, double saturation);

// Brightness and contrast -100..100; anything else gives identity.
void MakeBrightContrastTable(TableSet& set, double brightness, double contrast);

}  // namespace tonegrid
