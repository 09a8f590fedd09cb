// Default gamma and default curve groups.
#include "scanner/tonegrid/core/default_curves.h"

#include <cstring>

namespace tonegrid {
namespace {

// Input and output ranges are full, so gamma is the one setting that shapes the table.
void MasterGamma(TableSet& set, double gamma) {
  MakeGroupLevel(set, kDefaultGamma, LevelArgs{0, 255, 0, 255, gamma}, kMaster, Units::kLevels8);
}

// Rebuilds both default groups from the stored default-curve type.
void RebuildDefaults(TableSet& set) {
  // Both groups are reset first so that nothing of the previous type remains.
  InitTable(set, TID_DEFAULT_GAMMA | TID_DEFAULT_CURVE);
  const std::uint8_t type = set.defCurveType;
  // Type 0 has no curves; a master gamma stands in for them.
  if (type == 0) {
    MasterGamma(set, 2.2);
    return;
  }
  for (int c = 0; c < 4; ++c) {
    const DefaultCurve* curve = FindDefaultCurve(type, c);
    if (curve == nullptr) {
      MakeDefCurveTable(set, 0, nullptr, c, Units::kTable);
      continue;
    }
    // The bound holds because the longest built-in curve has 13 points.
    ToneCurvePoint scaled[16];
    // Scales 8-bit points to table units: with max 65535, level 64 becomes 16448.
    for (int i = 0; i < curve->count; ++i)
      scaled[i] = {static_cast<std::int32_t>(set.max * static_cast<std::uint32_t>(curve->points[i].x) / 255),
                   static_cast<std::int32_t>(set.max * static_cast<std::uint32_t>(curve->points[i].y) / 255)};
    MakeDefCurveTable(set, curve->count, scaled, c, Units::kTable);
  }
}

}  // namespace

void MakeDefCurveTable(TableSet& set, std::int32_t count, const ToneCurvePoint* points, std::int32_t channel,
                       Units units) {
  // The check covers 8-bit points; table-unit calls go straight to the reset.
  if (units == Units::kLevels8 && !CurveArgsAccepted(count, points, channel)) return;
  InitTable(set, TID_DEFAULT_GAMMA);
  MakeGroupCurve(set, kDefaultCurve, count, points, channel, units);
}

// Switching off leaves the gamma group in its reset state.
void SetDefGammaTable(TableSet& set, std::int32_t on) {
  set.defTableFlag = static_cast<std::uint32_t>(on);
  InitTable(set, TID_DEFAULT_GAMMA);
  if (on) MasterGamma(set, set.defCurveType == 102 ? 1.5 : 1.0);
}

void SetDefCurveTable(TableSet& set, std::int32_t originalType, const char* name) {
  set.originalType = static_cast<std::uint8_t>(originalType);
  std::memset(set.defCurveName, 0, sizeof set.defCurveName);
  if (name != nullptr) {
    // Stops one byte short of the buffer, so a long name is cut and the zero fill terminates it.
    std::size_t n = 0;
    while (n < sizeof set.defCurveName - 1 && name[n] != '\0') ++n;
    std::memcpy(set.defCurveName, name, n);
  }
  // Uses the curve type stored earlier, which this call does not change.
  RebuildDefaults(set);
}

void SetDefCurveTableEx(TableSet& set, std::int32_t originalType, std::int32_t curveType) {
  set.originalType = static_cast<std::uint8_t>(originalType);
  set.defCurveType = static_cast<std::uint8_t>(curveType);
  RebuildDefaults(set);
  // Must follow the rebuild, because making the curves resets the default gamma group.
  SetDefGammaTable(set, static_cast<std::int32_t>(set.defTableFlag));
}

// Stores the flag without touching a table; MainChain reads it on its next run.
void SetDefTableFlag(TableSet& set, std::int32_t flag) { set.defTableFlag = static_cast<std::uint32_t>(flag); }

std::uint8_t SetOriginal(TableSet& set, std::int32_t originalType) {
  set.originalType = static_cast<std::uint8_t>(originalType);
  return set.originalType;
}

}  // namespace tonegrid
