// Signatures of inkcolor.dll's exports, for the modules that load it by name
// (colorpipe: GetColorTable, ColorStartPage, ColorConvert, ColorEndPage;
// driverui: vtAdj*). Windows builds only.
#pragma once

#include <windows.h>

namespace inkcolor {
struct ColorConverter;
}

extern "C" {
typedef BOOLEAN(WINAPI* PFN_GetColorTable)(int* pOffset, int* pSize, int media, int type, int vivid, int bQuality,
                                           int qualityLevel);
typedef inkcolor::ColorConverter*(WINAPI* PFN_ColorStartPage)(int type, const BYTE** tables, int unused3, int unused4,
                                                              int unused5, int brightness, int contrast,
                                                              int saturation, int tone, int unused10,
                                                              SHORT swathWidth);
typedef SHORT(WINAPI* PFN_ColorConvert)(inkcolor::ColorConverter* converter, const BYTE* pixels, int unused3,
                                        int unused4, int unused5, BYTE* planes, SHORT start, SHORT count);
typedef void(WINAPI* PFN_ColorEndPage)(inkcolor::ColorConverter* converter);
typedef void(WINAPI* PFN_vtAdjBrightness)(int value, BITMAP* bitmap);
typedef void(WINAPI* PFN_vtAdjContrast)(int value, BITMAP* bitmap);
typedef void(WINAPI* PFN_vtAdjSaturation)(int value, BITMAP* bitmap, int order);
typedef void(WINAPI* PFN_vtAdjTone)(int value, BITMAP* bitmap, int order);
}
