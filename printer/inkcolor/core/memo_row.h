// The memo loop shared by conversion types 1 to 6: each slot remembers the
// last colour converted into it (key = the curve output) and its planes.
#pragma once

#include <cstdint>
#include <cstring>

#include "printer/inkcolor/core/converter.h"

namespace inkcolor {

// Compute(r, g, b, ink[4], light[2]) converts one curved colour; kPlanes is
// 3, 4 or 6. Equal neighbouring pixels reuse the last result directly: the
// memo would answer them with the same planes.
template <int kPlanes, class Compute>
inline void MemoRow(ColorConverter& cv, const RowSpan& row, const Compute& compute) {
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
      const std::uint32_t slot = static_cast<std::uint32_t>(r & 63) << 12 | static_cast<std::uint32_t>(g & 63) << 6 | (b & 63u);
      const std::uint32_t key = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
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

}  // namespace inkcolor
