// The three exports of Halftone.dll as a caller that loads the library by
// name declares them (function pointer types for GetProcAddress).
#pragma once

#ifdef _WIN32

#include <cstdint>

namespace halftone {
struct HalftoneEngine;
}

// HalftoneStartPage(core, method, swath width, parameter set, mode, table
// file image, media, quality code, document type): the engine, or null.
using HalftoneStartPageFn = halftone::HalftoneEngine*(__stdcall*)(int, int, std::uint16_t, int, int,
                                                                  const std::uint8_t*, std::uint8_t, std::uint8_t,
                                                                  std::uint16_t);
// HalftoneConvert(engine, planes, out, row, start, count): always 1.
using HalftoneConvertFn = std::uint8_t(__stdcall*)(halftone::HalftoneEngine*, const std::uint8_t*, std::uint8_t*,
                                                   std::uint16_t, std::uint16_t, std::uint16_t);
// HalftoneEndPage(engine): null is ignored.
using HalftoneEndPageFn = void(__stdcall*)(halftone::HalftoneEngine*);

#endif
