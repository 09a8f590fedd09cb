// Method 1, simple error diffusion: one error row per plane, half of the
// remaining error to the same position of the next line and half to the next
// dot, and per-core dot decisions (cyan and magenta exclusive in light
// areas, dark before light ink in the six-plane core).
#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/core/kernels.h"

namespace halftone {
namespace detail {
namespace {

constexpr int kLightLimit = 64;  // raw cyan and magenta below this share a dot
constexpr std::int32_t kBlackLimit = 4096;

// Cyan (bit 0) and magenta (bit 1) where both may not be set together in
// light areas; xc, xm are what each error has to exceed.
[[gnu::always_inline]] inline unsigned CyanMagenta(std::int32_t ec, std::int32_t em, int rawC, int rawM, std::int32_t xc, std::int32_t xm) {
  if (rawC < kLightLimit && rawM < kLightLimit) {
    if (WrapAdd(ec, em) <= 0) return 0;
    if (ec > em && ec > xc) return 1;
    return em > xm ? 2u : 0u;
  }
  return (ec > xc ? 1u : 0u) | (em > xm ? 2u : 0u);
}

// Dot decisions of one dot position; bit j for plane j.
template <int P>
unsigned Decide(const std::int32_t* e, const std::int32_t* a, const int* raw);

template <>
[[gnu::always_inline]] inline unsigned Decide<1>(const std::int32_t* e, const std::int32_t*, const int*) {
  return e[0] > kBlackLimit ? 1u : 0u;
}

template <>
[[gnu::always_inline]] inline unsigned Decide<3>(const std::int32_t* e, const std::int32_t* a, const int* raw) {
  return CyanMagenta(e[0], e[1], raw[0], raw[1], a[0], a[1]) | (e[2] > a[2] ? 4u : 0u);
}

template <>
[[gnu::always_inline]] inline unsigned Decide<4>(const std::int32_t* e, const std::int32_t*, const int* raw) {
  return CyanMagenta(e[0], e[1], raw[0], raw[1], raw[0], raw[1]) | (e[2] > raw[2] ? 4u : 0u) |
         (e[3] > raw[3] ? 8u : 0u);
}

// Planes C, M, Y, K, light C, light M: the light ink only where its dark
// ink is not set.
template <>
[[gnu::always_inline]] inline unsigned Decide<6>(const std::int32_t* e, const std::int32_t*, const int* raw) {
  unsigned dots = 0;
  if (e[0] > raw[0]) dots |= 1u;
  else if (e[4] > raw[4]) dots |= 16u;
  if (e[1] > raw[1]) dots |= 2u;
  else if (e[5] > raw[5]) dots |= 32u;
  if (e[2] > raw[2]) dots |= 4u;
  if (e[3] > raw[3]) dots |= 8u;
  return dots;
}

template <int P, int F, bool kLeftToRight>
void Pass(HalftoneEngine& en, const std::uint8_t* planes, std::uint8_t* out, int start, int end) {
  const int width = en.swathWidth;
  const std::uint8_t* in[P];
  std::int32_t* row = en.errorRows[0] + P;  // cell (q, j) at [q P + j]
  const std::size_t outStride = static_cast<std::size_t>(F) * width / 8;
  std::int32_t e[P];
  unsigned bitsAcc[P];
  for (int j = 0; j < P; ++j) {
    in[j] = planes + static_cast<std::size_t>(j) * width;
    e[j] = en.planes[j].runningError;
    bitsAcc[j] = 0;
  }
  const int count = end - start;
  for (int n = 0; n < count; ++n) {
    const int k = kLeftToRight ? start + n : end - 1 - n;
    const int pos = k * F;
    int raw[P];
    std::int32_t a[P];
    unsigned bits[P];
    for (int j = 0; j < P; ++j) {
      raw[j] = in[j][k];
      a[j] = en.values[j][raw[j]].amount;
      bits[j] = 0;
    }
#pragma GCC unroll 8
    for (int d = 0; d < F; ++d) {
      const int q = kLeftToRight ? pos + d : pos + F - 1 - d;
      for (int j = 0; j < P; ++j) e[j] = WrapAdd(e[j], WrapAdd(a[j], row[q * P + j]));
      const unsigned dots = Decide<P>(e, a, raw);
      for (int j = 0; j < P; ++j) {
        const unsigned dot = (dots >> j) & 1u;
        const std::int32_t taken = WrapSub(e[j], kDotValue);
        e[j] = (__builtin_expect_with_probability(dot, 1u, 0.5) ? taken : e[j]) >> 1;
        row[q * P + j] = e[j];
        bits[j] |= dot << (kLeftToRight ? F - 1 - d : d);
      }
    }
    // Pixels shift into the byte from the side the pass comes from; the
    // byte is stored (the output was cleared) after its last pixel, shifted
    // into place when the pass ends inside it.
    for (int j = 0; j < P; ++j)
      bitsAcc[j] = kLeftToRight ? bitsAcc[j] << F | bits[j] : bitsAcc[j] >> F | bits[j] << (8 - F);
    if (F == 8 || n == count - 1 || (kLeftToRight ? ((pos + F) & 7) == 0 : (pos & 7) == 0)) {
      const int align = kLeftToRight ? 8 - F - (pos & 7) : pos & 7;
      for (int j = 0; j < P; ++j) {
        out[j * outStride + (pos >> 3)] =
            static_cast<std::uint8_t>(kLeftToRight ? bitsAcc[j] << align : bitsAcc[j] >> align);
        bitsAcc[j] = 0;
      }
    }
  }
  for (int j = 0; j < P; ++j) en.planes[j].runningError = e[j];
}

template <int P, int F>
void PassByDirection(HalftoneEngine& en, const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line,
                     int start, int end) {
  if (line & 1)
    Pass<P, F, true>(en, planes, out, start, end);
  else
    Pass<P, F, false>(en, planes, out, start, end);
}

template <int P>
void PassByDots(HalftoneEngine& en, const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line, int start,
                int end) {
  switch (en.dotsPerPixel) {
    case 1: PassByDirection<P, 1>(en, planes, out, line, start, end); break;
    case 2: PassByDirection<P, 2>(en, planes, out, line, start, end); break;
    case 4: PassByDirection<P, 4>(en, planes, out, line, start, end); break;
    default: PassByDirection<P, 8>(en, planes, out, line, start, end); break;
  }
}

}  // namespace

void SimpleLine(HalftoneEngine& en, const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line, int start,
                int count) {
  const int end = start + count;
  switch (en.planeCount) {
    case 1: PassByDots<1>(en, planes, out, line, start, end); break;
    case 3: PassByDots<3>(en, planes, out, line, start, end); break;
    case 4: PassByDots<4>(en, planes, out, line, start, end); break;
    default: PassByDots<6>(en, planes, out, line, start, end); break;
  }
}

}  // namespace detail
}  // namespace halftone
