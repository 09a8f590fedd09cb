// The tone curve applied to gray pixels, and to colour pixels through their
// brightness (plain and extended forms).
#include <algorithm>
#include <cmath>

#include "scanner/imaging/core/base/image_geometry.h"
#include "scanner/imaging/core/tone/lum_curve.h"
#include "scanner/imaging/core/tone/tone_internal.h"

namespace pix {
namespace {

using pixrec::IPR_BAD_PARAM;
using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NULL_POINTER;

// Curve entries come from callers: anything outside 0..255 (NaN included)
// is taken at the nearest end, so no pixel and no index runs out of range.
double CurveValue(float v) {
  // The test is negated because comparisons with NaN are false: `v < 0` would let NaN through,
  // while this form sends it to 0 together with the negatives.
  if (!(v >= 0.0f)) return 0.0;
  return v > 255.0f ? 255.0 : v;
}

// Truncates, so callers that want rounding add 0.5 first: 99.6 arrives as 100.1 and is stored as
// 100. Both range tests must precede the cast, since converting a double outside the byte range is
// undefined.
std::uint8_t StoreByte(double v) {
  if (!(v >= 0.0)) return 0;
  return v >= 255.0 ? 255 : static_cast<std::uint8_t>(v);
}

struct Layout {
  int pixelBytes;
  int channel[3];  // byte offsets of red, green, blue
  bool bottomUp;
};

// Fills `out` only for codes 0..2; after false it is still unset and must not be read.
bool LayoutFor(std::uint8_t code, Layout* out) {
  static const Layout kLayouts[3] = {{3, {0, 1, 2}, false}, {3, {2, 1, 0}, true}, {4, {1, 2, 3}, false}};
  if (code > 2) return false;
  *out = kLayouts[code];
  return true;
}

// Pulls the three corrected values toward the brightness b together until
// none leaves 0..255.
void LimitRange(double r[3], double b) {
  const double hi = std::max({r[0], r[1], r[2]});
  const double lo = std::min({r[0], r[1], r[2]});
  // Since b comes from the clamped curve it lies in 0..255, so hi > 255 or lo < 0 also keeps the
  // divisor above zero. With b = 200 and values 290, 200, 180, k1 is 55/90 and the result is 255,
  // 200 and about 187.8.
  const double k1 = hi > 255 ? (255 - b) / (hi - b) : 1;
  const double k2 = lo < 0 ? b / (b - lo) : 1;
  // The smaller factor satisfies both limits, and one common factor keeps the proportions between
  // the channels' distances from b.
  const double k = std::min(k1, k2);
  if (k < 1)
    for (int c = 0; c < 3; ++c) r[c] = b + k * (r[c] - b);
}

std::int32_t CheckColour(const std::uint8_t* src, const std::uint8_t* dst, std::uint32_t bytesPerLine,
                         std::uint32_t width, std::uint32_t lines, std::uint8_t layoutCode, Layout* layout) {
  if (src == nullptr || dst == nullptr) return IPR_NULL_POINTER;
  if (bytesPerLine == 0 || width == 0 || lines == 0) return IPR_BAD_SIZE;
  if (!LayoutFor(layoutCode, layout)) return IPR_BAD_PARAM;
  // Needs the layout's pixel size, hence its place after LayoutFor. The product is taken in 64
  // bits because a width of 0x40000000 at 4 bytes would wrap to 0 in 32 bits and pass.
  if (std::uint64_t{width} * layout->pixelBytes > bytesPerLine) return IPR_BAD_PARAM;
  return 0;
}

// Runs `pixel(in, out)` over every pixel in the layout's line order.
template <typename PixelFn>
void EachPixel(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
               std::uint32_t lines, const Layout& layout, PixelFn pixel) {
  // The cast only serves LineWalk's constructor; source lines are read through the const pointer
  // `in`. Both walks share one direction, so line i of the output matches line i of the input.
  const LineWalk s(const_cast<std::uint8_t*>(src), bytesPerLine, lines, layout.bottomUp);
  const LineWalk d(dst, bytesPerLine, lines, layout.bottomUp);
  for (std::uint32_t i = 0; i < lines; ++i) {
    const std::uint8_t* in = s[i];
    std::uint8_t* out = d[i];
    for (std::uint32_t x = 0; x < width; ++x, in += layout.pixelBytes, out += layout.pixelBytes) {
      // The pixel functions write only the channel offsets, 1..3 in this layout, so the 255 stays.
      // Working in place loses no colour, as byte 0 is not read.
      if (layout.pixelBytes == 4) out[0] = 255;
      pixel(in, out);
    }
  }
}

}  // namespace

std::int32_t PixelLumTuneGray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                              std::uint32_t width, std::uint32_t lines, std::uint8_t orientation, const float* table) {
  if (src == nullptr || dst == nullptr || table == nullptr) return IPR_NULL_POINTER;
  if (bytesPerLine == 0 || width == 0 || lines == 0) return IPR_BAD_SIZE;
  if (width > bytesPerLine) return IPR_BAD_PARAM;
  std::uint8_t map[256];
  // Clamps each of the 256 levels once, ahead of the pixel loop. The fraction is dropped here, not
  // rounded as in the colour forms: 99.9 maps to 99.
  for (int p = 0; p < 256; ++p) map[p] = static_cast<std::uint8_t>(CurveValue(table[p]));
  const bool bottomUp = orientation == 1;
  const LineWalk s(const_cast<std::uint8_t*>(src), bytesPerLine, lines, bottomUp);
  const LineWalk d(dst, bytesPerLine, lines, bottomUp);
  for (std::uint32_t i = 0; i < lines; ++i) {
    const std::uint8_t* in = s[i];
    std::uint8_t* out = d[i];
    for (std::uint32_t x = 0; x < width; ++x) out[x] = map[in[x]];
  }
  return 0;
}

std::int32_t PixelLumTuneColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                               std::uint32_t width, std::uint32_t lines, std::uint8_t layoutCode, const float* table,
                               float mix) {
  if (table == nullptr) return IPR_NULL_POINTER;
  Layout layout;
  if (std::int32_t r = CheckColour(src, dst, bytesPerLine, width, lines, layoutCode, &layout)) return r;
  // std::clamp hands a NaN back unchanged, so it is replaced by 0 beforehand.
  const double m = std::isnan(mix) ? 0.0 : std::clamp(static_cast<double>(mix), 0.0, 1.0);
  double curve[256];
  for (int i = 0; i < 256; ++i) curve[i] = CurveValue(table[i]);
  const double third = 0.33333334f;
  EachPixel(src, dst, bytesPerLine, width, lines, layout, [&](const std::uint8_t* in, std::uint8_t* out) {
    const int c0 = in[layout.channel[0]], c1 = in[layout.channel[1]], c2 = in[layout.channel[2]];
    // Black is settled here because a would be 0 and the scaling term below divides by it. It
    // stays black even when the curve lifts entry 0.
    if (c0 + c1 + c2 == 0) {
      out[layout.channel[0]] = out[layout.channel[1]] = out[layout.channel[2]] = 0;
      return;
    }
    const double a = (c0 + c1 + c2) * third;
    // White gives a sum of 765 and a mean a hair above 255, which still truncates to index 255
    // after adding 0.5.
    const double b = curve[static_cast<int>(a + 0.5)];
    const int c[3] = {c0, c1, c2};
    double r[3];
    // Blends a shift by b - a with a scaling by b / a; both bring the mean to b, so the blend does
    // too. For 60, 90, 150 with b = 150, the shift gives 110, 140, 200 and the scaling 90, 135,
    // 225; m = 0.2 yields about 106, 139, 205.
    for (int k = 0; k < 3; ++k) r[k] = (1 - m) * (c[k] + b - a) + m * c[k] * b / a;
    LimitRange(r, b);
    for (int k = 0; k < 3; ++k) out[layout.channel[k]] = StoreByte(r[k] + 0.5);
  });
  return 0;
}

std::int32_t PixelLumTuneColorEx(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                 std::uint32_t width, std::uint32_t lines, std::uint8_t layoutCode, const float* table,
                                 const float* mix) {
  if (table == nullptr || mix == nullptr) return IPR_NULL_POINTER;
  Layout layout;
  if (std::int32_t r = CheckColour(src, dst, bytesPerLine, width, lines, layoutCode, &layout)) return r;
  double curve[256];
  for (int i = 0; i < 256; ++i) curve[i] = CurveValue(table[i]);
  const std::int16_t* contrast = ContrastTable();
  const double mixDark = mix[0], mixLight = mix[1];
  EachPixel(src, dst, bytesPerLine, width, lines, layout, [&](const std::uint8_t* in, std::uint8_t* out) {
    const int c[3] = {in[layout.channel[0]], in[layout.channel[1]], in[layout.channel[2]]};
    if (c[0] + c[1] + c[2] == 0) {
      out[layout.channel[0]] = out[layout.channel[1]] = out[layout.channel[2]] = 0;
      return;
    }
    const double y = 0.302 * c[0] + 0.5882 * c[1] + 0.1098 * c[2];
    // The split at 127 matches the halves of LumCurveParamEx: factor [0] for the dark one, [1] for
    // the light one.
    const double m = y <= 127 ? mixDark : mixLight;
    const double b = curve[std::min(static_cast<int>(y + 0.5), 255)];
    const double ratio = b == y ? 1.0 : b / y;
    double r[3];
    for (int k = 0; k < 3; ++k) r[k] = (1 - m) * (c[k] + b - y) + m * c[k] * ratio;
    LimitRange(r, b);
    for (int k = 0; k < 3; ++k) {
      // Stretches 0..255 to about 0..1023, the scale of the contrast step; the factor 0.24926686
      // below leads back to bytes.
      const double x = r[k] * 4.0117645;
      // The contrast index stays inside the table whatever the mix factors.
      const int index = !(x >= 0) ? 0 : x >= kContrastEntries - 1 ? kContrastEntries - 1 : static_cast<int>(x);
      // Goes halfway from x to the table entry, so the contrast curve acts at half strength: x =
      // 400 with an entry of 440 gives 420, stored as 105.
      double v = x + (contrast[index] - x) * 0.5;
      if (v >= 1023) v = 1023;
      out[layout.channel[k]] = StoreByte(v * 0.24926686 + 0.5);
    }
  });
  return 0;
}

}  // namespace pix
