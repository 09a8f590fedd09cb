// Undoes the per-column compression of swath data.
#include "tools/cmddecode/swath_data.h"

#include <cstdio>

namespace cmddec {
namespace {

constexpr std::uint8_t kZeroForm = 0x40;
constexpr std::uint8_t kRepeatForm = 0xC0;

// Flag of column byte i: set when the byte is left out of the literals.
bool Omitted(const std::uint8_t* header, int i) {
  if (i < 6) return (header[1] >> (5 - i)) & 1;
  int group = (i - 6) / 8;
  int bit = 7 - (i - 6) % 8;
  return (header[2 + group] >> bit) & 1;
}

}  // namespace

bool ExpandSwathData(const std::uint8_t* data, std::uint32_t length, bool compressed, int columns, int column_bytes,
                     std::vector<std::uint8_t>* out, std::size_t* error_at, std::string* why) {
  std::size_t total = static_cast<std::size_t>(columns) * column_bytes;
  out->assign(total, 0);
  char msg[160];
  if (!compressed) {
    if (length != total) {
      std::snprintf(msg, sizeof msg, "raw swath of %d columns of %d bytes needs %zu bytes, has %u", columns,
                    column_bytes, total, length);
      *error_at = 0;
      *why = msg;
      return false;
    }
    std::copy(data, data + length, out->begin());
    return true;
  }
  const std::size_t header_bytes = 2 + static_cast<std::size_t>(column_bytes - 6) / 8;
  std::size_t pos = 0;
  for (int c = 0; c < columns; ++c) {
    std::uint8_t* col = out->data() + static_cast<std::size_t>(c) * column_bytes;
    if (length - pos < header_bytes) {
      std::snprintf(msg, sizeof msg, "column %d: data ends inside its header", c);
      *error_at = pos;
      *why = msg;
      return false;
    }
    const std::uint8_t* h = data + pos;
    bool zero_form = h[0] == kZeroForm;
    if (!zero_form && h[0] != kRepeatForm) {
      std::snprintf(msg, sizeof msg, "column %d: header byte %02X is neither 40 nor C0", c, h[0]);
      *error_at = pos;
      *why = msg;
      return false;
    }
    std::uint8_t reserved = zero_form ? 0xC0 : 0xE0;
    if (h[1] & reserved) {
      std::snprintf(msg, sizeof msg, "column %d: flag byte %02X sets reserved bits", c, h[1]);
      *error_at = pos + 1;
      *why = msg;
      return false;
    }
    std::size_t lit = pos + header_bytes;
    std::size_t used = 0;
    for (int i = 0; i < column_bytes; ++i) {
      bool take = zero_form ? !Omitted(h, i) : (i == 0 || !Omitted(h, i));
      if (take) {
        if (lit + used >= length) {
          std::snprintf(msg, sizeof msg, "column %d: data ends inside its literals", c);
          *error_at = lit + used;
          *why = msg;
          return false;
        }
        col[i] = data[lit + used++];
      } else {
        col[i] = zero_form ? 0 : col[i - 1];
      }
    }
    if (used & 1) {
      if (lit + used >= length || data[lit + used] != 0) {
        std::snprintf(msg, sizeof msg, "column %d: odd literal count without its 00 pad byte", c);
        *error_at = lit + used;
        *why = msg;
        return false;
      }
      ++used;
    }
    pos = lit + used;
  }
  if (pos != length) {
    std::snprintf(msg, sizeof msg, "%d compressed columns take %zu bytes, the packet gives %u", columns, pos, length);
    *error_at = pos;
    *why = msg;
    return false;
  }
  return true;
}

}  // namespace cmddec
