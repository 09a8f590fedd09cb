// The watermark metafile and automatic watermark exports, with the metafile
// recorder as a parameter so that tests can watch the recording.
#pragma once

#include <windows.h>

#include <cstdint>

#include "printer/overlay/shell/gdi_platform.h"

namespace overlay {

// A page rectangle in 0.01 mm (ExportWMFileEx); null for the whole printable
// area of the reference DC (ExportWMFile).
struct PageRect {
  std::int32_t left, top, right, bottom;
};

// Records the watermark of `index` to a new file in a new private folder and
// copies its path into `path`. `recorder` null records with GDI+. 1, or 0
// when the buffer is missing or cannot hold the path and its terminator.
std::int32_t ExportWatermarkFile(HDC reference, const PageRect* page, wchar_t* path, std::int32_t capacity,
                                 std::int32_t index, RECT* rect, MetafileRecorder* recorder);

// The stored record fitted to the rectangle and rotation, into 608 bytes.
void* ExportAutoWatermark(void* record, std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, std::int32_t rotation, std::int32_t index);

}  // namespace overlay
