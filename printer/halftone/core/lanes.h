// SSE2 helpers of the diffusion passes that run planes side by side in the
// 32-bit lanes of a register. The lane passes are compiled twice, for SSE2
// and for SSE4.1 (chosen at run time), so the helpers have internal linkage:
// each build keeps its own copies.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

#include <cstdint>
#include <cstring>

namespace halftone {
namespace detail {
namespace {

inline __m128i Load32(const void* p) {
  std::int32_t v;
  std::memcpy(&v, p, sizeof v);
  return _mm_cvtsi32_si128(v);
}

#if defined(__SSE4_1__)

// w x e per lane, wrapping in 32 bits like the scalar WeightShare: SSE4.1
// multiplies 32-bit lanes. Weights sit zero-extended in their lanes.
inline __m128i Times(__m128i w, __m128i e) { return _mm_mullo_epi32(w, e); }

// The error carried to the next dot, (w3 x (e + fresh - dot x v)) >> 7
// wrapping in 32 bits, as w3 x e + (w3 x fresh or w3 x (fresh - v) by the
// dot): only a multiply, an add and a shift wait on the error before, the
// choice being ready by the time the multiply is. Taken as a product of its
// own, w3 x (fresh - v) costs one instruction; w3 x v with v a constant is
// built from shifts and costs three.
inline __m128i CarryNext(__m128i w3, __m128i e, __m128i fresh, __m128i dot, __m128i v) {
  return _mm_srai_epi32(
      _mm_add_epi32(Times(w3, e), _mm_blendv_epi8(Times(w3, fresh), Times(w3, _mm_sub_epi32(fresh, v)), dot)), 7);
}

// One dot's weight bytes of four planes, plane-major (a0 b0 c0 d0 a1 b1 ..),
// turned so that register i holds wi of every plane in the form Times takes.
inline void Widen(__m128i all, __m128i* w) {
  w[0] = _mm_cvtepu8_epi32(all);
  w[1] = _mm_shuffle_epi8(all, _mm_setr_epi8(4, -1, -1, -1, 5, -1, -1, -1, 6, -1, -1, -1, 7, -1, -1, -1));
  w[2] = _mm_shuffle_epi8(all, _mm_setr_epi8(8, -1, -1, -1, 9, -1, -1, -1, 10, -1, -1, -1, 11, -1, -1, -1));
  w[3] = _mm_shuffle_epi8(all, _mm_setr_epi8(12, -1, -1, -1, 13, -1, -1, -1, 14, -1, -1, -1, 15, -1, -1, -1));
}

#else

// w x e per lane, the product wrapping in 32 bits like the scalar
// WeightShare. SSE2 has no 32-bit multiply low: w (0..255) sits in both
// 16-bit halves of its lane, so the low halves' full product and the high
// half's low product add up to w x e modulo 2^32.
inline __m128i Times(__m128i w, __m128i e) {
  const __m128i lo = _mm_mullo_epi16(e, w);
  const __m128i hi = _mm_mulhi_epu16(e, w);
  return _mm_add_epi32(lo, _mm_slli_epi32(hi, 16));
}

// w x v per lane, w in both halves of its lane: (w, w) . (v - 32767, 32767)
// in one multiply-add, for 32767 <= v <= 65534 (both factors fit 16 bits).
inline __m128i TimesLarge(__m128i w, std::int32_t v) {
  return _mm_madd_epi16(
      w, _mm_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(v - 32767) << 16 | 32767u)));
}

// One dot's weight bytes of four planes, plane-major (a0 b0 c0 d0 a1 b1 ..),
// widened so that register i holds wi of every plane in both halves of its
// lane.
inline void Widen(__m128i all, __m128i* w) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w01 = _mm_unpacklo_epi8(all, zero);
  const __m128i w23 = _mm_unpackhi_epi8(all, zero);
  w[0] = _mm_unpacklo_epi16(w01, w01);
  w[1] = _mm_unpackhi_epi16(w01, w01);
  w[2] = _mm_unpacklo_epi16(w23, w23);
  w[3] = _mm_unpackhi_epi16(w23, w23);
}

#endif

// (w x e) >> 7 per lane, with sign: the scalar WeightShare.
inline __m128i Share(__m128i w, __m128i e) { return _mm_srai_epi32(Times(w, e), 7); }

// (w x e - less) >> 7 per lane, wrapping in 32 bits like Share. SSE2 takes
// `less` off the low halves' product while the high half's is still on its
// way.
inline __m128i ShareLess(__m128i w, __m128i e, __m128i less) {
#if defined(__SSE4_1__)
  return _mm_srai_epi32(_mm_sub_epi32(Times(w, e), less), 7);
#else
  const __m128i lo = _mm_sub_epi32(_mm_mullo_epi16(e, w), less);
  const __m128i hi = _mm_mulhi_epu16(e, w);
  return _mm_srai_epi32(_mm_add_epi32(lo, _mm_slli_epi32(hi, 16)), 7);
#endif
}

}  // namespace
}  // namespace detail
}  // namespace halftone
#endif
