// One-dimensional tone makers: the CIS curve, level tables and spline curves.
// Plain makers take 8-bit levels (scaled as v x max / 255), W makers table
// units; channel 0..3 is R, G, B, master of a four-table group.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

enum class Units { kLevels8, kTable };

struct LevelArgs {
  std::int32_t inputLow, inputHigh, outputLow, outputHigh;  // each taken as unsigned 16 bits
  double gamma;
};

// The sensor correction curve into TID_CIS.
void MakeCISTable(TableSet& set);

// A level table into channel `channel` of the group whose first table is
// `group`. False (table unchanged) for a channel above 3, an input low above
// the input high or a gamma not above 0.
bool MakeGroupLevel(TableSet& set, int group, const LevelArgs& args, std::int32_t channel, Units units);

// The plain curve maker's checks: channel 0..3, a point list, 0..256 points.
bool CurveArgsAccepted(std::int32_t count, const ToneCurvePoint* points, std::int32_t channel);

// A natural cubic spline through the points into channel `channel` of the
// group at `group` (identity for fewer than two points or x not rising
// strictly). False when refused (table unchanged).
bool MakeGroupCurve(TableSet& set, int group, std::int32_t count, const ToneCurvePoint* points, std::int32_t channel,
                    Units units);

inline void MakeLevelTable(TableSet& set, const LevelArgs& args, std::int32_t channel, Units units) {
  MakeGroupLevel(set, kLevel, args, channel, units);
}
inline void MakeCurveTable(TableSet& set, std::int32_t count, const ToneCurvePoint* points, std::int32_t channel,
                           Units units) {
  MakeGroupCurve(set, kCurve, count, points, channel, units);
}

}  // namespace tonegrid
