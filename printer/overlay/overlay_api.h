// Signatures of overlay.dll's exports, for callers that look them up by name
// (pageexport): stdcall, handles and pointers as they are, numbers 32-bit.
#pragma once

#include <cstdint>

#include "shared/stdcall.h"

namespace overlay::api {

// {left, top, right, bottom}, as a Windows RECT.
struct Rect {
  std::int32_t left, top, right, bottom;
};

// The watermark of `index` recorded as an EMF+ dual metafile over the whole
// printable area of `reference_dc`. The metafile is a new file in a folder
// made for it under the temporary directory; its path goes into `path`
// (capacity in characters, terminator included) and the caller deletes it
// with its folder (qwin::RemovePrivateFile). 1, or 0 when the path buffer is
// missing or too small (nothing written then). rect = {0, 0, HORZRES - 1,
// VERTRES - 1}.
typedef std::int32_t(Q_STDCALL* PFN_ExportWMFile)(void* reference_dc, wchar_t* path, std::int32_t capacity,
                                                  std::int32_t index, Rect* rect);
// The same for a page rectangle in 0.01 mm; rect = {0, 0, W - 1, H - 1} of
// that page in pixels.
typedef std::int32_t(Q_STDCALL* PFN_ExportWMFileEx)(void* reference_dc, std::int32_t left, std::int32_t top,
                                                    std::int32_t right, std::int32_t bottom, wchar_t* path,
                                                    std::int32_t capacity, std::int32_t index, Rect* rect);
// The stored record (608 bytes into `record`) with its font size, position
// and angle fitted to the rectangle (device pixels) and the page rotation
// (0, 90, 270). Returns `record`.
typedef void*(Q_STDCALL* PFN_ExportAutoWM)(void* record, std::int32_t left, std::int32_t top, std::int32_t right,
                                           std::int32_t bottom, std::int32_t rotation, std::int32_t index);
// Backgrounds are not drawn: 1, and nothing is written.
typedef std::int32_t(Q_STDCALL* PFN_ExportBGFile)(void* reference_dc, wchar_t* path, std::int32_t capacity,
                                                  std::int32_t index, Rect* rect);

}  // namespace overlay::api
