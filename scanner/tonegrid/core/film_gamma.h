// Automatic film gammas from the film histogram mapped through the film
// tables: luminance gamma, its variant on the middle channel, and white
// balance by parameter set or by channel means.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

struct FilmGammas {
  float r, g, b;
};

// Parameter sets 0..4 by their rules, 5 and above by the channel means.
FilmGammas TPOAWB(TableSet& set, std::uint8_t setIndex);
// The gamma between `lowest` and `highest` that brings the weighted mean of
// the levels 1..200 near 100; 1.0 on positive film or without counts.
float TPOAutoLumiGamma(TableSet& set, float lowest, float highest);
// The gamma that brings the middle channel's mean towards 150; 1.0 when
// skipped or without counts.
float TPOAutoLumiGammaEx(TableSet& set, bool skip);

}  // namespace tonegrid
