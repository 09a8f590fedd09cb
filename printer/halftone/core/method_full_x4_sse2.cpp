// Method 0 at one dot per pixel for the four-plane core, the planes side by
// side in the lanes of SSE2 registers: a pixel's four value entries are
// loaded whole and transposed, and the error chain, the weight shares and
// the cell writes run for all four planes at once. Same decisions and error
// cells as the scalar pass.
// The line scratch of the three-, four- and six-plane cores is interleaved
// sixteen pixels at a time. A vector kernel; the pass is compiled a second
// time with SSE4.1 (method_full_x4_sse41.cpp, FullPassFourPlanesSse41).
#include <emmintrin.h>

#include <cstddef>
#include <cstring>

#include "printer/halftone/core/kernels.h"
#include "printer/halftone/core/lanes.h"

#if !defined(__SSE2__)
#error "a vector kernel: built with SSE2"
#endif

namespace halftone {
namespace detail {
namespace {

constexpr int kPlanes = 4;

// A pixel reads the threshold pairs at walk positions g .. g + 3 and, in the
// SSE4.1 build, 16 weight bytes at the walk position.
static_assert(kThresholdWrap + kPlanes <= kThresholdRowLength, "threshold pairs end inside their row");
static_assert(kWeightWrap + 16 <= static_cast<int>(kWeightTableBytes), "walk loads end inside the weight table");

#if defined(__SSE4_1__)
// The weight walk of a pixel, by its walk planes (bit j for plane j): the
// walk planes read consecutive sets from the walk position, so one 16-byte
// load holds them all and a byte shuffle puts each plane's set in the
// plane's lane (0x80 zeroes a fixed-set plane's bytes).
struct WalkPattern {
  alignas(16) std::int8_t gather[16][16];
  std::int8_t step[16];
};

constexpr WalkPattern MakeWalkPatterns() {
  WalkPattern t{};
  for (int p = 0; p < 16; ++p) {
    int rank = 0;
    for (int j = 0; j < kPlanes; ++j) {
      const bool walk = (p >> j) & 1;
      for (int i = 0; i < 4; ++i) t.gather[p][4 * j + i] = static_cast<std::int8_t>(walk ? 4 * rank + i : 0x80);
      rank += walk;
    }
    t.step[p] = static_cast<std::int8_t>(4 * rank);
  }
  return t;
}

constexpr WalkPattern kWalkPatterns = MakeWalkPatterns();

// The four planes' weight sets, plane j's w0..w3 in the bytes of lane j,
// turned so that register i holds wi of every plane, zero-extended.
inline void WidenByPlane(__m128i sets, __m128i* w) {
  w[0] = _mm_shuffle_epi8(sets, _mm_setr_epi8(0, -1, -1, -1, 4, -1, -1, -1, 8, -1, -1, -1, 12, -1, -1, -1));
  w[1] = _mm_shuffle_epi8(sets, _mm_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1));
  w[2] = _mm_shuffle_epi8(sets, _mm_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1));
  w[3] = _mm_srli_epi32(sets, 24);
}
#endif

// The four planes' byte of dots, gathered in the low byte of each lane
// from the side the pass comes from, shifted by `align` into place and
// stored a plane stride apart.
template <bool kLeftToRight>
inline void PutBytes(__m128i bits, std::uint8_t* o, std::size_t stride, int align) {
  const __m128i shift = _mm_cvtsi32_si128(align);
  __m128i bytes = kLeftToRight ? _mm_sll_epi32(bits, shift) : _mm_srl_epi32(bits, shift);
  bytes = _mm_and_si128(bytes, _mm_set1_epi32(0xFF));
  bytes = _mm_packus_epi16(_mm_packs_epi32(bytes, _mm_setzero_si128()), _mm_setzero_si128());
  const std::uint32_t four = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
  o[0] = static_cast<std::uint8_t>(four);
  o[stride] = static_cast<std::uint8_t>(four >> 8);
  o[2 * stride] = static_cast<std::uint8_t>(four >> 16);
  o[3 * stride] = static_cast<std::uint8_t>(four >> 24);
}

template <bool kLeftToRight>
void Pass(HalftoneEngine& en, std::uint8_t* out, int start, int end, int g, std::ptrdiff_t wp) {
  const int readRow = kLeftToRight ? 0 : 1;
  const std::int32_t* read = en.errorRows[readRow] + kPlanes;  // cell (q, j) at [q 4 + j]
  std::int32_t* write = en.errorRows[1 - readRow] + kPlanes;
  const std::uint8_t* pixels = en.pixels;
  const std::int8_t* takes = en.takeErrors;
  const LaneValue(*lanes)[256] = en.laneValues;
  // Threshold pairs at the walk position; the second row kThresholdRowLength on.
  const std::int32_t* const pairs = en.thresholdPairs[0];
  const std::int32_t* const pairsWrap = pairs + kThresholdWrap;
  const std::int32_t* pairsAt = pairs + g;
  const std::uint8_t* weights = en.weights;
#if !defined(__SSE4_1__)
  const ValueEntry(*values)[256] = en.values;
#endif
  const std::size_t outStride = static_cast<std::size_t>(en.swathWidth) / 8;
  constexpr int kBehind = kLeftToRight ? -kPlanes : kPlanes;
  constexpr int kAhead = -kBehind;

  const __m128i zero = _mm_setzero_si128();
  const __m128i dotValue = _mm_set1_epi32(kDotValue);
  const __m128i topBit = _mm_set1_epi32(0x80);
  const __m128i amountBits = _mm_set1_epi32(0x7FFFFFFF);
  __m128i e = zero, behind = zero, here = zero, bits = zero;

  const int count = end - start;
  for (int n = 0; n < count; ++n) {
    const int k = kLeftToRight ? start + n : end - 1 - n;

    const std::uint8_t* px = pixels + k * kPlanes;
    auto lane = [&](int j) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&lanes[j][px[j]])); };
    // The four entries turned into amount, selects and fixed sets by plane.
    const __m128i ab = _mm_unpacklo_epi32(lane(0), lane(1));  // a.amount b.amount a.low b.low
    const __m128i cd = _mm_unpacklo_epi32(lane(2), lane(3));
    const __m128i abHigh = _mm_unpackhi_epi32(lane(0), lane(1));  // a.high b.high a.fixed b.fixed
    const __m128i cdHigh = _mm_unpackhi_epi32(lane(2), lane(3));
    const __m128i amountAndWalk = _mm_unpacklo_epi64(ab, cd);
    const __m128i amount = _mm_and_si128(amountAndWalk, amountBits);
    const __m128i selectLow = _mm_unpackhi_epi64(ab, cd);
    const __m128i selectHigh = _mm_unpacklo_epi64(abHigh, cdHigh);

    // Plane j's threshold at walk position g + j from its class row.
    const __m128i threshold = _mm_add_epi32(
        _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pairsAt)), selectLow),
        _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pairsAt + kThresholdRowLength)), selectHigh));
    pairsAt += kPlanes;
    pairsAt = pairsAt > pairsWrap ? pairs : pairsAt;

    // Weight sets w0..w3 of the four planes, turned so that register i
    // holds wi of every plane.
    __m128i w[4];
#if defined(__SSE4_1__)
    {
      const int walkPlanes = _mm_movemask_ps(_mm_castsi128_ps(amountAndWalk));
      const __m128i fixedSets = _mm_unpackhi_epi64(abHigh, cdHigh);  // a0 a1 a2 a3 b0 ..
      const __m128i walked =
          _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + wp)),
                           _mm_load_si128(reinterpret_cast<const __m128i*>(kWalkPatterns.gather[walkPlanes])));
      wp += kWalkPatterns.step[walkPlanes];
      if (wp > kWeightWrap) wp = 0;
      WidenByPlane(_mm_or_si128(walked, fixedSets), w);
    }
#else
    {
      const ValueEntry& a = values[0][px[0]];
      const ValueEntry& b = values[1][px[1]];
      const ValueEntry& c = values[2][px[2]];
      const ValueEntry& d = values[3][px[3]];
      // The weight walk moves on plane by plane within the pixel
      // (pointer-wide, so that the offsets need no widening).
      const std::uint8_t* wa = weights + a.weightOffset + (wp & a.walkMask);
      wp += a.walkStep;
      const std::uint8_t* wb = weights + b.weightOffset + (wp & b.walkMask);
      wp += b.walkStep;
      const std::uint8_t* wc = weights + c.weightOffset + (wp & c.walkMask);
      wp += c.walkStep;
      const std::uint8_t* wd = weights + d.weightOffset + (wp & d.walkMask);
      wp += d.walkStep;
      if (wp > kWeightWrap) wp = 0;
      const __m128i wab = _mm_unpacklo_epi8(Load32(wa), Load32(wb));  // a0 b0 a1 b1 ..
      const __m128i wcd = _mm_unpacklo_epi8(Load32(wc), Load32(wd));
      Widen(_mm_unpacklo_epi16(wab, wcd), w);  // a0 b0 c0 d0 a1 b1 c1 d1 ..
    }
#endif
    // Each plane's -1 / 0 byte widened to its lane.
#if defined(__SSE4_1__)
    const __m128i take = _mm_cvtepi8_epi32(Load32(takes + k * kPlanes));
#else
    __m128i take = Load32(takes + k * kPlanes);
    take = _mm_unpacklo_epi8(take, take);
    take = _mm_unpacklo_epi16(take, take);
#endif

    const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(read + k * kPlanes));
    const __m128i fresh = _mm_add_epi32(amount, _mm_and_si128(cells, take));
    // e + fresh > threshold tested as e > threshold - fresh, off the error's
    // path. Neither side wraps: the carried error and each share are 32-bit
    // values shifted down by 7 (within +-2^24), a cell holds at most three
    // shares, the amount is below 2^16 and the threshold 16-bit.
    const __m128i dot = _mm_cmpgt_epi32(e, _mm_sub_epi32(threshold, fresh));
    const __m128i left = _mm_sub_epi32(_mm_add_epi32(e, fresh), _mm_and_si128(dot, dotValue));
    // Pixels shift into the byte from the side the pass comes from.
    bits = kLeftToRight ? _mm_sub_epi32(_mm_slli_epi32(bits, 1), dot)
                        : _mm_or_si128(_mm_srli_epi32(bits, 1), _mm_and_si128(dot, topBit));

    _mm_storeu_si128(reinterpret_cast<__m128i*>(write + k * kPlanes + kBehind),
                     _mm_add_epi32(behind, Share(w[0], left)));
    behind = _mm_add_epi32(here, Share(w[1], left));
    here = Share(w[2], left);
#if defined(__SSE4_1__)
    // The error carried on is the one dependency from pixel to pixel.
    e = CarryNext(w[3], e, fresh, dot, dotValue);
#else
    e = Share(w[3], left);
#endif

    // A byte is done after its last pixel of the pass.
    if (kLeftToRight ? ((k + 1) & 7) == 0 : (k & 7) == 0) {
      PutBytes<kLeftToRight>(bits, out + (k >> 3), outStride, 0);
      bits = zero;
    }
  }
  // The pass's last pixel may leave its byte part-filled, to be shifted
  // into place.
  if (count > 0) {
    const int lastK = kLeftToRight ? end - 1 : start;
    if (kLeftToRight ? ((lastK + 1) & 7) != 0 : (lastK & 7) != 0)
      PutBytes<kLeftToRight>(bits, out + (lastK >> 3), outStride, kLeftToRight ? 7 - (lastK & 7) : lastK & 7);
  }
  // The two cells still open after the last dot.
  const int lastQ = kLeftToRight ? end - 1 : start;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(write + lastQ * kPlanes), behind);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(write + lastQ * kPlanes + kAhead), here);
}

bool ByDirection(HalftoneEngine& en, std::uint8_t* out, bool leftToRight, int start, int end, int g, int wp) {
  if (leftToRight)
    Pass<true>(en, out, start, end, g, wp);
  else
    Pass<false>(en, out, start, end, g, wp);
  return true;
}

}  // namespace

#if defined(HALFTONE_LANES_SSE41)
bool FullPassFourPlanesSse41(HalftoneEngine& en, std::uint8_t* out, bool leftToRight, int start, int end, int g,
                             int wp) {
  return ByDirection(en, out, leftToRight, start, end, g, wp);
}
#else
namespace {

inline __m128i LoadBytes(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The four-pixel averages of pixels i .. i + 15 of a plane, which reads
// bytes i .. i + 18: pair sums in 16-bit lanes, then the pairs two apart.
inline __m128i FourPixelAverages(const std::uint8_t* v) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = LoadBytes(v), b = LoadBytes(v + 1), c = LoadBytes(v + 2), d = LoadBytes(v + 3);
  const __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                                   _mm_add_epi16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero)));
  const __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                                   _mm_add_epi16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero)));
  return _mm_packus_epi16(_mm_srli_epi16(lo, 2), _mm_srli_epi16(hi, 2));
}

// -1 where a pixel takes the errors of the line before, 0 where the edge
// rule (prev >= cur + 16 and cur <= 13, unsigned bytes) drops them; the
// saturated sum only differs where cur > 13 already fails.
inline __m128i TakeMask(const std::uint8_t* prev, __m128i c) {
  const __m128i p = LoadBytes(prev);
  const __m128i c16 = _mm_adds_epu8(c, _mm_set1_epi8(16));
  const __m128i edge =
      _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(p, c16), p), _mm_cmpeq_epi8(_mm_min_epu8(c, _mm_set1_epi8(13)), c));
  return _mm_xor_si128(edge, _mm_set1_epi8(-1));
}

// The scalar interleave of pixels [i, end) of P planes.
template <int P>
void InterleaveRest(HalftoneEngine& en, const std::uint8_t* planes, int i, int end) {
  const std::size_t width = en.swathWidth;
  for (; i < end; ++i)
    for (int j = 0; j < P; ++j) {
      const std::uint8_t* prev = en.planes[j].prevAverage;
      const std::uint8_t* cur = en.planes[j].curAverage;
      const int edge = (prev[i] >= cur[i] + 16) & (cur[i] <= 13);
      en.pixels[i * P + j] = planes[j * width + i];
      en.takeErrors[i * P + j] = static_cast<std::int8_t>(edge - 1);
    }
}

// Sixteen pixels' bytes of P planes to the scratch at o: P stores of `fill`
// where every byte is `fill`, else interleaved by `put`.
template <int P, class Put>
inline void PutOrFill(const __m128i (&x)[P], __m128i fill, std::uint8_t* o, Put put) {
  __m128i same = _mm_cmpeq_epi8(x[0], fill);
  for (int j = 1; j < P; ++j) same = _mm_and_si128(same, _mm_cmpeq_epi8(x[j], fill));
  if (_mm_movemask_epi8(same) != 0xFFFF) {
    put(x, o);
    return;
  }
  for (int j = 0; j < P; ++j) _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16 * j), fill);
}

// Pixels [start, end) of P planes: sixteen at a time while their averages'
// bytes lie inside the line, the averages and a copy of the bytes stored
// and the bytes and take masks handed to `put` with the scratch they go to;
// the rest one by one.
template <int P, class Put>
void InterleaveBlocks(HalftoneEngine& en, const std::uint8_t* planes, int start, int end, Put put) {
  const std::size_t width = en.swathWidth;
  int i = start;
  for (; i + 19 <= end; i += 16) {
    __m128i v[P], t[P];
    for (int j = 0; j < P; ++j) {
      const std::uint8_t* plane = planes + j * width + i;
      v[j] = LoadBytes(plane);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(en.linePlanes + j * width + i), v[j]);
      const __m128i avg = FourPixelAverages(plane);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(en.planes[j].curAverage + i), avg);
      t[j] = TakeMask(en.planes[j].prevAverage + i, avg);
    }
    // White stretches have all bytes 0, and nearly every pixel takes the
    // errors of the line before: those blocks are stored whole.
    PutOrFill<P>(v, _mm_setzero_si128(), en.pixels + i * P, put);
    PutOrFill<P>(t, _mm_set1_epi8(-1), reinterpret_cast<std::uint8_t*>(en.takeErrors) + i * P, put);
  }
  for (int j = 0; j < P; ++j) {
    AveragesFrom(planes + j * width, en.planes[j].curAverage, start, i, end);
    if (i < end) std::memcpy(en.linePlanes + j * width + i, planes + j * width + i, static_cast<std::size_t>(end - i));
  }
  InterleaveRest<P>(en, planes, i, end);
}

}  // namespace

bool InterleaveFourPlanes(HalftoneEngine& en, const std::uint8_t* planes, int start, int end) {
  InterleaveBlocks<kPlanes>(en, planes, start, end, [](const __m128i (&x)[kPlanes], std::uint8_t* o) {
    auto store = [](void* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    const __m128i ab0 = _mm_unpacklo_epi8(x[0], x[1]), ab1 = _mm_unpackhi_epi8(x[0], x[1]);
    const __m128i cd0 = _mm_unpacklo_epi8(x[2], x[3]), cd1 = _mm_unpackhi_epi8(x[2], x[3]);
    store(o, _mm_unpacklo_epi16(ab0, cd0));
    store(o + 16, _mm_unpackhi_epi16(ab0, cd0));
    store(o + 32, _mm_unpacklo_epi16(ab1, cd1));
    store(o + 48, _mm_unpackhi_epi16(ab1, cd1));
  });
  return true;
}

bool InterleaveThreePlanes(HalftoneEngine& en, const std::uint8_t* planes, int start, int end) {
  InterleaveBlocks<3>(en, planes, start, end, [](const __m128i (&x)[3], std::uint8_t* o) {
    // Per 64-bit lane of two pixels as a b c x a b c x: the first three
    // bytes and, moved down a byte, the second three, so that the lane
    // holds six.
    const __m128i first = _mm_set1_epi64x(0x0000000000FFFFFFll);
    const __m128i second = _mm_set1_epi64x(0x0000FFFFFF000000ll);
    const __m128i ab0 = _mm_unpacklo_epi8(x[0], x[1]), ab1 = _mm_unpackhi_epi8(x[0], x[1]);
    const __m128i cc0 = _mm_unpacklo_epi8(x[2], x[2]), cc1 = _mm_unpackhi_epi8(x[2], x[2]);
    const __m128i quads[4] = {_mm_unpacklo_epi16(ab0, cc0), _mm_unpackhi_epi16(ab0, cc0),
                              _mm_unpacklo_epi16(ab1, cc1), _mm_unpackhi_epi16(ab1, cc1)};
    for (int r = 0; r < 4; ++r) {
      const __m128i six =
          _mm_or_si128(_mm_and_si128(quads[r], first), _mm_and_si128(_mm_srli_epi64(quads[r], 8), second));
      // Eight-byte stores six bytes apart: each one's last two bytes are
      // written over by the next, the last one's lie in the scratch's
      // spare bytes or under the next sixteen pixels.
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 12 * r), six);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 12 * r + 6), _mm_unpackhi_epi64(six, six));
    }
  });
  return true;
}

bool InterleaveSixPlanes(HalftoneEngine& en, const std::uint8_t* planes, int start, int end) {
  InterleaveBlocks<6>(en, planes, start, end, [](const __m128i (&x)[6], std::uint8_t* o) {
    const __m128i zero = _mm_setzero_si128();
    for (int half = 0; half < 2; ++half) {
      auto pairs = [&](int j) {
        return half ? _mm_unpackhi_epi8(x[j], x[j + 1]) : _mm_unpacklo_epi8(x[j], x[j + 1]);
      };
      const __m128i ab = pairs(0), cd = pairs(2), ef = pairs(4);
      // Each pixel as eight bytes a b c d e f 0 0, two to a register.
      const __m128i quads[2] = {_mm_unpacklo_epi16(ab, cd), _mm_unpackhi_epi16(ab, cd)};
      const __m128i tails[2] = {_mm_unpacklo_epi16(ef, zero), _mm_unpackhi_epi16(ef, zero)};
      for (int q = 0; q < 2; ++q)
        for (int k = 0; k < 2; ++k) {
          const __m128i two = k ? _mm_unpackhi_epi32(quads[q], tails[q]) : _mm_unpacklo_epi32(quads[q], tails[q]);
          // Eight-byte stores six bytes apart, as the three-plane form.
          std::uint8_t* at = o + 6 * (8 * half + 4 * q + 2 * k);
          _mm_storel_epi64(reinterpret_cast<__m128i*>(at), two);
          _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 6), _mm_unpackhi_epi64(two, two));
        }
    }
  });
  return true;
}

bool FullPassFourPlanes(HalftoneEngine& en, std::uint8_t* out, bool leftToRight, int start, int end, int g, int wp) {
  if (en.wideMultiply) return FullPassFourPlanesSse41(en, out, leftToRight, start, end, g, wp);
  return ByDirection(en, out, leftToRight, start, end, g, wp);
}
#endif

}  // namespace detail
}  // namespace halftone
