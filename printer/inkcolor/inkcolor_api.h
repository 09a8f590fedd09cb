// Signatures of inkcolor.dll's exports, portable: the library checks its
// exports against them and the modules that load it by name call through
// them (colorpipe: GetColorTable, ColorStartPage, ColorConvert,
// ColorEndPage; the driver's user interface: vtAdj*). stdcall on i686.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace inkcolor {
struct ColorConverter;
}
struct tagBITMAP;  // the platform's BITMAP

// GetColorTable(offset, size, media, type, vivid, bQuality, qualityLevel):
// nonzero when the table file holds the job's table at offset, size.
typedef std::uint8_t(DV_STDCALL* PFN_GetColorTable)(int* pOffset, int* pSize, int media, int type, int vivid,
                                                    int bQuality, int qualityLevel);
// ColorStartPage(type, tables, -, -, -, brightness, contrast, saturation,
// tone, quality level, swath width): the converter, or null.
typedef inkcolor::ColorConverter*(DV_STDCALL* PFN_ColorStartPage)(int type, const std::uint8_t** tables, int unused3,
                                                                  int unused4, int unused5, int brightness,
                                                                  int contrast, int saturation, int tone,
                                                                  int qualityLevel, std::int16_t swathWidth);
// ColorConvert(converter, pixels, -, -, -, planes, start, count).
typedef std::int16_t(DV_STDCALL* PFN_ColorConvert)(inkcolor::ColorConverter* converter, const std::uint8_t* pixels,
                                                   int unused3, int unused4, int unused5, std::uint8_t* planes,
                                                   std::int16_t start, std::int16_t count);
typedef void(DV_STDCALL* PFN_ColorEndPage)(inkcolor::ColorConverter* converter);
typedef void(DV_STDCALL* PFN_vtAdjBrightness)(int value, tagBITMAP* bitmap);
typedef void(DV_STDCALL* PFN_vtAdjContrast)(int value, tagBITMAP* bitmap);
typedef void(DV_STDCALL* PFN_vtAdjSaturation)(int value, tagBITMAP* bitmap, int order);
typedef void(DV_STDCALL* PFN_vtAdjTone)(int value, tagBITMAP* bitmap, int order);
