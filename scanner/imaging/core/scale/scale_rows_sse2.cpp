// The scaler's vector kernel: weighted line sums sixteen columns at a time
// with SSE2, 8-bit samples times 24-bit weights in exact integer arithmetic.
#include <emmintrin.h>

#include "scanner/imaging/core/scale/scale_internal.h"

namespace pix {

std::size_t SumRowsBytesSse2(const std::uint8_t* const* rows, const std::uint32_t* weights, std::uint32_t count,
                             std::size_t n, std::uint8_t* out) {
  std::size_t x = 0;
  // A weight splits into 16-bit halves: v * hi fits 16 bits (and so does
  // its sum over the rows, the weights adding up to 2^24), v * lo needs the
  // low and high products of a 16-bit multiply.
  const __m128i zero = _mm_setzero_si128();
  for (; x + 16 <= n; x += 16) {
    __m128i hi0 = zero, hi1 = zero;
    __m128i lo0 = zero, lo1 = zero, lo2 = zero, lo3 = zero;
    for (std::uint32_t k = 0; k < count; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x));
      const __m128i v0 = _mm_unpacklo_epi8(v, zero);
      const __m128i v1 = _mm_unpackhi_epi8(v, zero);
      const __m128i wl = _mm_set1_epi16(static_cast<short>(weights[k] & 0xFFFF));
      const __m128i wh = _mm_set1_epi16(static_cast<short>(weights[k] >> 16));
      hi0 = _mm_add_epi16(hi0, _mm_mullo_epi16(v0, wh));
      hi1 = _mm_add_epi16(hi1, _mm_mullo_epi16(v1, wh));
      const __m128i p0 = _mm_mullo_epi16(v0, wl), q0 = _mm_mulhi_epu16(v0, wl);
      const __m128i p1 = _mm_mullo_epi16(v1, wl), q1 = _mm_mulhi_epu16(v1, wl);
      lo0 = _mm_add_epi32(lo0, _mm_unpacklo_epi16(p0, q0));
      lo1 = _mm_add_epi32(lo1, _mm_unpackhi_epi16(p0, q0));
      lo2 = _mm_add_epi32(lo2, _mm_unpacklo_epi16(p1, q1));
      lo3 = _mm_add_epi32(lo3, _mm_unpackhi_epi16(p1, q1));
    }
    // (hi << 16) + lo, then >> 24: the high half's low byte lands on bit 16.
    auto finish = [&](__m128i hi16, __m128i lo) {
      return _mm_srli_epi32(_mm_add_epi32(_mm_slli_epi32(hi16, 16), lo), 24);
    };
    const __m128i r0 = finish(_mm_unpacklo_epi16(hi0, zero), lo0);
    const __m128i r1 = finish(_mm_unpackhi_epi16(hi0, zero), lo1);
    const __m128i r2 = finish(_mm_unpacklo_epi16(hi1, zero), lo2);
    const __m128i r3 = finish(_mm_unpackhi_epi16(hi1, zero), lo3);
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(r0, r1), _mm_packs_epi32(r2, r3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), packed);
  }
  return x;
}

}  // namespace pix
