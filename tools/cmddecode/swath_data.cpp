// Undoes the per-column compression of swath data.
#include "tools/cmddecode/swath_data.h"

#include <cstdio>

namespace cmddec {
namespace {

constexpr std::uint8_t kZeroForm = 0x40;
constexpr std::uint8_t kRepeatForm = 0xC0;

// The bits of a byte in the other order.
std::uint64_t Reversed(std::uint8_t b) {
  std::uint64_t r = 0;
  for (int t = 0; t < 8; ++t) r |= static_cast<std::uint64_t>((b >> t) & 1) << (7 - t);
  return r;
}

struct ReversedBytes {
  std::uint64_t of[256];
  ReversedBytes() {
    for (int b = 0; b < 256; ++b) of[b] = Reversed(static_cast<std::uint8_t>(b));
  }
};

// Flags of a column's bytes, bit i for byte i: set when the byte is left
// out of the literals. Bytes 0..5 are flag bits 5..0 of the second header
// byte, then each header byte flags eight bytes from its bit 7 on.
std::uint64_t OmittedBytes(const std::uint8_t* header, int column_bytes) {
  static const ReversedBytes reversed;
  std::uint64_t flags = reversed.of[header[1] & 0x3F] >> 2;
  for (int g = 0; 6 + 8 * g < column_bytes; ++g) flags |= reversed.of[header[2 + g]] << (6 + 8 * g);
  return column_bytes < 64 ? flags & ((std::uint64_t{1} << column_bytes) - 1) : flags;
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
  const std::uint64_t all = column_bytes < 64 ? (std::uint64_t{1} << column_bytes) - 1 : ~std::uint64_t{0};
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
    // Zero form: every byte not left out is a literal, the rest zero. Repeat
    // form: byte 0 is always a literal, a byte left out repeats the one
    // before it.
    std::uint64_t taken = ~OmittedBytes(h, column_bytes) & all;
    if (!zero_form) taken |= 1;
    if (lit + static_cast<std::size_t>(__builtin_popcountll(taken)) > length) {
      std::snprintf(msg, sizeof msg, "column %d: data ends inside its literals", c);
      *error_at = length;
      *why = msg;
      return false;
    }
    const std::uint8_t* literal = data + lit;
    std::size_t used = 0;
    if (zero_form) {
      for (std::uint64_t t = taken; t; t &= t - 1) col[__builtin_ctzll(t)] = literal[used++];
    } else {
      std::uint8_t before = 0;
      for (int i = 0; i < column_bytes; ++i) {
        if ((taken >> i) & 1) before = literal[used++];
        col[i] = before;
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
