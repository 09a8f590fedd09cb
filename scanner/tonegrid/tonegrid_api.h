// Signatures of ToneGrid.dll's 50 exports, for the callers that load it by
// name (the scan dialog binds 48 of them): stdcall, the table set's handle
// first, 64-bit reals by value, ANSI paths. Exports with no result of their
// own return 0.
#pragma once

#include <cstdint>

#include "shared/image_process_info.h"
#include "shared/stdcall.h"
#include "shared/tone_settings.h"

namespace tonegrid {
// Gives callers typed function pointers for exports they look up by name. A caller gets a handle
// from PFN_NewToneGrid, passes it first in each later call and hands it to PFN_FreeToneGrid at the
// end. The handle carries the state between calls: makers and file reads fill its tables, and the
// read-out exports copy them into buffers the caller owns. TableSet stays incomplete here, so a
// caller can hold the pointer but not look inside. The compiler cannot check a looked-up address
// against its type, so each signature has to match the export exactly.
struct TableSet;
}
using ToneGridHandle = tonegrid::TableSet*;

extern "C" {
// Table set and read-out.
typedef ToneGridHandle(Q_STDCALL* PFN_NewToneGrid)(ToneGridHandle* out, std::int32_t depth);
typedef std::int32_t(Q_STDCALL* PFN_FreeToneGrid)(ToneGridHandle h);
typedef std::uint16_t(Q_STDCALL* PFN_GetTableBit)(ToneGridHandle h);
// The core InitTable resets the groups whose TID bits are in mask, and the identity tables even
// when mask is 0.
typedef std::int32_t(Q_STDCALL* PFN_InitTable)(ToneGridHandle h, std::uint32_t mask);
// The signature carries no buffer size. The core GetTable writes 2^bits bytes for each table of
// the selection, so four tables at 10 bits need 4096 bytes; a refused width or identifier leaves
// the buffer as it was.
typedef std::int32_t(Q_STDCALL* PFN_GetTable)(ToneGridHandle h, std::uint8_t* buffer, std::int32_t bits,
                                               std::uint32_t id);
// The same layout in 16-bit entries, so the buffer needs twice the bytes: 8192 for four tables at
// 10 bits.
typedef std::int32_t(Q_STDCALL* PFN_GetTableW)(ToneGridHandle h, std::uint16_t* buffer, std::int32_t bits,
                                                std::uint32_t id);
typedef std::int32_t(Q_STDCALL* PFN_CombineOneTable)(ToneGridHandle h, std::int32_t chain);
typedef std::int32_t(Q_STDCALL* PFN_SetOriginal)(ToneGridHandle h, std::int32_t originalType);

// Level, curve and default tables.
typedef std::int32_t(Q_STDCALL* PFN_MakeCISTable)(ToneGridHandle h, std::int32_t unused1, std::int32_t unused2);
// In 32-bit stdcall the callee removes the arguments, so their total size must agree: 4 for the
// handle, 16 for the four limits, 8 for gamma and 4 for channel make 32 bytes. Passing gamma as a
// float would shift channel and unbalance the stack.
typedef std::int32_t(Q_STDCALL* PFN_MakeLevelTable)(ToneGridHandle h, std::int32_t inputLow, std::int32_t inputHigh,
                                                     std::int32_t outputLow, std::int32_t outputHigh, double gamma,
                                                     std::int32_t channel);
// The alias shares the parameter list and nothing else. As both names are one type, the compiler
// will not notice a pointer bound to the wrong export.
typedef PFN_MakeLevelTable PFN_MakeLevelTableW;
typedef PFN_MakeLevelTable PFN_MakeFadedColorTable;
// The count is the only length given, so points must hold at least that many entries.
typedef std::int32_t(Q_STDCALL* PFN_MakeCurveTable)(ToneGridHandle h, std::int32_t count,
                                                     const ToneCurvePoint* points, std::int32_t channel);
typedef PFN_MakeCurveTable PFN_MakeCurveTableW;
typedef PFN_MakeCurveTable PFN_MakeDefCurveTable;
typedef PFN_MakeCurveTable PFN_MakeDefCurveTableW;
typedef std::int32_t(Q_STDCALL* PFN_SetDefGammaTable)(ToneGridHandle h, std::int32_t on);
typedef std::int32_t(Q_STDCALL* PFN_SetDefCurveTable)(ToneGridHandle h, std::int32_t originalType,
                                                       const char* name);
// Takes the curve as a number where PFN_SetDefCurveTable takes a name; on a 32-bit platform both
// are 4 bytes, so a mix-up shows no stack error.
typedef std::int32_t(Q_STDCALL* PFN_SetDefCurveTableEx)(ToneGridHandle h, std::int32_t originalType,
                                                         std::int32_t curveType);
typedef std::int32_t(Q_STDCALL* PFN_SetDefTableFlag)(ToneGridHandle h, std::int32_t flag);

// Colour tables.
typedef std::int32_t(Q_STDCALL* PFN_MakeColorBalanceTable)(ToneGridHandle h, const ToneBalanceRecord* r,
                                                            const ToneBalanceRecord* g, const ToneBalanceRecord* b);
// Lightness stands before saturation, as in PFN_HLStoRGB. All three are doubles, so swapped
// arguments compile without a warning.
typedef std::int32_t(Q_STDCALL* PFN_MakeColorAdjustTable)(ToneGridHandle h, double hue, double lightness,
                                                           double saturation);
typedef std::int32_t(Q_STDCALL* PFN_HLStoRGB)(ToneGridHandle h, double hue, double lightness, double saturation,
                                               std::int32_t* r, std::int32_t* g, std::int32_t* b, std::int32_t bits);
typedef std::int32_t(Q_STDCALL* PFN_MakeBrightContrastTable)(ToneGridHandle h, double brightness, double contrast);
typedef std::int32_t(Q_STDCALL* PFN_MakeChromaTable)(ToneGridHandle h, std::int32_t preset);
typedef std::int32_t(Q_STDCALL* PFN_MakeFlavorTable)(ToneGridHandle h, std::int32_t type, double strength);

// Film tables.
typedef std::int32_t(Q_STDCALL* PFN_SetTPONegativeFlag)(ToneGridHandle h, std::int32_t flag);
// Takes the three highs first and then the three lows, unlike PFN_MakeTPOLevelTable, which pairs
// low and high per channel. For R 10 to 240, G 20 to 230 and B 30 to 220 this one gets 240, 230,
// 220, 10, 20, 30 and the other 10, 240, 20, 230, 30, 220.
typedef std::int32_t(Q_STDCALL* PFN_MakeTPOGainTable)(ToneGridHandle h, std::int32_t highR, std::int32_t highG,
                                                       std::int32_t highB, std::int32_t lowR, std::int32_t lowG,
                                                       std::int32_t lowB);
typedef PFN_MakeTPOGainTable PFN_MakeTPOGainTableW;
typedef std::int32_t(Q_STDCALL* PFN_MakeTPOLevelTable)(ToneGridHandle h, std::int32_t lowR, std::int32_t highR,
                                                        std::int32_t lowG, std::int32_t highG, std::int32_t lowB,
                                                        std::int32_t highB);
typedef PFN_MakeTPOLevelTable PFN_MakeTPOLevelTableW;
// The gammas are 4-byte floats here, not the 8-byte double of PFN_MakeLevelTable.
typedef std::int32_t(Q_STDCALL* PFN_MakeTPOGammaTable)(ToneGridHandle h, float gammaR, float gammaG, float gammaB);
typedef std::int32_t(Q_STDCALL* PFN_ResetTPOLevel)(ToneGridHandle h);
typedef PFN_ResetTPOLevel PFN_TPOAutoLevel;
// A third order of limits: lows for R, G and B, then highs. The three unused floats still take up
// 12 bytes of arguments, so they must be passed.
typedef std::int32_t(Q_STDCALL* PFN_AdjustTPOAutoLevel)(ToneGridHandle h, std::int32_t mode, std::int32_t lowR,
                                                         std::int32_t lowG, std::int32_t lowB, std::int32_t highR,
                                                         std::int32_t highG, std::int32_t highB, float unused1,
                                                         float unused2, float unused3, std::int32_t parameterSet);
typedef std::int32_t(Q_STDCALL* PFN_TPOAutoLumiGamma)(ToneGridHandle h, float* result, float lowest, float highest);
typedef std::int32_t(Q_STDCALL* PFN_TPOAutoLumiGammaEx)(ToneGridHandle h, float* result, std::int32_t skip);
typedef std::int32_t(Q_STDCALL* PFN_TPOAWB)(ToneGridHandle h, float* r, float* g, float* b,
                                             std::int32_t parameterSet);

// Histograms and automatic parameters.
typedef std::int32_t(Q_STDCALL* PFN_ResetTPOHistogram)(ToneGridHandle h);
typedef PFN_ResetTPOHistogram PFN_ResetMapHistogram;
// Returns a pointer rather than a 32-bit status, and the signature gives no length for the counts
// behind it.
typedef std::uint32_t*(Q_STDCALL* PFN_GetTPOHistogram)(ToneGridHandle h, std::int32_t channel);
typedef PFN_GetTPOHistogram PFN_GetMapHistogram;
// Row length is passed apart from width because rows may be padded: 5 pixels of 3 bytes take 15
// bytes, or 16 when rounded up to a multiple of 4.
typedef std::int32_t(Q_STDCALL* PFN_StatistTPOHistogram)(ToneGridHandle h, const std::uint8_t* image,
                                                          std::int32_t bytesPerLine, std::int32_t width,
                                                          std::int32_t height, const ImageRect* rect,
                                                          std::int32_t bottomUp, std::int32_t mode);
typedef PFN_StatistTPOHistogram PFN_StatistMapHistogram;
// Here settings and mode come before the image, whereas PFN_MakeToneGrid takes the image first and
// settings last. The record is not const, so a caller that needs its old values must keep a copy.
typedef std::int32_t(Q_STDCALL* PFN_GetAutoParameter)(ToneGridHandle h, ToneSettings* settings, std::int32_t mode,
                                                       const std::uint8_t* image, std::int32_t bytesPerLine,
                                                       std::int32_t width, std::int32_t height,
                                                       const ImageRect* rect, std::uint32_t* result);

// Settings record, table files and the 3-D lookup.
typedef std::int32_t(Q_STDCALL* PFN_MakeToneGrid)(ToneGridHandle h, const std::uint8_t* image,
                                                   std::int32_t bytesPerLine, std::int32_t width, std::int32_t height,
                                                   const ImageRect* rect, ToneSettings* settings);
// The core ReadTable returns 1 on success and 0 on failure, and may keep the F file's tables even
// when the P file then fails. Kinds the set has already read are not opened again.
typedef std::int32_t(Q_STDCALL* PFN_ReadTable)(ToneGridHandle h, const char* reflectivePath,
                                                const char* positivePath);
// The folder must bring its own closing separator, since the name is formed by joining: "dir/" and
// "T" give "dir/TnF.bin", then "dir/TF.bin". The bits of kinds include 1 for F and 4 for N, and 7
// reads all three.
typedef std::int32_t(Q_STDCALL* PFN_ReadTableEx)(ToneGridHandle h, std::int32_t kinds, const char* folder,
                                                  const char* baseName);
// There is no output buffer and image is not const: the pixels are converted in place, so a caller
// that needs the original must copy it first.
typedef std::int32_t(Q_STDCALL* PFN_LUT3DConvertImage)(ToneGridHandle h, std::uint8_t* image,
                                                        std::int32_t bytesPerLine, std::int32_t width,
                                                        std::int32_t height, std::int32_t byteOrder);
typedef std::int32_t(Q_STDCALL* PFN_LUT3DConvertImageW)(ToneGridHandle h, std::uint16_t* image,
                                                         std::int32_t bytesPerLine, std::int32_t width,
                                                         std::int32_t height, std::int32_t byteOrder);
}
