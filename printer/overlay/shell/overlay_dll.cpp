// overlay.dll's exports: each validates, calls the export logic and maps the
// outcome, under the export guard.
#include <windows.h>

#include <type_traits>

#include "printer/overlay/overlay_api.h"
#include "printer/overlay/shell/export_watermark.h"
#include "shared/win/export_guard.h"

using overlay::api::Rect;

// Presents the watermark logic as C functions with fixed signatures. Each watermark export wraps
// one call to the export logic in the guard, passing 0 or null along as its failure value. The
// callers' Rect is handed on as a Windows RECT by a pointer cast, which is why their sizes are
// compared here.
static_assert(sizeof(Rect) == sizeof(RECT));

extern "C" {

std::int32_t WINAPI ExportWMFile(void* reference, wchar_t* path, std::int32_t capacity, std::int32_t index,
                                 Rect* rect) {
  return qwin::Guarded("ExportWMFile", 0, [&] {
    // The null page selects the whole printable area, and the null recorder makes the export logic
    // start its own GDI+ session.
    return overlay::ExportWatermarkFile(static_cast<HDC>(reference), nullptr, path, capacity, index,
                                        reinterpret_cast<RECT*>(rect), nullptr);
  });
}

std::int32_t WINAPI ExportWMFileEx(void* reference, std::int32_t left, std::int32_t top, std::int32_t right,
                                   std::int32_t bottom, wchar_t* path, std::int32_t capacity, std::int32_t index,
                                   Rect* rect) {
  return qwin::Guarded("ExportWMFileEx", 0, [&] {
    const overlay::PageRect page{left, top, right, bottom};
    return overlay::ExportWatermarkFile(static_cast<HDC>(reference), &page, path, capacity, index,
                                        reinterpret_cast<RECT*>(rect), nullptr);
  });
}

void* WINAPI ExportAutoWM(void* record, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                          std::int32_t rotation, std::int32_t index) {
  // The cast gives this argument the type the lambda returns, void*; a bare nullptr would have a
  // type of its own.
  return qwin::Guarded("ExportAutoWM", static_cast<void*>(nullptr), [&] {
    return overlay::ExportAutoWatermark(record, left, top, right, bottom, rotation, index);
  });
}

// Backgrounds are never drawn: success, and nothing is written.
std::int32_t WINAPI ExportBGFile(void*, wchar_t*, std::int32_t, std::int32_t, Rect*) { return 1; }

}  // extern "C"

// These tie each export to the function pointer type callers use, so a changed parameter or return
// type stops the build.
static_assert(std::is_same_v<decltype(&ExportWMFile), overlay::api::PFN_ExportWMFile>);
static_assert(std::is_same_v<decltype(&ExportWMFileEx), overlay::api::PFN_ExportWMFileEx>);
static_assert(std::is_same_v<decltype(&ExportAutoWM), overlay::api::PFN_ExportAutoWM>);
static_assert(std::is_same_v<decltype(&ExportBGFile), overlay::api::PFN_ExportBGFile>);
