// ColorStartPage / ColorConvert / ColorEndPage: the converter's life and the
// choice of row method by type.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "printer/inkcolor/core/converter.h"
#include "printer/inkcolor/core/inkcolor_core.h"
#include "shared/cpu_features.h"
#include "shared/memory.h"

namespace inkcolor {
namespace {

// The row method of a type (0..6), from the plain build or the vector one.
RowMethod MethodOf(int type, bool vector) {
  if (type == kTypeBlack) return ConvertBlackRow;
  const RowMethod* rows = type < kTypeGrayFourInk ? (vector ? sse2::kColourRows : plain::kColourRows)
                                                  : (vector ? sse2::kGrayRows : plain::kGrayRows);
  return rows[(type - 1) % 3];
}

bool IsGrayType(int type) { return type >= kTypeGrayFourInk && type <= kTypeGraySixInk; }

GammaTables BuildGamma() {
  GammaTables t{};
  const double inv255 = 1.0 / 255.0;
  const double inv1023 = 1.0 / 1023.0;
  const double up = 1.3;
  const double down = 0.7692307692307692;  // 1 / 1.3
  for (int i = 0; i < 256; ++i) t.up[i] = static_cast<std::uint16_t>(std::pow(i * inv255, up) * 1023.5);
  for (int j = 0; j < 1024; ++j) t.down[j] = static_cast<std::uint8_t>(std::pow(j * inv1023, down) * 255.5);
  return t;
}

}  // namespace

const GammaTables& Gamma() {
  static const GammaTables tables = BuildGamma();
  return tables;
}

ColorConverter* CreateConverter(int type, const std::uint8_t* const* tables, int brightness, int contrast,
                                int saturation, int tone, std::int16_t swathWidth) {
  if (tables == nullptr) return nullptr;
  // The memo makes the object about 2.6 MB: one large zero-filled block.
  void* block = mem::BigAlloc(sizeof(ColorConverter));
  if (block == nullptr) return nullptr;
  void* adjusterBlock = mem::HeapAlloc0(sizeof(ColorAdjuster));
  if (adjusterBlock == nullptr) {
    mem::BigFree(block);
    return nullptr;
  }
  ColorConverter* cv = static_cast<ColorConverter*>(block);
  cv->adjuster = new (adjusterBlock) ColorAdjuster();

  cv->type = type;
  cv->tables = tables;
  cv->brightness = static_cast<std::int8_t>(AdjustmentValue(brightness, kAdjustLimit));
  cv->contrast = static_cast<std::int8_t>(AdjustmentValue(contrast, kAdjustLimit));
  cv->saturation = static_cast<std::int8_t>(AdjustmentValue(saturation, kAdjustLimit));
  cv->toneIndex = static_cast<std::uint8_t>(AdjustmentValue(tone, kToneLimit) + kToneNeutral);
  cv->swathWidth = swathWidth;

  std::fill(std::begin(cv->memoKey), std::end(cv->memoKey), kMemoEmpty);
  cv->adjuster->BuildBrightnessCurve(cv->brightness);
  cv->adjuster->BuildContrastCurve(cv->contrast);
  const std::uint8_t* b = cv->adjuster->brightnessCurve();
  const std::uint8_t* c = cv->adjuster->contrastCurve();
  cv->straightCurves = true;
  for (int i = 0; i < 256; ++i) {
    cv->curve[0][i] = cv->curve[1][i] = cv->curve[2][i] = c[b[i]];
    if (c[b[i]] != i) cv->straightCurves = false;
  }

  cv->pureBlack = PureBlackOverride();
  cv->adjustsColour = cv->saturation != 0 || cv->toneIndex != kToneNeutral;
  cv->gamma = IsGrayType(type) ? &Gamma() : nullptr;
  cv->vectorRows = cpu::Vector(cpu::kSSE2);
  return cv;
}

std::int16_t ConvertRow(ColorConverter* cv, const std::uint8_t* pixels, std::uint8_t* planes, std::int16_t start,
                        std::int16_t count) {
  if (cv == nullptr || pixels == nullptr || planes == nullptr) return 1;
  if (cv->type < 0 || cv->type >= kTypeCount || cv->tables[0] == nullptr) return 1;
  // Pixel indices are 16-bit: a range that wraps converts nothing.
  const std::int16_t end = static_cast<std::int16_t>(start + count);
  if (end <= start) return 1;
  // A pixel past the swath would land in the next plane (or past the last
  // one): only the part of the range inside the planes is converted.
  RowSpan row{pixels, planes, cv->swathWidth, std::max<int>(start, 0), std::min<int>(end, cv->swathWidth)};
  if (row.begin >= row.end) return 1;
  MethodOf(cv->type, cv->vectorRows)(*cv, cv->tables[0], row);
  return 1;
}

void DestroyConverter(ColorConverter* cv) {
  if (cv == nullptr) return;
  if (cv->adjuster != nullptr) {
    cv->adjuster->~ColorAdjuster();
    mem::HeapFree0(cv->adjuster);
  }
  mem::BigFree(cv);
}

}  // namespace inkcolor
