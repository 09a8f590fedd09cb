// SSE2 helpers of the filters' vector kernels: exact division of 16-bit
// lanes by a constant, byte-lane sorting steps, and loads at byte offsets.
// Internal linkage: only the kernels, built with SSE2, have them.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace pix {
namespace {

// n / d rounded down in each unsigned 16-bit lane, exact for n < 32768 and
// any d >= 1: with s = floor(log2 d) and m = ceil(2^(16+s) / d) the error of
// n * m / 2^(16+s) stays below 1/d, so (n * m) >> (16 + s) is the quotient.
class LaneDivider {
 public:
  explicit LaneDivider(std::uint32_t d) {
    std::uint32_t s = 0;
    while ((2u << s) <= d) ++s;
    shift_ = _mm_cvtsi32_si128(static_cast<int>(s));
    powerOfTwo_ = (d & (d - 1)) == 0;
    const std::uint64_t m = ((std::uint64_t{1} << (16 + s)) + d - 1) / d;
    mul_ = _mm_set1_epi16(static_cast<short>(powerOfTwo_ ? 0 : m));
  }
  __m128i operator()(__m128i n) const {
    return powerOfTwo_ ? _mm_srl_epi16(n, shift_) : _mm_srl_epi16(_mm_mulhi_epu16(n, mul_), shift_);
  }

 private:
  __m128i mul_;
  __m128i shift_;
  bool powerOfTwo_;
};

inline __m128i Load16(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store16(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The low and high eight bytes of a vector widened to 16-bit lanes.
inline __m128i Lo16(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i Hi16(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// One compare-and-exchange of unsigned byte lanes: a gets the smaller.
inline void Order(__m128i& a, __m128i& b) {
  const __m128i lo = _mm_min_epu8(a, b);
  b = _mm_max_epu8(a, b);
  a = lo;
}

// The middle of three byte lanes.
inline __m128i Median3(__m128i a, __m128i b, __m128i c) {
  return _mm_max_epu8(_mm_min_epu8(a, b), _mm_min_epu8(_mm_max_epu8(a, b), c));
}

// (a + b) / 2 rounded down in byte lanes.
inline __m128i FloorAverage(__m128i a, __m128i b) {
  return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

}  // namespace
}  // namespace pix
