// The set bits of a span of bytes, the vector kernels: sixteen bytes at a
// time with SSE2, and with popcnt (a function built for it); run only where
// bits::ChooseSpanCount says the processor has them.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "printer/rasterpack/core/bit_kernels.h"

namespace rasterpack::bits {
namespace {

// Each byte's set bits counted in place, the bytes summed into the two lanes.
inline __m128i CountInBytes(__m128i v) {
  const __m128i m1 = _mm_set1_epi8(0x55), m2 = _mm_set1_epi8(0x33), m4 = _mm_set1_epi8(0x0F);
  v = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi16(v, 1), m1));
  v = _mm_add_epi8(_mm_and_si128(v, m2), _mm_and_si128(_mm_srli_epi16(v, 2), m2));
  v = _mm_and_si128(_mm_add_epi8(v, _mm_srli_epi16(v, 4)), m4);
  return _mm_sad_epu8(v, _mm_setzero_si128());
}

// Loaded at 16 - r on, the last r bytes of a sixteen-byte window.
alignas(16) constexpr std::uint8_t kTailMask[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

std::uint32_t CountBitsSse2(const std::uint8_t* p, int n) {
  if (n < 16) return CountBits(p, n);
  // Sixteen bytes a step; the bytes past the last whole step are counted in
  // the window that ends with the span, the ones counted already masked off.
  __m128i sums = _mm_setzero_si128();
  int i = 0;
  for (; i + 16 <= n; i += 16)
    sums = _mm_add_epi64(sums, CountInBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
  if (i < n) {
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTailMask + (n - i)));
    sums = _mm_add_epi64(sums, CountInBytes(_mm_and_si128(last, keep)));
  }
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
}

// Two words a step in two sums, then the last bytes, from the word that
// ends the span with the bytes already counted shifted out (one by one in a
// span under eight).
__attribute__((target("popcnt"))) std::uint32_t CountBitsPopcnt(const std::uint8_t* p, int n) {
  std::uint64_t even = 0, odd = 0;
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    std::uint64_t v[2];
    std::memcpy(v, p + i, 16);
    even += static_cast<std::uint64_t>(__builtin_popcountll(v[0]));
    odd += static_cast<std::uint64_t>(__builtin_popcountll(v[1]));
  }
  if (i + 8 <= n) {
    std::uint64_t v;
    std::memcpy(&v, p + i, 8);
    even += static_cast<std::uint64_t>(__builtin_popcountll(v));
    i += 8;
  }
  if (i < n && n >= 8) {
    std::uint64_t v;
    std::memcpy(&v, p + n - 8, 8);  // little-endian: the span's last byte highest
    odd += static_cast<std::uint64_t>(__builtin_popcountll(v >> (8 * (8 - (n - i)))));
  } else {
    for (; i < n; ++i) odd += static_cast<std::uint64_t>(__builtin_popcount(p[i]));
  }
  return static_cast<std::uint32_t>(even + odd);
}

}  // namespace rasterpack::bits
