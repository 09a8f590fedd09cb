// Hue, saturation and lightness of 24-bit pixels in an integer HLS model;
// the hue alone is carried in IEEE double precision.
#include <algorithm>
#include <cmath>

#include "scanner/imaging/core/tone/colour_enhance.h"
#include "shared/ieee_rounding.h"
#include "shared/image_process_info.h"

namespace pix {
namespace {

// The adjustments of one call, ready for the pixels.
struct HslShift {
  int s;     // saturation x 128, -128..128
  int l;     // lightness x 128
  float h6;  // hue x 6, in 0..6
};

// The hue folded into [0, 1) as adding or subtracting 1 in single
// precision would leave it.
float FoldTurns(float hue) {
  double h = std::fmod(static_cast<double>(hue), 1.0);
  if (h < 0) h += 1;
  const auto folded = static_cast<float>(h);
  return folded >= 1 ? 0.0f : folded;
}

void ShiftPixel(const HslShift& k, int rgb[3]) {
  const int R = rgb[0], G = rgb[1], B = rgb[2];
  int mx = R, numerator = G - B, offset = 0;
  if (R < G) {
    mx = G;
    numerator = B - R;
    offset = 2;
  }
  if (B > mx) {
    mx = B;
    numerator = R - G;
    offset = 4;
  }
  const int mn = std::min({R, G, B});
  int sum = mx + mn, delta = mx - mn;
  double h = delta == 0 ? 0.0 : static_cast<double>(numerator) / delta + offset;
  if (k.l < 0) {
    sum = ((k.l + 128) * sum) >> 7;
    delta = ((k.l + 128) * delta) >> 7;
  } else if (k.l > 0) {
    delta = ((128 - k.l) * delta) >> 7;
    sum = sum + (((510 - sum) * k.l) >> 7);
  }
  if (k.s < 0) {
    delta = ((k.s + 128) * delta) >> 7;
  } else if (k.s > 0) {
    delta = k.s == 128 ? sum : (delta * 128) / (128 - k.s);
    delta = std::min(delta, sum > 255 ? 510 - sum : sum);
  }
  if (sum == 0 || delta == 0) {
    rgb[0] = rgb[1] = rgb[2] = sum >> 1;
    return;
  }
  h = h + k.h6;
  if (h < 0) h += 6;
  if (h > 6) h -= 6;
  const int hi = (sum + delta) >> 1, lo = sum - hi;
  const int sector = static_cast<int>(h);
  const int t = static_cast<int>((h - sector) * delta);
  const int mid = sector % 2 == 0 ? lo + t : lo + delta - t;
  // Which of hi, mid and lo each channel takes, by sector (6 as 0).
  static const int kOrder[7][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {0, 1, 2}};
  const int values[3] = {hi, mid, lo};
  for (int c = 0; c < 3; ++c) rgb[c] = std::clamp(values[kOrder[sector][c]], 0, 255);
}

}  // namespace

std::uint8_t HueSaturation(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                           std::uint32_t width, std::uint32_t lines, float hue, float saturation, float lightness,
                           std::uint8_t order) {
  if (src == nullptr || dst == nullptr) return pixrec::IPR_NULL_POINTER;
  if (bytesPerLine == 0 || lines == 0 || width == 0) return pixrec::IPR_BAD_SIZE;
  if (!std::isfinite(hue) || !std::isfinite(saturation) || !std::isfinite(lightness)) return pixrec::IPR_BAD_PARAM;
  if (std::uint64_t{bytesPerLine} < 3ull * width) return pixrec::IPR_BAD_PARAM;
  const HslShift k{static_cast<int>(std::clamp(saturation, -1.0f, 1.0f) * 128),
                   static_cast<int>(std::clamp(lightness, -1.0f, 1.0f) * 128),
                   static_cast<float>(static_cast<double>(FoldTurns(hue)) * 6)};
  // Channel index of red and blue within a pixel.
  const int r = order == 1 ? 2 : 0, b = 2 - r;
  const fp::DoubleRounding ieee;  // the hue's rounding decides bytes
  for (std::uint32_t y = 0; y < lines; ++y) {
    const std::uint8_t* from = src + std::size_t{y} * bytesPerLine;
    std::uint8_t* to = dst + std::size_t{y} * bytesPerLine;
    for (std::uint32_t x = 0; x < width; ++x, from += 3, to += 3) {
      int rgb[3] = {from[r], from[1], from[b]};
      ShiftPixel(k, rgb);
      to[r] = static_cast<std::uint8_t>(rgb[0]);
      to[1] = static_cast<std::uint8_t>(rgb[1]);
      to[b] = static_cast<std::uint8_t>(rgb[2]);
    }
  }
  return pixrec::IPR_OK;
}

}  // namespace pix
