// The walk over a string-table block.
#include "printer/ui/core/string_table.h"

namespace driverui::core {

// Walks the block's 16-bit little-endian length prefixes up to the wanted string and copies its
// characters byte by byte, so the block needs no alignment.
std::size_t CopyBlockString(const std::uint8_t* block, std::size_t size, unsigned index, char16_t* buffer,
                            std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) return 0;
  std::size_t pos = 0, length = 0;
  bool found = block != nullptr;
  for (unsigned i = 0; found && i <= index; ++i) {
    if (pos + 2 > size) {
      found = false;
      break;
    }
    length = static_cast<std::size_t>(block[pos] | block[pos + 1] << 8);
    pos += 2;
    // Lengths count characters, so skipping a string of 3 moves 2 + 6 = 8 bytes.
    if (i < index) pos += 2 * length;
  }
  // A string cut off by the block's end is dropped whole.
  if (!found || pos + 2 * length > size) length = 0;
  if (length > capacity - 1) length = capacity - 1;
  for (std::size_t i = 0; i < length; ++i) {
    buffer[i] = static_cast<char16_t>(block[pos + 2 * i] | block[pos + 2 * i + 1] << 8);
  }
  buffer[length] = 0;
  return length + 1;
}

}  // namespace driverui::core
