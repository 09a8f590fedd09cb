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

// Entry i of a level table, for makers that need a few entries without
// writing a table.
struct LevelLine {
  std::uint32_t in0, in1, max;
  double out0, span, inverseGamma;
  std::uint16_t At(std::uint32_t i) const;
};
// False (nothing prepared) for an input low above the input high or a gamma
// not above 0.
bool PrepareLevel(const TableSet& set, const LevelArgs& args, Units units, LevelLine* out);

// A natural cubic spline through points in table units; identity below two
// points or where x does not rise strictly.
struct SplineCurve {
  static constexpr int kMaxPoints = 256;
  int n;
  bool identity;
  std::uint32_t max;
  double x[kMaxPoints], y[kMaxPoints], slope[kMaxPoints];
  std::uint16_t At(std::uint32_t j) const;
  void Fill(std::uint16_t* table) const;  // entries 0..max
};
// False when refused: a null point list with two or more points, or a count
// outside 0..256 (as signed 16 bits). 8-bit points are held to 0..255 and
// scaled.
bool PrepareCurve(const TableSet& set, std::int32_t count, const ToneCurvePoint* points, Units units,
                  SplineCurve* out);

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
