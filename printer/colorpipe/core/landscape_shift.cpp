// The left shift of landscape band rows, done in place before compression.
#include "printer/colorpipe/core/landscape_shift.h"

#include <cstring>

#include "shared/debug_print.h"
#include "shared/memory.h"

namespace colorpipe {

void ShiftRowLeft(std::uint8_t* row, std::size_t row_bytes, std::uint64_t shift, std::uint8_t* scratch) {
  // Compared in 64 bits before any narrowing, so below this the cast loses nothing and keep is at
  // least 1.
  if (shift >= row_bytes) {
    std::memset(row, 0xFF, row_bytes);
    return;
  }
  const std::size_t keep = row_bytes - static_cast<std::size_t>(shift);
  // With row_bytes 12 and shift 3, bytes 3 to 11 land in scratch 0 to 8, and 9 to 11 turn white.
  std::memcpy(scratch, row + shift, keep);
  std::memset(scratch + keep, 0xFF, static_cast<std::size_t>(shift));
  std::memcpy(row, scratch, row_bytes);
}

bool LandscapeShift(std::uint8_t* bits, std::size_t row_bytes, std::size_t rows, std::uint64_t shift) {
  if (row_bytes == 0 || rows == 0 || shift == 0) return true;
  // One scratch row serves the whole band, since each shifted row overwrites all of it.
  auto* scratch = static_cast<std::uint8_t*>(mem::SmallAlloc(row_bytes));
  if (!scratch) {
    dbg::DebugPrint("LandscapeShift, SMALL_MALLOC fail\n");
    return false;
  }
  for (std::size_t r = 0; r < rows; ++r) ShiftRowLeft(bits + r * row_bytes, row_bytes, shift, scratch);
  mem::SmallFree(scratch);
  return true;
}

}  // namespace colorpipe
