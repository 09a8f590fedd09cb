// Signatures of PixCore.dll's exports that differ from PixCoreS's or that
// only PixCore has; the others have PixCoreS's types (pixcores_api.h).
// stdcall on the 32-bit target, every argument one 32-bit word.
#pragma once

#include <cstdint>

#include "scanner/imaging/pixcores_api.h"

// Class 0, 1 or 2; rows read from the lowest address up.
typedef std::int32_t(PIX_STDCALL* PFN_PixCoreAutoTypeColor)(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                                            std::uint32_t width, std::uint32_t height,
                                                            const ImageRect* area);
// The chosen block through `window`.
typedef void(PIX_STDCALL* PFN_PixCoreAutoDescreenColor)(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                                        std::uint32_t width, std::uint32_t height, ImageRect* window,
                                                        const ImageRect* area);
// The screen frequency through `lpi`.
typedef void(PIX_STDCALL* PFN_PixCoreDetectLpiColor)(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                                     std::uint32_t width, std::uint32_t height, std::uint8_t* lpi,
                                                     const ImageRect* area);
typedef void(PIX_STDCALL* PFN_Bkground_Remove)(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t unused,
                                               std::uint32_t width, std::uint32_t height, std::uint32_t threshold,
                                               std::uint32_t mode);
typedef PFN_Bkground_Remove PFN_Bkground_Remove_Gray, PFN_Bkground_Remove_Color;

// Points pack x in the low and y in the high 16 bits (signed); out receives
// x0, y0, x1, y1. 1 (0 for a null out).
typedef std::int32_t(PIX_STDCALL* PFN_GetScaleSrcByDst)(std::uint32_t srcOrigin, std::uint32_t srcSize,
                                                        std::uint32_t dstOrigin, std::uint32_t dstSize,
                                                        std::uint32_t start, std::uint32_t end, std::int16_t* out,
                                                        std::uint32_t flip);
// One band alone; same size copies it.
typedef std::uint8_t(PIX_STDCALL* PFN_ScalingByBand)(std::uint8_t* src, std::uint8_t* dst,
                                                     std::uint32_t srcBytesPerLine, std::uint32_t srcWidth,
                                                     std::uint32_t srcLines, std::uint32_t dstBytesPerLine,
                                                     std::uint32_t targetWidth, std::uint32_t targetLines,
                                                     std::uint32_t bottomUp, const std::uint8_t* history);
typedef PFN_ScalingByBand PFN_ScalingGrayByBand, PFN_ScalingColorByBand;
// Pixel repetition from factor 2 on, else interpolation; the last two
// arguments are not read.
typedef std::uint8_t(PIX_STDCALL* PFN_ScalingColorNN)(std::uint8_t* src, std::uint8_t* dst,
                                                      std::uint32_t srcBytesPerLine, std::uint32_t srcWidth,
                                                      std::uint32_t srcLines, std::uint32_t totalLines,
                                                      std::uint32_t dstBytesPerLine, std::uint32_t targetWidth,
                                                      std::uint32_t targetLines, std::uint32_t bottomUp,
                                                      std::uint32_t unused1, std::uint32_t unused2);
