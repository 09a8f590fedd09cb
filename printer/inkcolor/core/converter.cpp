// ColorStartPage / ColorConvert / ColorEndPage: the converter's life and the
// choice of row method by type.
#include <algorithm>
#include <iterator>
#include <new>

#include "printer/inkcolor/core/converter.h"
#include "printer/inkcolor/core/inkcolor_core.h"
#include "shared/memory.h"

namespace inkcolor {
namespace {

//   type 0..6 in order
const RowMethod kRowMethods[] = {
    ConvertBlackRow,       ConvertThreeInkRow,     ConvertFourInkRow,    ConvertSixInkRow,
    ConvertGrayFourInkRow, ConvertGrayThreeInkRow, ConvertGraySixInkRow,
};
static_assert(std::size(kRowMethods) == kTypeCount);

bool IsGrayType(int type) { return type >= kTypeGrayFourInk && type <= kTypeGraySixInk; }

}  // namespace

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
  kRowMethods[cv->type](*cv, cv->tables[0], row);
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
