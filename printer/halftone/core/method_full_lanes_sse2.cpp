// Method 0 for the three-, four- and six-plane cores at every dot count, the
// planes side by side in the 32-bit lanes of SSE2 registers (six planes take
// a register of four and one of two): the per-pixel table look-ups and the
// weight walk stay scalar, the error chains, thresholds, weight shares and
// cell writes run for all planes at once. Same decisions and error cells as
// the scalar pass. A vector kernel: the file is compiled a second time with
// SSE4.1 and HALFTONE_LANES_SSE41 (method_full_lanes_sse41.cpp,
// FullPassInLanesSse41), whose 32-bit multiply takes a weight share in one
// instruction instead of four; its eight-dot passes come from a third
// compile with HALFTONE_LANES_EIGHT as well (method_full_lanes8_sse41.cpp,
// FullPassEightDotsSse41), built with other scheduling.
#include <emmintrin.h>

#include <cstddef>
#include <cstring>

#include "printer/halftone/core/kernels.h"
#include "printer/halftone/core/lanes.h"

#if !defined(__SSE2__)
#error "a vector kernel: built with SSE2"
#endif
#if defined(HALFTONE_LANES_SSE41) && !defined(__SSE4_1__)
#error "the SSE4.1 passes need a build with -msse4.1"
#endif

namespace halftone {
namespace detail {
namespace {

// F thresholds (16-bit) of one plane in the low words of a register; the
// reads are exactly the scalar pass's.
template <int F>
inline __m128i LoadThresholds(const std::int16_t* t) {
  if (F == 1) return _mm_cvtsi32_si128(static_cast<std::uint16_t>(t[0]));
  if (F == 2) return Load32(t);
  if (F == 4) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t));
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
}

// The four planes' thresholds of dot d, sign-extended to their lanes, from
// the rows turned by Turn (dots 2i and 2i + 1 in the low and high halves of
// x[i]): the odd dot's is one shift away.
inline __m128i DotThresholds(const __m128i* x, int d) {
  const __m128i v = x[d >> 1];
  return _mm_srai_epi32((d & 1) ? v : _mm_slli_epi32(v, 16), 16);
}

// Four planes' threshold rows t0..t3 (F words each) turned so that lane j
// of x[i] holds plane j's dots 2i and 2i + 1.
template <int F>
inline void Turn(__m128i t0, __m128i t1, __m128i t2, __m128i t3, __m128i* x) {
  const __m128i a = _mm_unpacklo_epi32(t0, t1), b = _mm_unpacklo_epi32(t2, t3);
  x[0] = _mm_unpacklo_epi64(a, b);
  if (F >= 4) x[1] = _mm_unpackhi_epi64(a, b);
  if (F == 8) {
    const __m128i c = _mm_unpackhi_epi32(t0, t1), e = _mm_unpackhi_epi32(t2, t3);
    x[2] = _mm_unpacklo_epi64(c, e);
    x[3] = _mm_unpackhi_epi64(c, e);
  }
}

// Four planes' weight bytes of one dot (32-bit loads) or of two dots in a
// row (64-bit loads: the second dot's in `second`), plane-major.
inline __m128i PlaneMajor(__m128i a, __m128i b, __m128i c, __m128i d, __m128i* second) {
  const __m128i ab = _mm_unpacklo_epi8(a, b);  // a0 b0 a1 b1 ..
  const __m128i cd = _mm_unpacklo_epi8(c, d);
  if (second) *second = _mm_unpackhi_epi16(ab, cd);
  return _mm_unpacklo_epi16(ab, cd);
}

// Lanes of register group r of P planes: four, or what the last group holds.
template <int P>
constexpr int LanesOf(int r) {
  return P - 4 * r < 4 ? P - 4 * r : 4;
}

// Error cells of one group: L of them, read and written exactly, except
// that three cells are read as four (the fourth lies inside the row).
template <int L>
inline __m128i LoadCells(const std::int32_t* p) {
  if (L == 2) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

template <int L>
inline void StoreCells(std::int32_t* p, __m128i v) {
  if (L == 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  } else {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (L == 3) p[2] = _mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v));
  }
}

// The cell store behind the dot. Three planes store four lanes: the extra
// lane lands on a cell the pass still holds open (the next dot's first cell
// going right, the previous dot's last going left), stored over later.
template <int L, bool kLeftToRight>
inline void StoreBehind(std::int32_t* p, __m128i v) {
  if (L != 3)
    StoreCells<L>(p, v);
  else if (kLeftToRight)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p - 1), _mm_slli_si128(v, 4));
}

template <int P, int F, bool kLeftToRight>
void Pass(HalftoneEngine& en, std::uint8_t* out, int start, int end, int g, std::ptrdiff_t wp) {
  constexpr int kGroups = (P + 3) / 4;
#if defined(__SSE4_1__)
  constexpr bool kPackDots = F == 8;
#else
  constexpr bool kPackDots = false;
#endif
  constexpr int kTurned = F < 2 ? 1 : F / 2;
  const int readRow = kLeftToRight ? 0 : 1;
  const std::int32_t* read = en.errorRows[readRow] + P;  // cell (q, j) at [q P + j]
  std::int32_t* write = en.errorRows[1 - readRow] + P;
  const std::uint8_t* pixels = en.pixels;
  const std::int8_t* takes = en.takeErrors;
  const ValueEntry(*values)[256] = en.values;
  const std::int16_t* thresholds = en.thresholds;
  const std::uint8_t* weights = en.weights;
  const std::size_t outStride = static_cast<std::size_t>(F) * en.swathWidth / 8;
  constexpr int kBehind = kLeftToRight ? -P : P;
  constexpr int kAhead = -kBehind;

  const __m128i zero = _mm_setzero_si128();
  const __m128i dotValue = _mm_set1_epi32(kDotValue);
  const __m128i topBit = _mm_set1_epi32(0x80);
  const __m128i lowByte = _mm_set1_epi32(0xFF);
  __m128i e[kGroups], behind[kGroups], here[kGroups], bits[kGroups];
  for (int r = 0; r < kGroups; ++r) e[r] = behind[r] = here[r] = bits[r] = zero;

  const int count = end - start;
  for (int n = 0; n < count; ++n) {
    const int k = kLeftToRight ? start + n : end - 1 - n;
    const int gOld = g;
    g += P * F;
    g = g > kThresholdWrap ? 0 : g;
    const int pos = k * F;

    // Scalar: the look-ups, and the weight walk plane by plane.
    const std::uint8_t* px = pixels + k * P;
    std::int32_t amount[4 * kGroups] = {};
    __m128i thr[4 * kGroups];
    const std::uint8_t* ws[4 * kGroups];
#pragma GCC unroll 6
    for (int j = 0; j < P; ++j) {
      const ValueEntry& ve = values[j][px[j]];
      ws[j] = weights + ve.weightOffset + (wp & ve.walkMask);
      wp += ve.walkStep;
      amount[j] = ve.amount;
      thr[j] = LoadThresholds<F>(thresholds + ve.thresholdRow + gOld + j * F);
    }
    for (int j = P; j < 4 * kGroups; ++j) thr[j] = zero, ws[j] = nullptr;
    if (wp > kWeightWrap) wp = 0;

    __m128i turned[kGroups][kTurned], take[kGroups], add[kGroups];
#pragma GCC unroll 2
    for (int r = 0; r < kGroups; ++r) {
      Turn<F>(thr[4 * r], thr[4 * r + 1], thr[4 * r + 2], thr[4 * r + 3], turned[r]);
      // Each plane's -1 / 0 byte widened to its lane (bytes past the
      // group's planes are in the scratch and go to unused lanes).
      __m128i t = Load32(takes + k * P + 4 * r);
      t = _mm_unpacklo_epi8(t, t);
      take[r] = _mm_unpacklo_epi16(t, t);
      // Built in registers: a load over four fresh scalar stores would stall.
      add[r] = _mm_set_epi32(amount[4 * r + 3], amount[4 * r + 2], amount[4 * r + 1], amount[4 * r]);
    }

    __m128i oddDot[kGroups];
    [[maybe_unused]] __m128i lastDot[kGroups], pairs[kGroups][4], quads[kGroups][2];
#pragma GCC unroll 8
    for (int d = 0; d < F; ++d) {
      const int q = kLeftToRight ? pos + d : pos + F - 1 - d;
#pragma GCC unroll 2
      for (int r = 0; r < kGroups; ++r) {
        constexpr int kLast = LanesOf<P>(kGroups - 1);
        const int cell = q * P + 4 * r;
        const bool full = r + 1 < kGroups;
        // The weight sets of two dots in a row come from one load per plane.
        __m128i all;
        if (F == 1) {
          auto weight = [&](int j) { return j < P ? Load32(ws[j]) : zero; };
          all = PlaneMajor(weight(4 * r), weight(4 * r + 1), weight(4 * r + 2), weight(4 * r + 3), nullptr);
        } else if ((d & 1) == 0) {
          auto weight = [&](int j) {
            return j < P ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ws[j] + 4 * d)) : zero;
          };
          all = PlaneMajor(weight(4 * r), weight(4 * r + 1), weight(4 * r + 2), weight(4 * r + 3), &oddDot[r]);
        } else {
          all = oddDot[r];
        }
        __m128i w[4];
        Widen(all, w);
        const __m128i cells = full ? LoadCells<4>(read + cell) : LoadCells<kLast>(read + cell);
        const __m128i fresh = _mm_add_epi32(add[r], _mm_and_si128(cells, take[r]));
        const __m128i sum = _mm_add_epi32(e[r], fresh);
        // e + fresh > threshold. One group tests it as e > threshold - fresh
        // so that the error before waits on the compare alone; two groups'
        // chains overlap, and the instruction it costs counts for more.
        // Neither form wraps: an error is a 32-bit product shifted right by
        // 7, within 2^24 either way, a cell the sum of three of them.
        const __m128i threshold = DotThresholds(turned[r], d);
        const __m128i dot = kGroups == 1 ? _mm_cmpgt_epi32(e[r], _mm_sub_epi32(threshold, fresh))
                                         : _mm_cmpgt_epi32(sum, threshold);
        const __m128i ej = _mm_sub_epi32(sum, _mm_and_si128(dot, dotValue));
        // The error carried to the next dot, (w3 x ej) >> 7, is the chain
        // that bounds the pass: the same value modulo 2^32 is put together
        // so that the least work waits on the error before.
#if defined(__SSE4_1__)
        if (kGroups == 1 && F > 2) {
          e[r] = CarryNext(w[3], e[r], fresh, dot, dotValue);
        } else {
          // Two groups' chains overlap each other, and at one or two dots
          // a pixel the pixel's own work fills the gaps: the multiplies
          // and shifts (half the vector units take them) count for more
          // than a shorter chain.
          e[r] = Share(w[3], ej);
        }
#else
        // Its product is taken before the decision and the dot's share of
        // it, w3 x kDotValue, taken off after.
        e[r] = ShareLess(w[3], sum, _mm_and_si128(dot, TimesLarge(w[3], kDotValue)));
#endif
        if (kPackDots) {
          // The dot masks packed down to bytes, two dots and then four at
          // a time (see the byte at the pixel's end).
          if (d & 1) pairs[r][d >> 1] = _mm_packs_epi32(lastDot[r], dot);
          lastDot[r] = dot;
          if (d == 3) quads[r][0] = _mm_packs_epi16(pairs[r][0], pairs[r][1]);
          if (d == 7) quads[r][1] = _mm_packs_epi16(pairs[r][2], pairs[r][3]);
        } else {
          // Dots shift into the byte from the side the pass comes from.
          bits[r] = kLeftToRight ? _mm_sub_epi32(_mm_slli_epi32(bits[r], 1), dot)
                                 : _mm_or_si128(_mm_srli_epi32(bits[r], 1), _mm_and_si128(dot, topBit));
        }
        const __m128i done = _mm_add_epi32(behind[r], Share(w[0], ej));
        if (full)
          StoreBehind<4, kLeftToRight>(write + cell + kBehind, done);
        else
          StoreBehind<kLast, kLeftToRight>(write + cell + kBehind, done);
        behind[r] = _mm_add_epi32(here[r], Share(w[1], ej));
        here[r] = Share(w[2], ej);
      }
    }

#if defined(__SSE4_1__)
    if (kPackDots) {
      // Eight dots a pixel make its byte of each plane. quads[r][i] holds
      // dot 4 i + d of lane j in byte 4 d + j: a byte shuffle puts each
      // lane's eight dots side by side, the first in the byte's top bit
      // going right and the last going left, and movemask takes them.
      // Fewer operations than shifting each dot in, and off the error's
      // path.
      std::uint8_t* o = out + (pos >> 3);
      for (int r = 0; r < kGroups; ++r) {
        const __m128i byLane = kLeftToRight ? _mm_setr_epi8(12, 8, 4, 0, 13, 9, 5, 1, 14, 10, 6, 2, 15, 11, 7, 3)
                                            : _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
        const __m128i first = _mm_shuffle_epi8(quads[r][kLeftToRight ? 1 : 0], byLane);
        const __m128i second = _mm_shuffle_epi8(quads[r][kLeftToRight ? 0 : 1], byLane);
        const unsigned low = static_cast<unsigned>(_mm_movemask_epi8(_mm_unpacklo_epi32(first, second)));
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(_mm_unpackhi_epi32(first, second)));
        const unsigned four = low | high << 16;
        for (int j = 4 * r; j < P && j < 4 * r + 4; ++j)
          o[j * outStride] = static_cast<std::uint8_t>(four >> (8 * (j - 4 * r)));
      }
      continue;
    }
#endif
    // A byte is done after its last pixel of the pass, or at the pass's
    // last pixel, which may leave it part-filled and needing a shift into
    // place. The output was cleared, so the byte is stored, not or-ed.
    const bool byteDone = F == 8 || n == count - 1 || (kLeftToRight ? ((pos + F) & 7) == 0 : (pos & 7) == 0);
    if (byteDone) {
      const int align = kLeftToRight ? 8 - F - (pos & 7) : pos & 7;
      const __m128i shift = _mm_cvtsi32_si128(align);
      std::uint8_t* o = out + (pos >> 3);
      for (int r = 0; r < kGroups; ++r) {
        __m128i bytes = kLeftToRight ? _mm_sll_epi32(bits[r], shift) : _mm_srl_epi32(bits[r], shift);
        bytes = _mm_and_si128(bytes, lowByte);
        bytes = _mm_packus_epi16(_mm_packs_epi32(bytes, zero), zero);
        std::uint32_t four = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
        for (int j = 4 * r; j < P && j < 4 * r + 4; ++j, four >>= 8)
          o[j * outStride] = static_cast<std::uint8_t>(four);
        bits[r] = zero;
      }
    }
  }
  // The two cells still open after the last dot.
  const int lastQ = kLeftToRight ? end * F - 1 : start * F;
  for (int r = 0; r < kGroups; ++r) {
    std::int32_t* cell = write + lastQ * P + 4 * r;
    if (r + 1 < kGroups) {
      StoreCells<4>(cell, behind[r]);
      StoreCells<4>(cell + kAhead, here[r]);
    } else {
      StoreCells<LanesOf<P>(kGroups - 1)>(cell, behind[r]);
      StoreCells<LanesOf<P>(kGroups - 1)>(cell + kAhead, here[r]);
    }
  }
}

template <int P, int F>
void ByDirection(HalftoneEngine& en, std::uint8_t* out, bool leftToRight, int start, int end, int g, int wp) {
  if (leftToRight)
    Pass<P, F, true>(en, out, start, end, g, wp);
  else
    Pass<P, F, false>(en, out, start, end, g, wp);
}

template <int P>
bool ByDots(HalftoneEngine& en, std::uint8_t* out, bool leftToRight, int start, int end, int g, int wp) {
  switch (en.dotsPerPixel) {
    case 1: ByDirection<P, 1>(en, out, leftToRight, start, end, g, wp); return true;
    case 2: ByDirection<P, 2>(en, out, leftToRight, start, end, g, wp); return true;
    case 4: ByDirection<P, 4>(en, out, leftToRight, start, end, g, wp); return true;
    case 8:
#if defined(HALFTONE_LANES_SSE41)
      return FullPassEightDotsSse41(en, out, leftToRight, start, end, g, wp);
#else
      ByDirection<P, 8>(en, out, leftToRight, start, end, g, wp);
      return true;
#endif
    default: return false;
  }
}

#if !defined(HALFTONE_LANES_EIGHT)
bool ByPlanes(HalftoneEngine& en, std::uint8_t* out, bool leftToRight, int start, int end, int g, int wp) {
  switch (en.planeCount) {
    case 3: return ByDots<3>(en, out, leftToRight, start, end, g, wp);
    case 4: return ByDots<4>(en, out, leftToRight, start, end, g, wp);
    case 6: return ByDots<6>(en, out, leftToRight, start, end, g, wp);
    default: return false;
  }
}
#endif

}  // namespace

#if defined(HALFTONE_LANES_EIGHT)
bool FullPassEightDotsSse41(HalftoneEngine& en, std::uint8_t* out, bool leftToRight, int start, int end, int g,
                            int wp) {
  switch (en.planeCount) {
    case 3: ByDirection<3, 8>(en, out, leftToRight, start, end, g, wp); return true;
    case 4: ByDirection<4, 8>(en, out, leftToRight, start, end, g, wp); return true;
    case 6: ByDirection<6, 8>(en, out, leftToRight, start, end, g, wp); return true;
    default: return false;
  }
}
#elif defined(HALFTONE_LANES_SSE41)
bool FullPassInLanesSse41(HalftoneEngine& en, std::uint8_t* out, bool leftToRight, int start, int end, int g, int wp) {
  return ByPlanes(en, out, leftToRight, start, end, g, wp);
}
#else
bool FullPassInLanes(HalftoneEngine& en, std::uint8_t* out, bool leftToRight, int start, int end, int g, int wp) {
  if (en.wideMultiply) return FullPassInLanesSse41(en, out, leftToRight, start, end, g, wp);
  return ByPlanes(en, out, leftToRight, start, end, g, wp);
}
#endif

}  // namespace detail
}  // namespace halftone
