// Bit kernels of the nozzle packers: 8 x 8 bit and byte transpositions,
// gathering the top bit of eight bytes, an 8-bit window at any bit of a byte
// row, and population count.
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

// Transposes an 8 x 8 matrix of bytes held as eight words, row i in m[i]
// and its column j in byte j counted from the most significant end.
inline void TransposeBytes8x8(std::uint64_t (&m)[8]) {
  for (int i = 0; i < 4; ++i) {
    const std::uint64_t a = m[i], b = m[i + 4];
    m[i] = (a & 0xFFFFFFFF00000000ull) | b >> 32;
    m[i + 4] = a << 32 | (b & 0x00000000FFFFFFFFull);
  }
  for (int h = 0; h < 4; ++h) {
    const int i = h + (h & 2);  // rows 0, 1, 4, 5 with 2, 3, 6, 7
    const std::uint64_t a = m[i], b = m[i + 2];
    m[i] = (a & 0xFFFF0000FFFF0000ull) | (b >> 16 & 0x0000FFFF0000FFFFull);
    m[i + 2] = (a << 16 & 0xFFFF0000FFFF0000ull) | (b & 0x0000FFFF0000FFFFull);
  }
  for (int i = 0; i < 8; i += 2) {
    const std::uint64_t a = m[i], b = m[i + 1];
    m[i] = (a & 0xFF00FF00FF00FF00ull) | (b >> 8 & 0x00FF00FF00FF00FFull);
    m[i + 1] = (a << 8 & 0xFF00FF00FF00FF00ull) | (b & 0x00FF00FF00FF00FFull);
  }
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
