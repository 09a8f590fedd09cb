// The left shift of landscape band rows by the page's left + right margin.
#pragma once

#include <cstddef>
#include <cstdint>

namespace colorpipe {

// Moves one row left by `shift` bytes through `scratch` (row_bytes long) and
// makes the bytes freed at the row's end white (0xFF); a row no longer than
// the shift becomes all white.
void ShiftRowLeft(std::uint8_t* row, std::size_t row_bytes, std::uint64_t shift, std::uint8_t* scratch);

// Shifts every row of a band; false (with its debug line) when the row
// buffer cannot be had.
bool LandscapeShift(std::uint8_t* bits, std::size_t row_bytes, std::size_t rows, std::uint64_t shift);

}  // namespace colorpipe
