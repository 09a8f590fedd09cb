// A slow packer written straight from the nozzle-order rules (staging rows
// of one byte per dot, nozzle arrays, the column maps by their formulas),
// against which the fast packers are compared.
#pragma once

#include <cstdint>
#include <vector>

#include "shared/swath_state.h"

namespace rptest {

enum class RefHead { kBlack, kColor, kPhoto };

struct RefResult {
  std::vector<std::uint8_t> columns;  // wColumns x column bytes
  int wColumns = 0;
  int columnBytes = 0;
  std::uint32_t planeDots[3] = {};    // colour: planes 0, 1, 2; photo: 4, 5, 3
};

// Packs as the head's packer would from `s` (pass counts as they stand).
RefResult ReferencePack(const SwathState& s, RefHead head);

}  // namespace rptest
