// Film makers: gain (black and white points of the raw film signal), film
// level and film gamma tables, and the automatic film adjustments computed
// from the film histogram (levels, luminance gamma, white balance).
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/level_curve.h"
#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

// Per channel R, G, B. Plain makers take 8-bit levels (each taken as a
// byte), W makers table units (each taken as unsigned 16 bits).
struct FilmTriple {
  std::int32_t r, g, b;
  std::int32_t operator[](int c) const { return c == 0 ? r : (c == 1 ? g : b); }
};

// Entries below low are 0, from high on max, a straight rise between.
void MakeTPOGainTable(TableSet& set, const FilmTriple& high, const FilmTriple& low, Units units);
// Levels low..high with a gamma per channel; false (no table changed) when a
// channel's high is below its low or a gamma is not above 0.
bool MakeTPOLevelTable(TableSet& set, const FilmTriple& low, const FilmTriple& high, const float gamma[3],
                       Units units);
// A channel whose gamma is not above 0 keeps its table. Positive film with
// a gamma of 1.415 or more gets a toe below max / 8.
void MakeTPOGammaTable(TableSet& set, const float gamma[3]);
// Level tables for levels 0..255 with gamma 1.0.
void ResetTPOLevel(TableSet& set);

// Film levels from the film histogram's 1 % and 0.1 % cut points; positive
// film keeps every low at 0. Tables reset when the histogram is empty or a
// channel's levels do not rise.
void TPOAutoLevel(TableSet& set);

struct FilmLimits {
  std::uint8_t low[3], high[3];  // R, G, B
};
// The cut points held to the table file's limits, widened by mode 0 and
// held to the caller's limits by modes 1 (lows), 2 (highs) and 3 (both),
// then levels with the level gammas of parameter set `setIndex` (a neutral
// set when that set is not loaded). Result: the high B level made, else 0.
std::int32_t AdjustTPOAutoLevel(TableSet& set, std::int32_t mode, const FilmLimits& limits, std::uint8_t setIndex);

// Parameter set `index`, or every gamma 1.0 when no such set is loaded.
FilmParameterSet ParameterSetOrNeutral(const TableSet& set, int index);

}  // namespace tonegrid
