// Column decompression of swath data: zero suppression and repeat
// suppression per column, or raw columns. Internal to the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cmddec {

// Expands `length` bytes of swath data into `columns` columns of
// `column_bytes` bytes, in the order they were sent. On failure returns
// false with the offset (relative to `data`) and the reason.
bool ExpandSwathData(const std::uint8_t* data, std::uint32_t length, bool compressed, int columns, int column_bytes,
                     std::vector<std::uint8_t>* out, std::size_t* error_at, std::string* why);

}  // namespace cmddec
