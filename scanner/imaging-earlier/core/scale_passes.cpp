// The resampling passes of the earlier build's scaler.
#include "scanner/imaging-earlier/core/scale_passes.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixcore {
namespace {

std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

std::uint8_t RoundSum(float v) {
  const float r = v + 0.5f;
  return r <= 0.0f ? 0 : r >= 255.0f ? 255 : static_cast<std::uint8_t>(r);
}

template <std::uint32_t B>
void EnlargeAcrossOf(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::uint32_t outputs,
                     const EnlargeEntry* table) {
  std::uint8_t ext[B];
  for (std::uint32_t c = 0; c < B; ++c) ext[c] = width < 2 ? in[c] : Clamp255(2 * in[c] - in[B + c]);
  // From the last output to the first, as the pass may run in place.
  for (std::uint32_t j = outputs; j-- > 0;) {
    const EnlargeEntry& e = table[j];
    const std::uint8_t* a = e.index < 0 ? ext : in + static_cast<std::size_t>(e.index) * B;
    std::uint8_t* o = out + std::size_t{j} * B;
    if (e.w1 == 128) {
      for (std::uint32_t c = 0; c < B; ++c) o[c] = a[c];
      continue;
    }
    const std::uint8_t* b = in + static_cast<std::size_t>(e.index + 1) * B;
    for (std::uint32_t c = 0; c < B; ++c) {
      const unsigned v = (a[c] * unsigned{e.w1} + b[c] * unsigned{e.w2} + 4) >> 7;
      o[c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
    }
  }
}

// Each source byte is read by several windows: it is made a float once.
// Two outputs are summed side by side, each in its pairs' order, so that
// their two chains of additions overlap.
template <std::uint32_t B>
void ReduceAcrossOf(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::uint32_t outputs,
                    const ReduceTable& table, float* line) {
  for (std::size_t i = 0; i < std::size_t{width} * B; ++i) line[i] = static_cast<float>(in[i]);
  const auto add = [line](const ReducePair& p, float* s) {
    const float* px = line + static_cast<std::size_t>(p.index) * B;
    for (std::uint32_t c = 0; c < B; ++c) s[c] += px[c] * p.weight;
  };
  std::uint32_t j = 0;
  for (; j + 1 < outputs; j += 2) {
    const ReducePair* p = table.Pairs(j);
    const ReducePair* q = table.Pairs(j + 1);
    const std::uint32_t n = table.Count(j), m = table.Count(j + 1);
    float s[B] = {}, t[B] = {};
    std::uint32_t k = 0;
    for (; k < n && k < m; ++k) {
      add(p[k], s);
      add(q[k], t);
    }
    for (std::uint32_t r = k; r < n; ++r) add(p[r], s);
    for (std::uint32_t r = k; r < m; ++r) add(q[r], t);
    for (std::uint32_t c = 0; c < B; ++c) {
      out[std::size_t{j} * B + c] = RoundSum(s[c]);
      out[std::size_t{j + 1} * B + c] = RoundSum(t[c]);
    }
  }
  if (j < outputs) {
    float s[B] = {};
    for (std::uint32_t k = 0; k < table.Count(j); ++k) add(table.Pairs(j)[k], s);
    for (std::uint32_t c = 0; c < B; ++c) out[std::size_t{j} * B + c] = RoundSum(s[c]);
  }
}

// Four lines at once, each a lane: every sum is still made in its own pairs'
// order from the same floats, so each lane holds what ReduceAcrossOf makes
// of its line, while the arithmetic runs four lines wide. The floats are
// kept byte by byte with the four lines' values side by side.
template <std::uint32_t B>
void ReduceAcrossFourOf(const std::uint8_t* const* in, std::uint8_t* const* out, std::uint32_t width,
                        std::uint32_t outputs, const ReduceTable& table, float* lanes) {
  const std::size_t n = std::size_t{width} * B;
  std::size_t e = 0;
#if defined(__SSE2__)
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
#endif
  for (; e < n; ++e)
    for (std::uint32_t l = 0; l < 4; ++l) lanes[e * 4 + l] = static_cast<float>(in[l][e]);
  static constexpr std::uint32_t kWide = 4 * B;
#if defined(__SSE2__)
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
#else
  struct Sum {
    float v[kWide];
  };
  const auto clear = [](Sum* s) {
    for (float& x : s->v) x = 0.0f;
  };
  const auto add = [lanes](const ReducePair& p, Sum* s) {
    const float* px = lanes + static_cast<std::size_t>(p.index) * kWide;
    for (std::uint32_t q = 0; q < kWide; ++q) s->v[q] += px[q] * p.weight;
  };
  const auto put = [out](std::uint32_t j, const Sum& s) {
    for (std::uint32_t c = 0; c < B; ++c)
      for (std::uint32_t l = 0; l < 4; ++l) out[l][std::size_t{j} * B + c] = RoundSum(s.v[c * 4 + l]);
  };
#endif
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

void EnlargeAcross(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::uint32_t outputs,
                   const EnlargeEntry* table, std::uint32_t bytesPerPixel) {
  if (bytesPerPixel == 3) {
    EnlargeAcrossOf<3>(in, out, width, outputs, table);
  } else {
    EnlargeAcrossOf<1>(in, out, width, outputs, table);
  }
}

void ReduceAcross(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::uint32_t outputs,
                  const ReduceTable& table, std::uint32_t bytesPerPixel, float* line) {
  if (bytesPerPixel == 3) {
    ReduceAcrossOf<3>(in, out, width, outputs, table, line);
  } else {
    ReduceAcrossOf<1>(in, out, width, outputs, table, line);
  }
}

void ReduceAcrossFour(const std::uint8_t* const* in, std::uint8_t* const* out, std::uint32_t width,
                      std::uint32_t outputs, const ReduceTable& table, std::uint32_t bytesPerPixel, float* lanes) {
  if (bytesPerPixel == 3) {
    ReduceAcrossFourOf<3>(in, out, width, outputs, table, lanes);
  } else {
    ReduceAcrossFourOf<1>(in, out, width, outputs, table, lanes);
  }
}

void ReflectIndices(ReduceTable* table, std::uint32_t width) {
  const auto w = static_cast<std::int64_t>(width);
  for (std::size_t k = 0; k < table->pairs.size(); ++k) {
    std::int64_t i = table->pairs[k].index;
    if (i < 0) i = -i;
    if (i >= w) i = 2 * w - 1 - i;
    table->pairs[k].index = static_cast<std::int32_t>(std::clamp<std::int64_t>(i, 0, w - 1));
  }
}

void EnlargeDown(const Rows& in, const std::uint8_t* history, const OutRows& out, std::uint32_t outLines,
                 std::uint32_t lineBytes, const EnlargeEntry* table, BandPlace place) {
  const auto last = static_cast<std::int64_t>(in.count) - 1;
  for (std::uint32_t k = outLines; k-- > 0;) {
    const EnlargeEntry& e = table[place.produced + k];
    const std::int64_t up = std::int64_t{e.index} - place.seen;
    const std::uint8_t* upper = up <= -1 ? history : in[static_cast<std::uint32_t>(std::min(up, last))];
    std::uint8_t* o = out[k];
    if (e.w1 == 128) {
      std::memcpy(o, upper, lineBytes);
      continue;
    }
    const std::uint8_t* lower = in[static_cast<std::uint32_t>(std::clamp<std::int64_t>(up + 1, 0, last))];
    const unsigned w1 = e.w1, w2 = e.w2;
    for (std::uint32_t x = 0; x < lineBytes; ++x) {
      const unsigned v = (lower[x] * w2 + upper[x] * w1 + 4) >> 7;
      o[x] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
    }
  }
}

void ReduceDown(const Rows& in, const std::uint8_t* history, const OutRows& out, std::uint32_t outLines,
                std::uint32_t lineBytes, const ReduceTable& table, BandPlace place, float* sums) {
  const auto last = static_cast<std::int64_t>(in.count) - 1;
  for (std::uint32_t k = 0; k < outLines; ++k) {
    const std::uint32_t j = place.produced + k;
    const ReducePair* p = table.Pairs(j);
    const std::uint32_t n = table.Count(j);
    const auto row = [&](std::uint32_t q) {
      const std::int64_t i = std::int64_t{p[q].index} - place.seen;
      return i < 0 ? history : in[static_cast<std::uint32_t>(std::min(i, last))];
    };
    std::uint8_t* o = out[k];
    std::uint32_t x = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time with their sums held in registers over all
    // the taps, each still summed in the taps' order.
    const __m128i zero = _mm_setzero_si128();
    const __m128 half = _mm_set1_ps(0.5f), top = _mm_set1_ps(255.0f), none = _mm_setzero_ps();
    for (; x + 16 <= lineBytes; x += 16) {
      __m128 s[4] = {none, none, none, none};
      for (std::uint32_t q = 0; q < n; ++q) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row(q) + x));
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
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), bytes);
    }
#endif
    std::fill(sums + x, sums + lineBytes, 0.0f);
    for (std::uint32_t q = 0; q < n; ++q) {
      const std::uint8_t* r = row(q);
      const float w = p[q].weight;
      for (std::uint32_t y = x; y < lineBytes; ++y) sums[y] += static_cast<float>(r[y]) * w;
    }
    for (; x < lineBytes; ++x) o[x] = RoundSum(sums[x]);
  }
}

void ExtrapolatedLine(const Rows& band, std::uint32_t lineBytes, std::uint8_t* out) {
  if (band.count < 2) {
    std::memcpy(out, band[0], lineBytes);
    return;
  }
  const std::uint8_t* a = band[0];
  const std::uint8_t* b = band[1];
  for (std::uint32_t x = 0; x < lineBytes; ++x) out[x] = Clamp255(2 * a[x] - b[x]);
}

}  // namespace pixcore
