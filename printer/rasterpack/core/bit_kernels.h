// Bit kernels of the nozzle packers: 8 x 8 bit transposition, gathering the
// top bit of eight bytes, an 8-bit window at any bit of a byte row, and
// population count.
#pragma once

#include <cstdint>

namespace rasterpack::bits {

// Row i of the matrix is byte i counted from the most significant end, and
// column j its bit 7 - j; the result holds the transposed matrix the same way.
inline std::uint64_t Transpose8x8(std::uint64_t x) {
  std::uint64_t t;
  t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x = x ^ t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x = x ^ t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  x = x ^ t ^ (t << 28);
  return x;
}

// Eight bytes, the first one most significant.
inline std::uint64_t LoadBE64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(p[0]) << 56 | static_cast<std::uint64_t>(p[1]) << 48 |
         static_cast<std::uint64_t>(p[2]) << 40 | static_cast<std::uint64_t>(p[3]) << 32 |
         static_cast<std::uint64_t>(p[4]) << 24 | static_cast<std::uint64_t>(p[5]) << 16 |
         static_cast<std::uint64_t>(p[6]) << 8 | static_cast<std::uint64_t>(p[7]);
}

// Bit 7 - h of each of eight bytes (the first byte gives bit 7 of the result).
inline std::uint8_t GatherBit(const std::uint8_t* p, int h) {
  std::uint64_t v = (LoadBE64(p) << h) & 0x8080808080808080ull;
  return static_cast<std::uint8_t>((v * 0x0002040810204081ull) >> 56);
}

// Bits x .. x + 7 of a row of bytes (bit 0 of the row is bit 7 of byte 0),
// the first one in bit 7. Reads bytes x / 8 and x / 8 + 1.
inline std::uint8_t Window(const std::uint8_t* row, std::uint32_t x) {
  const std::uint8_t* p = row + (x >> 3);
  unsigned v = static_cast<unsigned>(p[0]) << 8 | p[1];
  return static_cast<std::uint8_t>((v << (x & 7)) >> 8);
}

// Set bits of a word, without the library call that the compiler makes
// for a target with no population-count instruction.
inline int Popcount64(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

}  // namespace rasterpack::bits
