// The memo loop shared by conversion types 1 to 6: each slot remembers the
// last colour converted into it (key = the curve output) and its planes.
// The row methods are built twice, plain and (INKCOLOR_SSE2, a vector
// kernel) with SSE2 groups: everything here has internal linkage so that
// each build keeps its own.
#pragma once

#include <cstdint>
#include <cstring>

#include "printer/inkcolor/core/converter.h"

#if defined(INKCOLOR_SSE2)
#include <emmintrin.h>
#endif

namespace inkcolor {
namespace {

// The memo slot of a curved colour (red << 16 | green << 8 | blue): the low
// six bits of each channel.
inline std::uint32_t MemoSlot(std::uint32_t key) {
  return (key >> 4 & 0x3F000u) | (key >> 2 & 0xFC0u) | (key & 0x3Fu);
}

// Compute(r, g, b, ink[4], light[2]) converts one curved colour; kPlanes is
// 3, 4 or 6. Equal neighbouring pixels reuse the last result directly: the
// memo would answer them with the same planes.
template <int kPlanes, class Compute>
inline void MemoRowEach(ColorConverter& cv, const RowSpan& row, const Compute& compute) {
  // Everything the loop needs lives in locals: the plane stores are byte
  // stores, which the compiler must otherwise assume may change them.
  const std::uint8_t* const curveR = cv.curve[0];
  const std::uint8_t* const curveG = cv.curve[1];
  const std::uint8_t* const curveB = cv.curve[2];
  std::uint32_t* const memoKey = cv.memoKey;
  std::uint8_t(*const memoInk)[4] = cv.memoInk;
  std::uint8_t(*const memoLight)[2] = cv.memoLight;
  const std::uint8_t* const pixels = row.pixels;
  const std::ptrdiff_t stride = row.swathWidth;
  std::uint8_t* out = row.planes + row.begin;
  const std::uint8_t* px = pixels + 4 * static_cast<std::ptrdiff_t>(row.begin);
  const std::uint8_t* const pxEnd = pixels + 4 * static_cast<std::ptrdiff_t>(row.end);

  std::uint8_t ink[4] = {0, 0, 0, 0};
  std::uint8_t light[2] = {0, 0};
  std::uint32_t last = 0xFFFFFFFFu;  // never a 24-bit pixel
  for (; px != pxEnd; px += 4, ++out) {
    const std::uint32_t pixel = px[0] | static_cast<std::uint32_t>(px[1]) << 8 | static_cast<std::uint32_t>(px[2]) << 16;
    if (pixel != last) {
      last = pixel;
      const std::uint8_t r = curveR[px[2]];
      const std::uint8_t g = curveG[px[1]];
      const std::uint8_t b = curveB[px[0]];
      const std::uint32_t key = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
      const std::uint32_t slot = MemoSlot(key);
      if (memoKey[slot] == key) {
        std::memcpy(ink, memoInk[slot], 4);
        if constexpr (kPlanes == 6) std::memcpy(light, memoLight[slot], 2);
      } else {
        memoKey[slot] = key;
        compute(r, g, b, ink, light);
        std::memcpy(memoInk[slot], ink, 4);
        if constexpr (kPlanes == 6) std::memcpy(memoLight[slot], light, 2);
      }
    }
    out[0] = ink[0];
    out[stride] = ink[1];
    out[2 * stride] = ink[2];
    if constexpr (kPlanes >= 4) out[3 * stride] = ink[3];
    if constexpr (kPlanes == 6) {
      out[4 * stride] = light[0];
      out[5 * stride] = light[1];
    }
  }
}

#if defined(INKCOLOR_SSE2)

// The memo slots of four pixels (s) and whether all four colours are in the
// memo. Keys are the pixels' own three bytes: straight curves only.
inline bool FourInMemo(const std::uint32_t* memoKey, const std::uint8_t* px, std::uint32_t s[4]) {
  const __m128i keys = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px)), _mm_set1_epi32(0x00FFFFFF));
  const __m128i slots = _mm_or_si128(
      _mm_or_si128(_mm_and_si128(_mm_srli_epi32(keys, 4), _mm_set1_epi32(0x3F000)),
                   _mm_and_si128(_mm_srli_epi32(keys, 2), _mm_set1_epi32(0xFC0))),
      _mm_and_si128(keys, _mm_set1_epi32(0x3F)));
  std::uint32_t k[4];  // unaligned stores: a 32-bit caller's stack is only 4-byte aligned
  _mm_storeu_si128(reinterpret_cast<__m128i*>(k), keys);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(s), slots);
  return ((memoKey[s[0]] ^ k[0]) | (memoKey[s[1]] ^ k[1]) | (memoKey[s[2]] ^ k[2]) | (memoKey[s[3]] ^ k[3])) == 0;
}

// The ink planes of four memo slots, pixel-major c m y k bytes turned
// plane-major by two byte interleaves: plane j in bytes 4 j .. 4 j + 3.
inline __m128i FourInks(const std::uint8_t (*memoInk)[4], const std::uint32_t s[4]) {
  std::int32_t ink[4];
  for (int i = 0; i < 4; ++i) std::memcpy(&ink[i], memoInk[s[i]], 4);
  __m128i v = _mm_setr_epi32(ink[0], ink[1], ink[2], ink[3]);
  v = _mm_unpacklo_epi8(v, _mm_srli_si128(v, 8));
  return _mm_unpacklo_epi8(v, _mm_srli_si128(v, 8));
}

// The two light planes of n = 4 or 8 memo slots: a0 b0 a1 b1 .. as 16-bit
// lanes, the low bytes (plane 4) and the high bytes (plane 5) each packed
// into n bytes.
template <int n>
inline void StoreLights(const std::uint8_t (*memoLight)[2], const std::uint32_t* s, std::uint8_t* out,
                        std::ptrdiff_t stride) {
  std::int16_t light[8] = {};
  for (int i = 0; i < n; ++i) std::memcpy(&light[i], memoLight[s[i]], 2);
  const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(light));
  const __m128i a = _mm_packus_epi16(_mm_and_si128(w, _mm_set1_epi16(0xFF)), w);
  const __m128i b = _mm_packus_epi16(_mm_srli_epi16(w, 8), w);
  if constexpr (n == 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * stride), a);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 5 * stride), b);
  } else {
    const std::int32_t p4 = _mm_cvtsi128_si32(a), p5 = _mm_cvtsi128_si32(b);
    std::memcpy(out + 4 * stride, &p4, 4);
    std::memcpy(out + 5 * stride, &p5, 4);
  }
}

// Eight pixels at a time, then four. Most pixels of a page are answered by
// the memo, but only one neighbour in six repeats the last, too few for the
// repeat test to be predicted: each group of four looks all four colours up
// at once, and when all eight of two groups (or the four of a lone group)
// are in the memo their planes are turned plane-major in registers and
// stored eight (four) bytes a plane. A group with a colour to compute goes
// through MemoRowEach in order, so a slot it fills is seen by the pixels
// after it exactly as one pixel at a time would; the group after it is
// looked up again. Only with straight curves (the neutral settings): the
// key is then the pixel's own three bytes. Adjusted settings compute many
// more colours (saturation and tone on each), and groups sent one pixel at
// a time cost more there than the groups save.
template <int kPlanes, class Compute>
inline void MemoRow(ColorConverter& cv, const RowSpan& row, const Compute& compute) {
  if (!cv.straightCurves) {
    MemoRowEach<kPlanes>(cv, row, compute);
    return;
  }
  const std::uint32_t* const memoKey = cv.memoKey;
  const std::uint8_t(*const memoInk)[4] = cv.memoInk;
  const std::uint8_t(*const memoLight)[2] = cv.memoLight;
  const std::uint8_t* const pixels = row.pixels;
  std::uint8_t* const planes = row.planes;
  const int swathWidth = row.swathWidth;
  const int end = row.end;
  const std::ptrdiff_t stride = swathWidth;
  // One group of four at x: from the memo, or one pixel at a time.
  auto four = [&](int x) {
    std::uint32_t s[4];
    if (!FourInMemo(memoKey, pixels + 4 * static_cast<std::ptrdiff_t>(x), s)) {
      MemoRowEach<kPlanes>(cv, RowSpan{pixels, planes, swathWidth, x, x + 4}, compute);
      return;
    }
    const __m128i v = FourInks(memoInk, s);
    std::uint8_t* out = planes + x;
    const std::int32_t p0 = _mm_cvtsi128_si32(v), p1 = _mm_cvtsi128_si32(_mm_srli_si128(v, 4));
    const std::int32_t p2 = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
    std::memcpy(out, &p0, 4);
    std::memcpy(out + stride, &p1, 4);
    std::memcpy(out + 2 * stride, &p2, 4);
    if constexpr (kPlanes >= 4) {
      const std::int32_t p3 = _mm_cvtsi128_si32(_mm_srli_si128(v, 12));
      std::memcpy(out + 3 * stride, &p3, 4);
    }
    if constexpr (kPlanes == 6) StoreLights<4>(memoLight, s, out, stride);
  };
  int x = row.begin;
  for (; end - x >= 8; x += 8) {
    const std::uint8_t* px = pixels + 4 * static_cast<std::ptrdiff_t>(x);
    std::uint32_t s[8];
    if (!FourInMemo(memoKey, px, s) || !FourInMemo(memoKey, px + 16, s + 4)) {
      four(x);
      four(x + 4);
      continue;
    }
    // Planes 0 and 1 of the eight pixels in one register, planes 2 and 3
    // in the other.
    const __m128i first = FourInks(memoInk, s), second = FourInks(memoInk, s + 4);
    const __m128i low = _mm_unpacklo_epi32(first, second), high = _mm_unpackhi_epi32(first, second);
    std::uint8_t* out = planes + x;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + stride), _mm_srli_si128(low, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * stride), high);
    if constexpr (kPlanes >= 4) _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * stride), _mm_srli_si128(high, 8));
    if constexpr (kPlanes == 6) StoreLights<8>(memoLight, s, out, stride);
  }
  if (end - x >= 4) {
    four(x);
    x += 4;
  }
  if (x < end) MemoRowEach<kPlanes>(cv, RowSpan{pixels, planes, swathWidth, x, end}, compute);
}

#else

template <int kPlanes, class Compute>
inline void MemoRow(ColorConverter& cv, const RowSpan& row, const Compute& compute) {
  MemoRowEach<kPlanes>(cv, row, compute);
}

#endif

// Saturation, then tone, when the job asks for them.
inline void AdjustColour(const ColorConverter& cv, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
  if (!cv.adjustsColour) return;
  cv.adjuster->AdjustSaturation(r, g, b, cv.saturation);
  cv.adjuster->AdjustTone(r, g, b, cv.toneIndex);
}

// Six-ink output: the cyan and magenta channels split into dark and light
// inks through the block's four tables.
inline void SplitSixInk(const std::uint8_t* splits, const std::uint8_t cmyk[4], std::uint8_t* ink, std::uint8_t* light) {
  ink[0] = splits[cmyk[0]];
  light[0] = splits[256 + cmyk[0]];
  ink[1] = splits[512 + cmyk[1]];
  light[1] = splits[768 + cmyk[1]];
  ink[2] = cmyk[2];
  ink[3] = cmyk[3];
}

}  // namespace
}  // namespace inkcolor
