// SSE2 helpers of the diffusion passes that run planes side by side in the
// 32-bit lanes of a register.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace halftone {
namespace detail {

inline __m128i Load32(const void* p) {
  std::int32_t v;
  std::memcpy(&v, p, sizeof v);
  return _mm_cvtsi32_si128(v);
}

// (w x e) >> 7 per lane, the product wrapping in 32 bits like the scalar
// WeightShare. SSE2 has no 32-bit multiply low: w (0..255) sits in both
// 16-bit halves of its lane, so the low halves' full product and the high
// half's low product add up to w x e modulo 2^32.
inline __m128i Share(__m128i w, __m128i e) {
  const __m128i lo = _mm_mullo_epi16(e, w);
  const __m128i hi = _mm_mulhi_epu16(e, w);
  return _mm_srai_epi32(_mm_add_epi32(lo, _mm_slli_epi32(hi, 16)), 7);
}

// w x v per lane, w in both halves of its lane: (w, w) . (v - 32767, 32767)
// in one multiply-add, for 32767 <= v <= 65534 (both factors fit 16 bits).
inline __m128i TimesLarge(__m128i w, std::int32_t v) {
  return _mm_madd_epi16(w, _mm_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(v - 32767) << 16 | 32767u)));
}

// (w x e - less) >> 7 per lane, wrapping in 32 bits like Share; `less` is
// taken off the low halves' product while the high half's is still on its
// way.
inline __m128i ShareLess(__m128i w, __m128i e, __m128i less) {
  const __m128i lo = _mm_sub_epi32(_mm_mullo_epi16(e, w), less);
  const __m128i hi = _mm_mulhi_epu16(e, w);
  return _mm_srai_epi32(_mm_add_epi32(lo, _mm_slli_epi32(hi, 16)), 7);
}

}  // namespace detail
}  // namespace halftone
#endif
