// Signatures of Halftone.dll's three exports, portable: the library checks
// its exports against them and colorpipe, which loads it by name for each
// print job, calls through them. stdcall on i686.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace halftone {
struct HalftoneEngine;
}

// HalftoneStartPage(core, method, swath width, parameter set, mode, table
// file image, media, quality code, document type): the engine, or null.
typedef halftone::HalftoneEngine*(DV_STDCALL* PFN_HalftoneStartPage)(int core, int method, std::uint16_t swathWidth,
                                                                     int parameterSet, int mode,
                                                                     const std::uint8_t* tableFile, std::uint8_t media,
                                                                     std::uint8_t quality, std::uint16_t docType);
// HalftoneConvert(engine, planes, out, row, start, count): always 1.
typedef std::uint8_t(DV_STDCALL* PFN_HalftoneConvert)(halftone::HalftoneEngine* engine, const std::uint8_t* planes,
                                                      std::uint8_t* out, std::uint16_t row, std::uint16_t start,
                                                      std::uint16_t count);
// HalftoneEndPage(engine): null is ignored.
typedef void(DV_STDCALL* PFN_HalftoneEndPage)(halftone::HalftoneEngine* engine);
