// One pass's dots of a delay row, 64 at a time, read by the nozzle packers
// straight from the row (no bit row of the pass in between): with SSE2 in
// the packers' vector build (RASTERPACK_SSE2), plain otherwise. Internal
// linkage, so that each build keeps its own.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(RASTERPACK_SSE2)
#include <emmintrin.h>
#endif

#include "printer/rasterpack/core/bit_kernels.h"

namespace rasterpack {

// A byte's dots of one sub-position h, first dot highest: code 4 (bits
// 7 - h, 5 - h, 3 - h, 1 - h) and code 6 (bits 7 - h, 3 - h).
struct PassDotTables {
  std::uint8_t nibble[2][256];
  std::uint8_t pair[4][256];
};
const PassDotTables& DotTables();

namespace {
namespace detail {

// Eight bytes in order, the first most significant.
inline std::uint64_t JoinBE(std::uint64_t littleEndian) { return __builtin_bswap64(littleEndian); }

// Bit 7 - h of 64 bytes, the first byte's in bit 63.
inline std::uint64_t GatherBits64(const std::uint8_t* p, int h) {
#if defined(RASTERPACK_SSE2)
  std::uint64_t joined = 0;
  const __m128i count = _mm_cvtsi32_si128(h);
  for (int q = 0; q < 4; ++q) {
    // The shift brings bit 7 - h to bit 7 of its own byte; each half's bytes
    // are turned around so that movemask puts its first byte's bit in bit 7.
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q));
    v = _mm_sll_epi16(v, count);
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    joined |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << (16 * q);
  }
  return JoinBE(joined);
#else
  std::uint64_t w = 0;
  for (int k = 0; k < 8; ++k) w = w << 8 | bits::GatherBit(p + 8 * k, h);
  return w;
#endif
}

#if defined(RASTERPACK_SSE2)
// Bit 7 - h of 64 bytes, the first byte's in bit 0: movemask's own order,
// for kernels that take their columns that way round.
inline std::uint64_t GatherBitsLow64(const std::uint8_t* p, int h) {
  const __m128i count = _mm_cvtsi32_si128(h);
  std::uint64_t w = 0;
  for (int q = 0; q < 4; ++q) {
    // Bits shifted over from a lane's low byte land below its high byte's bit 7.
    const __m128i v = _mm_sll_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q)), count);
    w |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << (16 * q);
  }
  return w;
}
#endif

// Bits 7 - h, 5 - h, 3 - h, 1 - h of 16 bytes, the first byte's in bits 63 .. 60.
inline std::uint64_t GatherNibbles64(const std::uint8_t* p, int h, const PassDotTables& t) {
#if defined(RASTERPACK_SSE2)
  (void)t;
  // The shift puts the four bits at 7, 5, 3, 1 (what crosses into the next
  // byte lands on bits the masks drop), three steps close each byte's four
  // up into its low nibble, and the bytes go together in pairs, first high.
  const __m128i m55 = _mm_set1_epi8(0x55);
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  v = _mm_and_si128(_mm_srli_epi16(_mm_sll_epi16(v, _mm_cvtsi32_si128(h)), 1), m55);
  v = _mm_and_si128(_mm_or_si128(v, _mm_srli_epi16(v, 1)), _mm_set1_epi8(0x33));
  v = _mm_and_si128(_mm_or_si128(v, _mm_srli_epi16(v, 2)), _mm_set1_epi8(0x0F));
  v = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(v, 4), _mm_set1_epi16(0xF0)), _mm_srli_epi16(v, 8));
  std::uint64_t joined;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&joined), _mm_packus_epi16(v, v));
  return JoinBE(joined);
#else
  std::uint64_t w = 0;
  for (int k = 0; k < 16; ++k) w = w << 4 | t.nibble[h][p[k]];
  return w;
#endif
}

// Bits 7 - h and 3 - h of 32 bytes, the first byte's in bits 63 and 62.
inline std::uint64_t GatherPairs64(const std::uint8_t* p, int h, const PassDotTables& t) {
#if defined(RASTERPACK_SSE2)
  (void)t;
  // The shift puts the two bits at 7 and 3 and each byte's pair drops to
  // its bits 1, 0 (what crosses from the next byte lands on bits the masks
  // drop); then byte pairs join into nibbles and nibble pairs into bytes,
  // first high, and the four bytes of each register are packed together.
  const __m128i count = _mm_cvtsi32_si128(h);
  auto pairs = [&](const std::uint8_t* q) {
    __m128i v = _mm_sll_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), count);
    v = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 6), _mm_set1_epi8(0x02)),
                     _mm_and_si128(_mm_srli_epi16(v, 3), _mm_set1_epi8(0x01)));
    v = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), 2), _mm_srli_epi16(v, 8));
    return _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, _mm_set1_epi32(0xFFFF)), 4), _mm_srli_epi32(v, 16));
  };
  const __m128i words = _mm_packs_epi32(pairs(p), pairs(p + 16));
  std::uint64_t joined;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&joined), _mm_packus_epi16(words, words));
  return JoinBE(joined);
#else
  const std::uint8_t* pr = t.pair[h];
  std::uint64_t w = 0;
  for (int k = 0; k < 32; k += 4)
    w = w << 8 | static_cast<unsigned>(pr[p[k]] << 6 | pr[p[k + 1]] << 4 | pr[p[k + 2]] << 2 | pr[p[k + 3]]);
  return w;
#endif
}

}  // namespace detail

// The 64 dots of one pass in the 64 / D bytes from p, D to a byte at
// sub-position h (dot k of a byte is its bit 7 - h - (8 / D) k), the first
// in bit 63.
template <int D>
inline std::uint64_t PassDots64(const std::uint8_t* p, int h, const PassDotTables& t) {
  static_assert(D == 1 || D == 2 || D == 4 || D == 8, "dots per byte");
  if constexpr (D == 1) {
    (void)t;
    return detail::GatherBits64(p, h);
  } else if constexpr (D == 2) {
    return detail::GatherPairs64(p, h, t);
  } else if constexpr (D == 4) {
    return detail::GatherNibbles64(p, h, t);
  } else {
    (void)h;
    (void)t;
    return bits::LoadBE64(p);
  }
}

// The same from byte b of a row of `lineBytes` bytes, b any number: bytes
// outside the row give no dots and are not read.
template <int D>
inline std::uint64_t PassDots64(const std::uint8_t* row, int lineBytes, int b, int h, const PassDotTables& t) {
  constexpr int kBytes = 64 / D;
  if (b >= 0 && b <= lineBytes - kBytes) return PassDots64<D>(row + b, h, t);
  // At the row's ends (or a row shorter than the bytes): the part inside beside zeros.
  std::uint8_t edge[kBytes] = {};
  const int from = b > 0 ? b : 0;
  const int to = b + kBytes < lineBytes ? b + kBytes : lineBytes;
  if (from < to) std::memcpy(edge + (from - b), row + from, static_cast<std::size_t>(to - from));
  return PassDots64<D>(edge, h, t);
}

}  // namespace
}  // namespace rasterpack
