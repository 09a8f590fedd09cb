// vtAdj*: the colour adjustments in place on a 24-bit bitmap, for the
// driver's preview.
#include <cstddef>

#include "printer/inkcolor/core/color_adjuster.h"
#include "printer/inkcolor/core/inkcolor_core.h"

namespace inkcolor {
namespace {

// Changes the pixels of a bitmap where they lie, by one adjustment per call. Brightness and
// contrast become a 256-entry curve applied to each channel byte, so they need no channel order.
// Saturation and tone mix the channels and go pixel by pixel through ForEachPixel, which sorts out
// RGB and BGR. A bitmap that fails Usable is left unchanged, with no error reported.
constexpr int kOrderBgr = 1;  // Windows device-independent bitmaps

// A row must hold 3 bytes per pixel: width 10 needs at least 30. This also turns down negative
// strides.
bool Usable(const BitmapView& bm) {
  return bm.bits != nullptr && bm.width > 0 && bm.height > 0 &&
         static_cast<std::int64_t>(bm.widthBytes) >= 3 * static_cast<std::int64_t>(bm.width);
}

std::uint8_t* Row(const BitmapView& bm, int y) { return bm.bits + static_cast<std::ptrdiff_t>(y) * bm.widthBytes; }

void ApplyCurve(const std::uint8_t* curve, const BitmapView& bm) {
  if (!Usable(bm)) return;
  for (int y = 0; y < bm.height; ++y) {
    std::uint8_t* p = Row(bm, y);
    // Stops at the last pixel, so padding at the end of the row keeps its bytes.
    for (int i = 0; i < 3 * bm.width; ++i) p[i] = curve[p[i]];
  }
}

// Calls adjust(r, g, b) on every pixel with the channels in RGB order.
template <class Adjust>
void ForEachPixel(const BitmapView& bm, int order, const Adjust& adjust) {
  if (!Usable(bm)) return;
  // Only the low byte of order counts, and every value other than 1 there means RGB.
  const bool bgr = (order & 0xFF) == kOrderBgr;
  const int ri = bgr ? 2 : 0;
  const int bi = bgr ? 0 : 2;
  for (int y = 0; y < bm.height; ++y) {
    std::uint8_t* p = Row(bm, y);
    for (int x = 0; x < bm.width; ++x, p += 3) adjust(p[ri], p[1], p[bi]);
  }
}

}  // namespace

// AdjustmentValue reads the low byte as signed before clamping, so 200 counts as -56 and darkens.
void AdjustBitmapBrightness(int value, const BitmapView& bitmap) {
  ColorAdjuster adjuster;
  adjuster.BuildBrightnessCurve(AdjustmentValue(value, kAdjustLimit));
  ApplyCurve(adjuster.brightnessCurve(), bitmap);
}

void AdjustBitmapContrast(int value, const BitmapView& bitmap) {
  ColorAdjuster adjuster;
  adjuster.BuildContrastCurve(AdjustmentValue(value, kAdjustLimit));
  ApplyCurve(adjuster.contrastCurve(), bitmap);
}

void AdjustBitmapSaturation(int value, const BitmapView& bitmap, int order) {
  const ColorAdjuster adjuster;
  const int s = AdjustmentValue(value, kAdjustLimit);
  ForEachPixel(bitmap, order, [&](std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) { adjuster.AdjustSaturation(r, g, b, s); });
}

void AdjustBitmapTone(int value, const BitmapView& bitmap, int order) {
  ColorAdjuster adjuster;
  adjuster.SetUpTone();
  // The shift turns the signed value into a table index; 0 lands on kToneNeutral, where AdjustTone
  // returns at once.
  const int t = AdjustmentValue(value, kToneLimit) + kToneNeutral;
  ForEachPixel(bitmap, order, [&](std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) { adjuster.AdjustTone(r, g, b, t); });
}

}  // namespace inkcolor
