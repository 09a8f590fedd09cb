// Trilinear interpolation in a 17 x 17 x 17 cube with 16ths as weights.
// The per-corner weights of the driver (products of f or 16 - f per axis,
// summing to 4096, result >> 12) are applied one axis at a time on packed
// 16-bit lanes; integer sums are exact, so the result is the same. Plain,
// or with SSE2 where INKCOLOR_SSE2 is defined (the vector build of the row
// methods): internal linkage, so that each build keeps its own.
#pragma once

#include <cstdint>
#include <cstring>

#include "printer/inkcolor/core/lut_layout.h"

#if defined(INKCOLOR_SSE2)
#include <emmintrin.h>
#endif

namespace inkcolor {
namespace {

template <int kNodeSize>
inline std::uint32_t LoadNode(const std::uint8_t* p) {
  std::uint32_t w = p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16;
  if constexpr (kNodeSize == 4) w |= static_cast<std::uint32_t>(p[3]) << 24;
  return w;
}

// Bytes b3 b2 b1 b0 to 16-bit lanes (b0 lowest).
inline std::uint64_t SpreadLanes(std::uint32_t w) {
  std::uint64_t x = w;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  return x;
}

// Node index and weight of one channel: n = v >> 4, f = (v & 15) + 1, so
// 255 falls wholly on node 16.
struct Axis {
  int n;
  std::uint64_t f;
  explicit Axis(int v) : n(v >> 4), f(static_cast<std::uint64_t>((v & 15) + 1)) {}
};

// Writes kNodeSize channels (3 or 4) to out.
template <int kNodeSize>
inline void TrilinearScalar(const std::uint8_t* cube, const Axis& r, const Axis& g, const Axis& b, std::uint8_t* out) {
  constexpr int kStrideB = kNodeSize;
  constexpr int kStrideG = kNodeStrideG * kNodeSize;
  constexpr int kStrideR = kNodeStrideR * kNodeSize;
  const std::uint8_t* p = cube + (kNodeStrideR * r.n + kNodeStrideG * g.n + b.n) * kNodeSize;
  const std::uint64_t b1 = b.f, b0 = 16 - b.f;
  const std::uint64_t g1 = g.f, g0 = 16 - g.f;
  const std::uint64_t r1 = r.f, r0 = 16 - r.f;
  auto alongB = [&](const std::uint8_t* q) {
    return b0 * SpreadLanes(LoadNode<kNodeSize>(q)) + b1 * SpreadLanes(LoadNode<kNodeSize>(q + kStrideB));
  };
  // Lanes stay below 16 x 16 x 255 = 65,280 through two axes.
  const std::uint64_t lowR = g0 * alongB(p) + g1 * alongB(p + kStrideG);
  const std::uint64_t highR = g0 * alongB(p + kStrideR) + g1 * alongB(p + kStrideR + kStrideG);
  // The third axis needs 20 bits: even and odd lanes go to 32-bit lanes.
  constexpr std::uint64_t kEven = 0x0000FFFF0000FFFFull;
  const std::uint64_t even = r0 * (lowR & kEven) + r1 * (highR & kEven);
  const std::uint64_t odd = r0 * ((lowR >> 16) & kEven) + r1 * ((highR >> 16) & kEven);
  out[0] = static_cast<std::uint8_t>((even & 0xFFFFFFFFu) >> 12);
  out[1] = static_cast<std::uint8_t>((odd & 0xFFFFFFFFu) >> 12);
  out[2] = static_cast<std::uint8_t>((even >> 32) >> 12);
  if constexpr (kNodeSize == 4) out[3] = static_cast<std::uint8_t>((odd >> 32) >> 12);
}

#if defined(INKCOLOR_SSE2)

// Weights of the two nodes along one axis, 16 - f four times then f four
// times, for f = 1 .. 16.
alignas(16) constexpr std::uint16_t kPairWeights[17][8] = {
    {16, 16, 16, 16, 0, 0, 0, 0},   {15, 15, 15, 15, 1, 1, 1, 1},   {14, 14, 14, 14, 2, 2, 2, 2},
    {13, 13, 13, 13, 3, 3, 3, 3},   {12, 12, 12, 12, 4, 4, 4, 4},   {11, 11, 11, 11, 5, 5, 5, 5},
    {10, 10, 10, 10, 6, 6, 6, 6},   {9, 9, 9, 9, 7, 7, 7, 7},       {8, 8, 8, 8, 8, 8, 8, 8},
    {7, 7, 7, 7, 9, 9, 9, 9},       {6, 6, 6, 6, 10, 10, 10, 10},   {5, 5, 5, 5, 11, 11, 11, 11},
    {4, 4, 4, 4, 12, 12, 12, 12},   {3, 3, 3, 3, 13, 13, 13, 13},   {2, 2, 2, 2, 14, 14, 14, 14},
    {1, 1, 1, 1, 15, 15, 15, 15},   {0, 0, 0, 0, 16, 16, 16, 16},
};

// Two neighbouring nodes along blue as 16-bit lanes: the first node's
// channels in lanes 0..3, the second's in 4..7 (lane 3 and 7 unused with
// three channels). Reads no byte past the second node.
template <int kNodeSize>
inline __m128i NodePair(const std::uint8_t* p) {
  const __m128i zero = _mm_setzero_si128();
  if constexpr (kNodeSize == 4) return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
  std::int32_t first, second;
  std::memcpy(&first, p, 4);
  std::memcpy(&second, p + 2, 4);
  const __m128i pair = _mm_unpacklo_epi32(_mm_cvtsi32_si128(first), _mm_srli_epi32(_mm_cvtsi32_si128(second), 8));
  return _mm_unpacklo_epi8(pair, zero);
}

// Lanes 0..3 plus lanes 4..7 of a and of b: a's sums in lanes 0..3, b's in 4..7.
inline __m128i FoldPairs(__m128i a, __m128i b) {
  return _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
}

// The same sums as the scalar form, the eight nodes two at a time: blue and
// green in 16-bit lanes (at most 16 x 16 x 255), red in 32-bit lanes from
// the low and high halves of the 16-bit products.
// The channels in the low kNodeSize bytes of the result (byte 3 undefined
// with three channels).
template <int kNodeSize>
inline std::int32_t TrilinearBytes(const std::uint8_t* cube, const Axis& r, const Axis& g, const Axis& b) {
  constexpr int kStrideG = kNodeStrideG * kNodeSize;
  constexpr int kStrideR = kNodeStrideR * kNodeSize;
  const std::uint8_t* p = cube + (kNodeStrideR * r.n + kNodeStrideG * g.n + b.n) * kNodeSize;
  const __m128i wb = _mm_load_si128(reinterpret_cast<const __m128i*>(kPairWeights[b.f]));
  const __m128i wg = _mm_load_si128(reinterpret_cast<const __m128i*>(kPairWeights[g.f]));
  const __m128i wr = _mm_load_si128(reinterpret_cast<const __m128i*>(kPairWeights[r.f]));
  const __m128i lowR = FoldPairs(_mm_mullo_epi16(NodePair<kNodeSize>(p), wb),
                                 _mm_mullo_epi16(NodePair<kNodeSize>(p + kStrideG), wb));
  const __m128i highR = FoldPairs(_mm_mullo_epi16(NodePair<kNodeSize>(p + kStrideR), wb),
                                  _mm_mullo_epi16(NodePair<kNodeSize>(p + kStrideR + kStrideG), wb));
  const __m128i alongG = FoldPairs(_mm_mullo_epi16(lowR, wg), _mm_mullo_epi16(highR, wg));
  const __m128i lo = _mm_mullo_epi16(alongG, wr);
  const __m128i hi = _mm_mulhi_epu16(alongG, wr);
  const __m128i sum = _mm_add_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi));
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(_mm_srli_epi32(sum, 12), sum), sum);
  return _mm_cvtsi128_si32(bytes);
}

template <int kNodeSize>
inline void Trilinear(const std::uint8_t* cube, const Axis& r, const Axis& g, const Axis& b, std::uint8_t* out) {
  const std::int32_t v = TrilinearBytes<kNodeSize>(cube, r, g, b);
  std::memcpy(out, &v, kNodeSize);
}

// Three channels and a zero fourth byte as one four-byte store, which the
// memo's four-byte read of the same bytes can take straight from the store.
inline void TrilinearThreeInk(const std::uint8_t* cube, const Axis& r, const Axis& g, const Axis& b,
                              std::uint8_t ink[4]) {
  const std::int32_t v = TrilinearBytes<3>(cube, r, g, b) & 0x00FFFFFF;
  std::memcpy(ink, &v, 4);
}

#else

template <int kNodeSize>
inline void Trilinear(const std::uint8_t* cube, const Axis& r, const Axis& g, const Axis& b, std::uint8_t* out) {
  TrilinearScalar<kNodeSize>(cube, r, g, b, out);
}

inline void TrilinearThreeInk(const std::uint8_t* cube, const Axis& r, const Axis& g, const Axis& b,
                              std::uint8_t ink[4]) {
  TrilinearScalar<3>(cube, r, g, b, ink);
  ink[3] = 0;
}

#endif

}  // namespace
}  // namespace inkcolor
