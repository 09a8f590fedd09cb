// CombineOneTable: chaining table groups into the combined groups.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

// Runs chain `code` (taken as signed 16 bits); unknown codes do nothing.
void CombineOneTable(TableSet& set, std::int32_t code);

}  // namespace tonegrid

namespace tonegrid {

// Stores the negative-film flag (which inverts the film chains' input) and
// returns it.
inline std::int32_t SetTPONegativeFlag(TableSet& set, std::int32_t flag) {
  set.negativeFilm = static_cast<std::uint32_t>(flag);
  return flag;
}

}  // namespace tonegrid
