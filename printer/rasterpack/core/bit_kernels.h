// Bit kernels of the nozzle packers: 8 x 8 bit and byte transpositions,
// gathering the top bit of eight bytes, an 8-bit window at any bit of a byte
// row, population count, bit reversal, the set bits of a span of bytes (a
// word at a time here, faster in the vector kernels of bit_count_sse2.cpp),
// and, in the vector kernels' builds (RASTERPACK_SSE2), a block of 64 packed
// columns with SSE2. The inline helpers have internal linkage: the vector
// kernels' builds keep their own copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(RASTERPACK_SSE2)
#include <emmintrin.h>
#endif

#include "shared/cpu_features.h"

namespace rasterpack::bits {

// How the span counts below count: by words, sixteen bytes at a time with
// SSE2, or with the processor's popcnt. Chosen once a swath or a line.
enum class SpanCount : std::uint8_t { kWords, kSse2, kPopcnt };

// The set bits of n bytes: vector kernels (bit_count_sse2.cpp), run only
// where ChooseSpanCount says so.
std::uint32_t CountBitsSse2(const std::uint8_t* p, int n);
std::uint32_t CountBitsPopcnt(const std::uint8_t* p, int n);

namespace {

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

// The bits of a word in the opposite order, bit 0 to bit 63.
inline std::uint64_t Reverse64(std::uint64_t v) {
  v = (v >> 1 & 0x5555555555555555ull) | (v & 0x5555555555555555ull) << 1;
  v = (v >> 2 & 0x3333333333333333ull) | (v & 0x3333333333333333ull) << 2;
  v = (v >> 4 & 0x0F0F0F0F0F0F0F0Full) | (v & 0x0F0F0F0F0F0F0F0Full) << 4;
  return __builtin_bswap64(v);
}

// The set bits of n bytes, a word at a time.
inline std::uint32_t CountBits(const std::uint8_t* p, int n) {
  std::uint32_t dots = 0;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, p + i, 8);
    dots += static_cast<std::uint32_t>(Popcount64(v));
  }
  if (i < n) {
    // The last bytes as one zero-padded word.
    std::uint64_t v = 0;
    std::memcpy(&v, p + i, static_cast<std::size_t>(n - i));
    dots += static_cast<std::uint32_t>(Popcount64(v));
  }
  return dots;
}

// The counter a swath's or a line's spans take: popcnt where the processor
// has it (every such processor has SSE2 too), else SSE2, else words.
inline SpanCount ChooseSpanCount() {
  if (cpu::Vector(cpu::kSSE2 | cpu::kPopcnt)) return SpanCount::kPopcnt;
  return cpu::Vector(cpu::kSSE2) ? SpanCount::kSse2 : SpanCount::kWords;
}

// The set bits of n bytes, counted as `how` says.
inline std::uint32_t CountSpanBits(const std::uint8_t* p, int n, SpanCount how) {
  switch (how) {
    case SpanCount::kPopcnt: return CountBitsPopcnt(p, n);
    case SpanCount::kSse2: return CountBitsSse2(p, n);
    default: return CountBits(p, n);
  }
}

#if defined(RASTERPACK_SSE2)
namespace detail {

// PackBlock64 for either order of the columns in the source words: column
// j in bit 63 - j (kFirstLow false) or in bit j (kFirstLow true).
template <bool kFirstLow>
inline void PackBlock64(const std::uint64_t (&m)[8], std::uint8_t* out, int stride, __m128i& dots) {
  // Byte k of row t's register is byte k (from the least significant end)
  // of m[t]: the columns of group 7 - k, or of group k when the first
  // column is in bit 0.
  auto row = [&](int t) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&m[t])); };
  const __m128i p76 = _mm_unpacklo_epi8(row(7), row(6)), p54 = _mm_unpacklo_epi8(row(5), row(4));
  const __m128i p32 = _mm_unpacklo_epi8(row(3), row(2)), p10 = _mm_unpacklo_epi8(row(1), row(0));
  const __m128i upperLow = _mm_unpacklo_epi16(p76, p54), upperHigh = _mm_unpackhi_epi16(p76, p54);
  const __m128i lowerLow = _mm_unpacklo_epi16(p32, p10), lowerHigh = _mm_unpackhi_epi16(p32, p10);
  // Register r: bytes 2 r and 2 r + 1 of the words in its two halves, each
  // as sources 7 .. 0.
  __m128i x[4] = {_mm_unpacklo_epi32(upperLow, lowerLow), _mm_unpackhi_epi32(upperLow, lowerLow),
                  _mm_unpacklo_epi32(upperHigh, lowerHigh), _mm_unpackhi_epi32(upperHigh, lowerHigh)};
  const __m128i m55 = _mm_set1_epi8(0x55), m33 = _mm_set1_epi8(0x33), m0f = _mm_set1_epi8(0x0F);
  for (int r = 0; r < 4; ++r) {
    __m128i c = _mm_sub_epi8(x[r], _mm_and_si128(_mm_srli_epi16(x[r], 1), m55));
    c = _mm_add_epi8(_mm_and_si128(c, m33), _mm_and_si128(_mm_srli_epi16(c, 2), m33));
    c = _mm_and_si128(_mm_add_epi8(c, _mm_srli_epi16(c, 4)), m0f);
    dots = _mm_add_epi64(dots, _mm_sad_epu8(c, _mm_setzero_si128()));
    // The groups of the two halves, and the step from one column to the next
    // as each byte's bits are taken from bit 7 down.
    std::uint8_t* low = out + (kFirstLow ? 8 * (2 * r) + 7 : 8 * (7 - 2 * r)) * stride;
    std::uint8_t* high = out + (kFirstLow ? 8 * (2 * r + 1) + 7 : 8 * (6 - 2 * r)) * stride;
    const int step = kFirstLow ? -stride : stride;
    __m128i v = x[r];
    for (int u = 0; u < 8; ++u) {
      // Bit i of the mask is byte i's top bit: one column of both groups.
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(v));
      low[u * step] = static_cast<std::uint8_t>(mask);
      high[u * step] = static_cast<std::uint8_t>(mask >> 8);
      v = _mm_add_epi8(v, v);
    }
  }
}

}  // namespace detail

// 64 columns' bytes at one byte position of their columns from eight source
// words (bit 63 - j of m[t]: source t's dot in column j): column j's byte,
// source t in bit 7 - t, goes to out[j * stride]. Adds the words' set bits
// to the 64-bit lanes of dots. The scalar form transposes bytes and then
// each group's 8 x 8 bits; here the bytes are turned with unpacks, source 7
// first, and movemask takes each column's eight bits at once.
inline void PackBlock64(const std::uint64_t (&m)[8], std::uint8_t* out, int stride, __m128i& dots) {
  detail::PackBlock64<false>(m, out, stride, dots);
}

// The same from words with source t's dot in column j in bit j of m[t].
inline void PackBlockLow64(const std::uint64_t (&m)[8], std::uint8_t* out, int stride, __m128i& dots) {
  detail::PackBlock64<true>(m, out, stride, dots);
}
#endif

}  // namespace
}  // namespace rasterpack::bits
