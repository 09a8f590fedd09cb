// What the pixel operations' files share: the halftone's threshold matrices.
#pragma once

#include <cstdint>

namespace pix {

// Threshold matrix of a halftone pattern (above 4: pattern 0), [row][column].
const std::uint8_t (&HalftoneMatrix(std::uint8_t pattern))[8][8];

}  // namespace pix
