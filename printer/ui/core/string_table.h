// Strings of a string-table resource block: sixteen counted UTF-16 strings.
#pragma once

#include <cstddef>
#include <cstdint>

namespace driverui::core {

// The block that holds string `id`, and the string's place in it.
constexpr unsigned StringBlockId(unsigned id) { return id / 16 + 1; }
constexpr unsigned StringBlockIndex(unsigned id) { return id % 16; }

// Copies string `index` of the block (bytes as stored) into `buffer`, cut to
// capacity - 1 characters, and terminates it; a string the block does not
// hold (missing, or past a truncated block's end) gives an empty string.
// Returns the copied length + 1; 0, writing nothing, for no buffer or no room.
std::size_t CopyBlockString(const std::uint8_t* block, std::size_t size, unsigned index, char16_t* buffer,
                            std::size_t capacity);

}  // namespace driverui::core
