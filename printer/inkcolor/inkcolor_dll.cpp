// inkcolor.dll: the exports over the portable core.
#include <windows.h>

#include "printer/inkcolor/inkcolor_core.h"

namespace {

// The view points at the caller's own pixels, so an adjustment made through it changes the bitmap
// in place. bmWidthBytes travels along as the row stride, since rows may end in padding.
inkcolor::BitmapView ViewOf(const BITMAP& bm) {
  return {static_cast<std::int32_t>(bm.bmWidth), static_cast<std::int32_t>(bm.bmHeight),
          static_cast<std::int32_t>(bm.bmWidthBytes), static_cast<std::uint8_t*>(bm.bmBits)};
}

}  // namespace

extern "C" {

BOOLEAN WINAPI GetColorTable(int* pOffset, int* pSize, int media, int type, int vivid, int bQuality,
                             int qualityLevel) {
  if (pOffset == nullptr || pSize == nullptr) return FALSE;
  try {
    // Locals take the result first, so an exception leaves the caller's two ints untouched. A
    // lookup that returns false still has its values copied out, so only the return value tells
    // whether they count.
    std::int32_t offset = 0, size = 0;
    const bool ok = inkcolor::LookupColorTable(&offset, &size, media, type, vivid, bQuality, qualityLevel);
    *pOffset = offset;
    *pSize = size;
    return ok ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

inkcolor::ColorConverter* WINAPI ColorStartPage(int type, const BYTE** tables, int, int, int, int brightness,
                                                int contrast, int saturation, int tone, int, SHORT swathWidth) {
  // The callers are other modules, so no C++ exception may pass this boundary; a failure becomes
  // the null that also reports a missing converter.
  try {
    return inkcolor::CreateConverter(type, tables, brightness, contrast, saturation, tone, swathWidth);
  } catch (...) {
    return nullptr;
  }
}

SHORT WINAPI ColorConvert(inkcolor::ColorConverter* converter, const BYTE* pixels, int, int, int, BYTE* planes,
                          SHORT start, SHORT count) {
  try {
    return inkcolor::ConvertRow(converter, pixels, planes, start, count);
  } catch (...) {
    // ConvertRow also gives 1 for an ordinary row, so this value does not tell the caller that a
    // row failed.
    return 1;
  }
}

void WINAPI ColorEndPage(inkcolor::ColorConverter* converter) {
  try {
    inkcolor::DestroyConverter(converter);
  } catch (...) {
  }
}

void WINAPI vtAdjBrightness(int value, BITMAP* bitmap) {
  // This check has to precede ViewOf, whose argument dereferences the pointer.
  if (bitmap == nullptr) return;
  try {
    inkcolor::AdjustBitmapBrightness(value, ViewOf(*bitmap));
  } catch (...) {
  }
}

void WINAPI vtAdjContrast(int value, BITMAP* bitmap) {
  if (bitmap == nullptr) return;
  try {
    inkcolor::AdjustBitmapContrast(value, ViewOf(*bitmap));
  } catch (...) {
  }
}

void WINAPI vtAdjSaturation(int value, BITMAP* bitmap, int order) {
  if (bitmap == nullptr) return;
  try {
    inkcolor::AdjustBitmapSaturation(value, ViewOf(*bitmap), order);
  } catch (...) {
  }
}

void WINAPI vtAdjTone(int value, BITMAP* bitmap, int order) {
  if (bitmap == nullptr) return;
  try {
    inkcolor::AdjustBitmapTone(value, ViewOf(*bitmap), order);
  } catch (...) {
  }
}

}  // extern "C"
