// inkcolor.dll: the exports over the portable core.
#include <windows.h>

#include <type_traits>

#include "printer/inkcolor/core/inkcolor_core.h"
#include "printer/inkcolor/inkcolor_api.h"
#include "shared/win/export_guard.h"

namespace {

// Width, height, stride and pointer pass through unchecked; the core's adjust functions leave the
// pixels alone when the pointer is null, a dimension is not positive or the stride is too short.
inkcolor::BitmapView ViewOf(const BITMAP& bm) {
  return {static_cast<std::int32_t>(bm.bmWidth), static_cast<std::int32_t>(bm.bmHeight),
          static_cast<std::int32_t>(bm.bmWidthBytes), static_cast<std::uint8_t*>(bm.bmBits)};
}

}  // namespace

extern "C" {

// The lookup also sets the process-wide pure black flag, which a converter takes over when it is
// created. A job therefore calls this before ColorStartPage, with no other job's lookup in
// between.
BOOLEAN WINAPI GetColorTable(int* pOffset, int* pSize, int media, int type, int vivid, int bQuality, int qualityLevel) {
  if (pOffset == nullptr || pSize == nullptr) return FALSE;
  // The return type is spelled out because TRUE and FALSE are int constants, and the lambda would
  // otherwise return int instead of BOOLEAN.
  return qwin::Guarded<BOOLEAN>("GetColorTable", FALSE, [&]() -> BOOLEAN {
    std::int32_t offset = 0, size = 0;
    const bool ok = inkcolor::LookupColorTable(&offset, &size, media, type, vivid, bQuality, qualityLevel);
    *pOffset = offset;
    *pSize = size;
    return ok ? TRUE : FALSE;
  });
}

// The unnamed parameters are ignored but hold their places in the exported signature. The four
// adjustments are read as signed low bytes and clamped, so brightness 150 acts as -100. The caller
// owns the returned converter until ColorEndPage.
inkcolor::ColorConverter* WINAPI ColorStartPage(int type, const BYTE** tables, int, int, int, int brightness,
                                                int contrast, int saturation, int tone, int, SHORT swathWidth) {
  return qwin::Guarded<inkcolor::ColorConverter*>("ColorStartPage", nullptr, [&] {
    return inkcolor::CreateConverter(type, tables, brightness, contrast, saturation, tone, swathWidth);
  });
}

// The start index counts in both buffers: pixel i of the row lands at byte i of each plane, and
// pixels before start are not converted.
SHORT WINAPI ColorConvert(inkcolor::ColorConverter* converter, const BYTE* pixels, int, int, int, BYTE* planes,
                          SHORT start, SHORT count) {
  return qwin::Guarded<SHORT>("ColorConvert", 1,
                              [&] { return inkcolor::ConvertRow(converter, pixels, planes, start, count); });
}

void WINAPI ColorEndPage(inkcolor::ColorConverter* converter) {
  qwin::GuardedVoid("ColorEndPage", [&] { inkcolor::DestroyConverter(converter); });
}

void WINAPI vtAdjBrightness(int value, BITMAP* bitmap) {
  if (bitmap == nullptr) return;
  qwin::GuardedVoid("vtAdjBrightness", [&] { inkcolor::AdjustBitmapBrightness(value, ViewOf(*bitmap)); });
}

void WINAPI vtAdjContrast(int value, BITMAP* bitmap) {
  if (bitmap == nullptr) return;
  qwin::GuardedVoid("vtAdjContrast", [&] { inkcolor::AdjustBitmapContrast(value, ViewOf(*bitmap)); });
}

// Only a low byte of 1 in order selects blue, green, red; 0x101 does too, while 0 and 2 mean red
// first.
void WINAPI vtAdjSaturation(int value, BITMAP* bitmap, int order) {
  if (bitmap == nullptr) return;
  qwin::GuardedVoid("vtAdjSaturation", [&] { inkcolor::AdjustBitmapSaturation(value, ViewOf(*bitmap), order); });
}

void WINAPI vtAdjTone(int value, BITMAP* bitmap, int order) {
  if (bitmap == nullptr) return;
  qwin::GuardedVoid("vtAdjTone", [&] { inkcolor::AdjustBitmapTone(value, ViewOf(*bitmap), order); });
}

}  // extern "C"

// Callers look the exports up by name and call them through these types.
static_assert(std::is_same_v<decltype(&GetColorTable), PFN_GetColorTable>);
// On i686 the calling convention is part of the function type, so an export that lost WINAPI would
// stop the build here.
static_assert(std::is_same_v<decltype(&ColorStartPage), PFN_ColorStartPage>);
static_assert(std::is_same_v<decltype(&ColorConvert), PFN_ColorConvert>);
static_assert(std::is_same_v<decltype(&ColorEndPage), PFN_ColorEndPage>);
// Types alone are compared: brightness and contrast share one signature, so exchanging the two
// would still compile.
static_assert(std::is_same_v<decltype(&vtAdjBrightness), PFN_vtAdjBrightness>);
static_assert(std::is_same_v<decltype(&vtAdjContrast), PFN_vtAdjContrast>);
static_assert(std::is_same_v<decltype(&vtAdjSaturation), PFN_vtAdjSaturation>);
static_assert(std::is_same_v<decltype(&vtAdjTone), PFN_vtAdjTone>);
