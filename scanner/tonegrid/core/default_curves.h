// The default gamma and default curve groups that the device applies for an
// original type, and the state that switches them into the main chain.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/level_curve.h"
#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

// Built-in default curves: 8-bit points per type and channel (R, G, B, master).
struct DefaultCurve {
  std::uint8_t type;
  int channel;
  int count;
  const ToneCurvePoint* points;
};
// The curve of (type, channel), or nullptr for a type without built-in curves.
const DefaultCurve* FindDefaultCurve(std::uint8_t type, int channel);

// MakeDefCurveTable(W): resets TID_DEFAULT_GAMMA (and so sets the rebuild
// flag), then makes one default curve. The plain maker resets only when its
// arguments pass its checks; the W maker always.
void MakeDefCurveTable(TableSet& set, std::int32_t count, const ToneCurvePoint* points, std::int32_t channel,
                       Units units);

void SetDefGammaTable(TableSet& set, std::int32_t on);
void SetDefCurveTable(TableSet& set, std::int32_t originalType, const char* name);
void SetDefCurveTableEx(TableSet& set, std::int32_t originalType, std::int32_t curveType);
void SetDefTableFlag(TableSet& set, std::int32_t flag);
// Stores the original type (low byte) and returns it.
std::uint8_t SetOriginal(TableSet& set, std::int32_t originalType);

}  // namespace tonegrid
