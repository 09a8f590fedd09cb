// The engines' exports as colorpipe calls them after looking them up by
// name: inkcolor (colour), Halftone (dots) and rasterpack (swaths and
// commands). Portable spellings of the libraries' own signatures; the
// Windows shell checks them against the libraries' headers.
#pragma once

#include <cstdint>

#include "printer/rasterpack/rasterpack_api.h"
#include "shared/dvdatarec.h"

namespace inkcolor {
struct ColorConverter;
}
namespace halftone {
struct HalftoneEngine;
}

namespace colorpipe::engine {

// inkcolor.dll
using GetColorTableFn = std::uint8_t(DV_STDCALL*)(int* offset, int* size, int media, int type, int vivid,
                                                  int bQuality, int qualityLevel);
using ColorStartPageFn = inkcolor::ColorConverter*(DV_STDCALL*)(int type, const std::uint8_t** tables, int, int, int,
                                                               int brightness, int contrast, int saturation, int tone,
                                                               int qualityLevel, std::int16_t swathWidth);
using ColorConvertFn = std::int16_t(DV_STDCALL*)(inkcolor::ColorConverter* converter, const std::uint8_t* pixels, int,
                                                 int, int, std::uint8_t* planes, std::int16_t start,
                                                 std::int16_t count);
using ColorEndPageFn = void(DV_STDCALL*)(inkcolor::ColorConverter* converter);

// Halftone.dll
using HalftoneStartPageFn = halftone::HalftoneEngine*(DV_STDCALL*)(int core, int method, std::uint16_t swathWidth,
                                                                   int parameterSet, int mode,
                                                                   const std::uint8_t* tableFile, std::uint8_t media,
                                                                   std::uint8_t quality, std::uint16_t docType);
using HalftoneConvertFn = std::uint8_t(DV_STDCALL*)(halftone::HalftoneEngine* engine, const std::uint8_t* planes,
                                                    std::uint8_t* out, std::uint16_t row, std::uint16_t start,
                                                    std::uint16_t count);
using HalftoneEndPageFn = void(DV_STDCALL*)(halftone::HalftoneEngine* engine);

// rasterpack.dll: PFN_PGSTARTDOC .. PFN_RNCENDDOC of rasterpack_api.h.

// Library file names as loaded from the driver folder.
constexpr const char* kColorLibrary = "inkcolor.dll";
constexpr const char* kHalftoneLibrary = "Halftone.dll";
constexpr const char* kRasterLibrary = "rasterpack.dll";

// Table files in the driver folder.
constexpr const char* kColorTableFile = "QV28Crx.lut";
constexpr const char* kColorTableFallback = "QV28Crn.lut";
constexpr const char* kHalftoneTableFile = "QV28Htt.bin";

}  // namespace colorpipe::engine
