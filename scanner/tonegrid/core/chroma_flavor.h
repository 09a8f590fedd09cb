// The chroma chain's makers: chroma presets and the flavor table.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

constexpr int kChromaPresets = 10;

// One preset: a shift per channel (R, G, B, master: v -> max(0, v - shift))
// and the master's first entries, which replace the shift below `headCount`.
struct ChromaPreset {
  int shift[4];
  const std::uint8_t* head;
  int headCount;
};
const ChromaPreset& ChromaPresetAt(int preset);  // 0..9
// Flavor curve A (0), B (1) or C (2): 256 bytes.
const std::uint8_t* FlavorCurve(int index);

// The 8-bit table of preset channel c (0..3).
void ChromaPresetTable(int preset, int channel, std::uint8_t out[256]);

// Presets 1..9; any other value selects preset 0 (identity).
void MakeChromaTable(TableSet& set, std::int32_t preset);

// A gamma curve of `strength`, reshaped for types 1..16 from the map
// histogram's limits. A strength not above 0 leaves the table unchanged.
void MakeFlavorTable(TableSet& set, std::int32_t type, double strength);

}  // namespace tonegrid
