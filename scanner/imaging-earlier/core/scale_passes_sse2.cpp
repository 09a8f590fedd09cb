// The earlier build's scaler's vector kernels: reducing across four lines
// at once, each a lane, and reducing down sixteen bytes of a line at a time,
// with SSE2. Every sum is made in the taps' order from the same floats as
// the plain passes (scale_passes.cpp) make it, so the bytes are theirs.
#include <emmintrin.h>

#include "scanner/imaging-earlier/core/scale_passes.h"

namespace pixcore {
namespace {

// Four lines at once, each a lane: every sum is still made in its own pairs'
// order from the same floats, so each lane holds what ReduceAcrossOf makes
// of its line, while the arithmetic runs four lines wide. The floats are
// kept byte by byte with the four lines' values side by side.
template <std::uint32_t B>
void ReduceAcrossFourOf(const std::uint8_t* const* in, std::uint8_t* const* out, std::uint32_t width,
                        std::uint32_t outputs, const ReduceTable& table, float* lanes) {
  const std::size_t n = std::size_t{width} * B;
  std::size_t e = 0;
  const __m128i zero = _mm_setzero_si128();
  const auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  for (; e + 16 <= n; e += 16) {
    const __m128i a = load(in[0] + e), b = load(in[1] + e), c = load(in[2] + e), d = load(in[3] + e);
    const __m128i ab0 = _mm_unpacklo_epi8(a, b), ab1 = _mm_unpackhi_epi8(a, b);
    const __m128i cd0 = _mm_unpacklo_epi8(c, d), cd1 = _mm_unpackhi_epi8(c, d);
    // Each holds four bytes' four lines in turn.
    const __m128i quads[4] = {_mm_unpacklo_epi16(ab0, cd0), _mm_unpackhi_epi16(ab0, cd0),
                              _mm_unpacklo_epi16(ab1, cd1), _mm_unpackhi_epi16(ab1, cd1)};
    float* to = lanes + e * 4;
    for (const __m128i q : quads) {
      const __m128i lo = _mm_unpacklo_epi8(q, zero), hi = _mm_unpackhi_epi8(q, zero);
      _mm_storeu_ps(to, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
      _mm_storeu_ps(to + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
      _mm_storeu_ps(to + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
      _mm_storeu_ps(to + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
      to += 16;
    }
  }
  for (; e < n; ++e)
    for (std::uint32_t l = 0; l < 4; ++l) lanes[e * 4 + l] = static_cast<float>(in[l][e]);
  static constexpr std::uint32_t kWide = 4 * B;
  // A sum of four lanes per vector: B vectors per output pixel.
  struct Sum {
    __m128 v[B];
  };
  const auto clear = [](Sum* s) {
    for (__m128& x : s->v) x = _mm_setzero_ps();
  };
  const auto add = [lanes](const ReducePair& p, Sum* s) {
    const float* px = lanes + static_cast<std::size_t>(p.index) * kWide;
    const __m128 w = _mm_set1_ps(p.weight);
    for (std::uint32_t c = 0; c < B; ++c) s->v[c] = _mm_add_ps(s->v[c], _mm_mul_ps(_mm_loadu_ps(px + 4 * c), w));
  };
  // RoundSum of every lane: clamped to 0..255 before the truncation, which
  // is what its two tests give.
  const auto put = [out](std::uint32_t j, const Sum& s) {
    const __m128 half = _mm_set1_ps(0.5f), top = _mm_set1_ps(255.0f), none = _mm_setzero_ps();
    alignas(16) std::int32_t v[kWide];
    for (std::uint32_t c = 0; c < B; ++c) {
      const __m128 r = _mm_min_ps(_mm_max_ps(_mm_add_ps(s.v[c], half), none), top);
      _mm_store_si128(reinterpret_cast<__m128i*>(v + 4 * c), _mm_cvttps_epi32(r));
    }
    for (std::uint32_t c = 0; c < B; ++c)
      for (std::uint32_t l = 0; l < 4; ++l) out[l][std::size_t{j} * B + c] = static_cast<std::uint8_t>(v[c * 4 + l]);
  };
  std::uint32_t j = 0;
  for (; j + 1 < outputs; j += 2) {
    const ReducePair* p = table.Pairs(j);
    const ReducePair* q = table.Pairs(j + 1);
    const std::uint32_t np = table.Count(j), nq = table.Count(j + 1);
    Sum s, t;
    clear(&s);
    clear(&t);
    std::uint32_t k = 0;
    for (; k < np && k < nq; ++k) {
      add(p[k], &s);
      add(q[k], &t);
    }
    for (std::uint32_t r = k; r < np; ++r) add(p[r], &s);
    for (std::uint32_t r = k; r < nq; ++r) add(q[r], &t);
    put(j, s);
    put(j + 1, t);
  }
  if (j < outputs) {
    Sum s;
    clear(&s);
    for (std::uint32_t k = 0; k < table.Count(j); ++k) add(table.Pairs(j)[k], &s);
    put(j, s);
  }
}

}  // namespace

void ReduceAcrossFourSse2(const std::uint8_t* const* in, std::uint8_t* const* out, std::uint32_t width,
                          std::uint32_t outputs, const ReduceTable& table, std::uint32_t bytesPerPixel,
                          float* lanes) {
  if (bytesPerPixel == 3) {
    ReduceAcrossFourOf<3>(in, out, width, outputs, table, lanes);
  } else {
    ReduceAcrossFourOf<1>(in, out, width, outputs, table, lanes);
  }
}

std::uint32_t ReduceDownLineSse2(const Rows& in, const std::uint8_t* history, const ReducePair* p, std::uint32_t n,
                                 std::uint32_t seen, std::uint32_t lineBytes, std::uint8_t* out) {
  const auto last = static_cast<std::int64_t>(in.count) - 1;
  const __m128i zero = _mm_setzero_si128();
  const __m128 half = _mm_set1_ps(0.5f), top = _mm_set1_ps(255.0f), none = _mm_setzero_ps();
  std::uint32_t x = 0;
  // The sums stay in registers over all the taps.
  for (; x + 16 <= lineBytes; x += 16) {
    __m128 s[4] = {none, none, none, none};
    for (std::uint32_t q = 0; q < n; ++q) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(TapRow(in, history, p[q], seen, last) + x));
      const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
      const __m128 w = _mm_set1_ps(p[q].weight);
      s[0] = _mm_add_ps(s[0], _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), w));
      s[1] = _mm_add_ps(s[1], _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)), w));
      s[2] = _mm_add_ps(s[2], _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), w));
      s[3] = _mm_add_ps(s[3], _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)), w));
    }
    // RoundSum: clamped to 0..255 before the truncation.
    __m128i r[4];
    for (int c = 0; c < 4; ++c) r[c] = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(s[c], half), none), top));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(r[0], r[1]), _mm_packs_epi32(r[2], r[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), bytes);
  }
  return x;
}

}  // namespace pixcore
