// A slow, literal model of the conversion for comparing against the fast
// row methods: eight corner weights per pixel, no memo, no packing.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "printer/inkcolor/core/color_adjuster.h"

namespace inkcolor::testing {

// Computes the expected ink planes for one pixel straight from the table bytes, so that a faster
// converter can be checked against it. ModelConvert applies the brightness and contrast curves,
// then branches on the type: type 0 reads a one-byte cube by itself, while the others go through
// CornerSum, with the colour itself or with the grey from ModelGray. Types 3 and 6 finally spread
// two of the four channels over two planes each. Planes a type does not use stay 0, and PlaneCount
// tells how many count.
struct ModelSettings {
  int type = 2;
  int brightness = 0, contrast = 0, saturation = 0, tone = 0;  // already clamped
  bool pureBlack = false;
};

using Planes = std::array<std::uint8_t, 6>;

inline void CornerSum(const std::uint8_t* cube, int nodeSize, int r, int g, int b, int* out) {
  const int n[3] = {r >> 4, g >> 4, b >> 4};
  // The fraction runs from 1 to 16, not 0 to 15. A value of 255 gives node 15 with fraction 16, so
  // all the weight falls on node 16, the last of the 17. A value of 0 still takes 1/16 from node
  // 1.
  const int f[3] = {(r & 15) + 1, (g & 15) + 1, (b & 15) + 1};
  for (int k = 0; k < nodeSize; ++k) out[k] = 0;
  for (int dr = 0; dr < 2; ++dr)
    for (int dg = 0; dg < 2; ++dg)
      for (int db = 0; db < 2; ++db) {
        const int w = (dr ? f[0] : 16 - f[0]) * (dg ? f[1] : 16 - f[1]) * (db ? f[2] : 16 - f[2]);
        const int node = 289 * (n[0] + dr) + 17 * (n[1] + dg) + (n[2] + db);
        for (int k = 0; k < nodeSize; ++k) out[k] += w * cube[node * nodeSize + k];
      }
  // The two weights of an axis add up to 16, so the eight products total 4096 and the shift by 12
  // brings the sum back to 0..255.
  for (int k = 0; k < nodeSize; ++k) out[k] >>= 12;
}

inline int ModelGray(int r, int g, int b) {
  auto up = [](int i) { return static_cast<int>(std::pow(i * (1.0 / 255.0), 1.3) * 1023.5); };
  // The mix is made on values raised to the power 1.3 and scaled to 0..1023; the return line
  // applies the inverse power, 1 / 1.3. White gives 1023 and comes back as 255.
  int l = (21 * up(r) + 71 * up(g) + 8 * up(b)) / 100;
  l = std::min(l, 1023);
  return static_cast<int>(std::pow(l * (1.0 / 1023.0), 0.7692307692307692) * 255.5);
}

// pixel: blue, green, red as the converter reads them.
inline Planes ModelConvert(const std::uint8_t* table, const ModelSettings& s, std::uint8_t blue, std::uint8_t green,
                           std::uint8_t red) {
  ColorAdjuster adj;
  adj.BuildBrightnessCurve(s.brightness);
  adj.BuildContrastCurve(s.contrast);
  auto curve = [&](std::uint8_t v) { return adj.contrastCurve()[adj.brightnessCurve()[v]]; };
  std::uint8_t r = curve(red), g = curve(green), b = curve(blue);
  Planes out{};
  if (s.type == 0) {
    if (r >= 254 && g >= 254 && b >= 254) return out;
    const int base = 289 * (r >> 4) + 17 * (g >> 4) + (b >> 4);
    if ((r & 15) == 15 && (g & 15) == 15 && (b & 15) == 15) {
      // 307 is 289 + 17 + 1, the node one step further on all three axes.
      out[0] = table[base + 307];
      return out;
    }
    const int p = table[base];
    const int v = (16 * p + (table[base + 289] - p) * (r & 15) + (table[base + 17] - p) * (g & 15) +
                   (table[base + 1] - p) * (b & 15)) >> 4;
    // Three slopes added to one corner can leave the byte range: with p = 100, all three
    // neighbours 0 and all fractions 14, v is -163 and becomes 0.
    out[0] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    return out;
  }
  // Type 6 is included although it looks up a grey later: saturation and tone change the r, g and
  // b that the grey is mixed from.
  const bool colour = s.type <= 3 || s.type == 6;
  if (colour) {
    adj.AdjustSaturation(r, g, b, s.saturation);
    adj.AdjustTone(r, g, b, s.tone + 50);
  }
  const int nodeSize = (s.type == 1 || s.type == 5) ? 3 : 4;
  int ch[4] = {0, 0, 0, 0};
  if (s.type <= 3) {
    // Tested after all adjustments, so a pixel that they turn black counts too. The cube is
    // skipped.
    if (s.type == 2 && s.pureBlack && r == 0 && g == 0 && b == 0) return {0, 0, 0, 230, 0, 0};
    CornerSum(table, nodeSize, r, g, b, ch);
  } else {
    const int gray = ModelGray(r, g, b);
    CornerSum(table, nodeSize, gray, gray, gray, ch);
  }
  if (s.type == 3 || s.type == 6) {
    // Four 256-byte curves follow the 19652 bytes of the cube: two for channel 0 at 0 and 256, two
    // for channel 1 at 512 and 768. Channel values stay within 0..255, so an index cannot run into
    // the next curve.
    const std::uint8_t* split = table + 4 * 4913;
    return {split[ch[0]], split[512 + ch[1]], static_cast<std::uint8_t>(ch[2]), static_cast<std::uint8_t>(ch[3]),
            split[256 + ch[0]], split[768 + ch[1]]};
  }
  for (int k = 0; k < nodeSize; ++k) out[k] = static_cast<std::uint8_t>(ch[k]);
  return out;
}

inline int PlaneCount(int type) {
  // Indexed without a range check, so type must be 0 to 6.
  static const int kPlanes[7] = {1, 3, 4, 6, 4, 3, 6};
  return kPlanes[type];
}

}  // namespace inkcolor::testing
