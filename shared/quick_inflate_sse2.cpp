// The band inflate's vector kernel: the adler-32 sums sixteen bytes at a
// time with SSE2.
#include <emmintrin.h>

#include "shared/quick_inflate.h"

namespace qinflate::detail {

// Advances both adler-32 sums over the whole sixteen-byte blocks of the input, reducing them once
// per run of at most kAdlerRun bytes. The n % 16 tail bytes are left to the caller, so input under
// sixteen bytes changes neither sum and returns 0.
std::size_t Adler32BlocksSse2(std::uint32_t* s1p, std::uint32_t* s2p, const std::uint8_t* data, std::size_t n) {
  std::uint32_t s1 = *s1p, s2 = *s2p;
  const std::size_t total = n - n % 16;
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsHigh = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsLow = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (n >= 16) {
    const std::size_t blocks = (n < kAdlerRun ? n : kAdlerRun) / 16;
    __m128i sum = zero, weighted = zero, before = zero;  // before: the sums at each block's start, added up
    for (std::size_t b = 0; b < blocks; ++b, data += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
      // Runs before this block's bytes join sum, because before must count earlier blocks only.
      before = _mm_add_epi32(before, sum);
      sum = _mm_add_epi32(sum, _mm_sad_epu8(v, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsHigh));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsLow));
    }
    alignas(16) std::uint32_t lanes[3][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), sum);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), weighted);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), before);
    const std::uint64_t added = std::uint64_t{lanes[0][0]} + lanes[0][2];
    const std::uint64_t w = std::uint64_t{lanes[1][0]} + lanes[1][1] + lanes[1][2] + lanes[1][3];
    const std::uint64_t pre = std::uint64_t{lanes[2][0]} + lanes[2][2];
    // Uses the old s1, so it must precede the s1 update. Sixteen bytes of 1 from s1 = 1, s2 = 0
    // give w = 136 and pre = 0: s2 becomes 152 and s1 17.
    s2 = static_cast<std::uint32_t>((s2 + 16 * blocks * std::uint64_t{s1} + 16 * pre + w) % kAdlerBase);
    s1 = static_cast<std::uint32_t>((s1 + added) % kAdlerBase);
    n -= blocks * 16;
  }
  *s1p = s1, *s2p = s2;
  return total;
}

}  // namespace qinflate::detail
