// Signatures of PixCoreS.dll's 90 exports, for the callers that load it by
// name (the scan dialog, tests): stdcall on the 32-bit target, every
// argument one 32-bit word (bytes in the low 8 bits, floats as floats).
// Result bytes are pixrec::ResultCode values unless noted.
#pragma once

#include <cstdint>

#include "shared/auto_detect_info.h"
#include "shared/film_holder.h"
#include "shared/image_process_info.h"

#if defined(_WIN32) && !defined(_WIN64)
// With stdcall the called function removes its arguments from the stack. A signature with one word
// too many or too few therefore leaves the caller's stack pointer wrong after the return, even if
// the call itself seemed to work. Change a typedef below only together with the export it
// describes.
#define PIX_STDCALL __attribute__((stdcall))
#else
#define PIX_STDCALL
#endif

// Records of the detections still to come, defined with them.
struct RectListElement;
// Both records are incomplete here. That is enough for the signatures, which use only pointers to
// them, but a caller needs the full definition before it can read a field.
struct AutoCropRectListElement;

// Band pipeline.
typedef std::int32_t(PIX_STDCALL* PFN_GetExtraLineNum)(std::uint32_t flags);
// Neither src nor info is const, so a caller must not rely on either being unchanged after the
// call.
typedef std::int32_t(PIX_STDCALL* PFN_DoImageProcess)(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info);
// Differs from PFN_DoImageProcess only in the record type. Pointers loaded by name are cast, so
// the compiler cannot tell whether the export and the record belong together.
typedef std::int32_t(PIX_STDCALL* PFN_DoImageProcessEx)(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfoEx* info);

// Operation-code dispatcher: 0 once run, 11, 13.
typedef std::int32_t(PIX_STDCALL* PFN_DoIPSpecific)(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info,
                                                    std::uint32_t code, std::uint32_t size, void* params);
// The type of params depends on code, and void* hides a mismatch from the compiler. Success is 0
// here, while other exports below answer 1 when done, so the two groups cannot share one success
// test.
typedef std::int32_t(PIX_STDCALL* PFN_DoIPSpecificEx)(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfoEx* info,
                                                      std::uint32_t code, std::uint32_t size, void* params);

// Pixel operations.
typedef std::uint8_t(PIX_STDCALL* PFN_InvertImg)(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                                 std::uint32_t lines, std::uint32_t bottomUp);
// The result is a single byte. Declaring it wider would read register bits that the callee need
// not set, and a comparison with a result code could then fail.
typedef std::uint8_t(PIX_STDCALL* PFN_Mirror)(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                              std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp);
// These are four names for one type, so the compiler accepts a pointer loaded for one export in a
// variable meant for another. Only the name given at load time tells them apart.
typedef PFN_Mirror PFN_MirrorBW, PFN_MirrorGray, PFN_MirrorColor, PFN_MirrorV;
// The destination stride follows the line count and does not stand next to the source stride. All
// the size arguments have the same type, so an exchanged pair compiles.
typedef std::uint8_t(PIX_STDCALL* PFN_GrayToBW)(const std::uint8_t* src, std::uint8_t* dst,
                                                std::uint32_t srcBytesPerLine, std::uint32_t width, std::uint32_t lines,
                                                std::uint32_t dstBytesPerLine, std::uint32_t threshold,
                                                std::uint32_t bottomUp);
typedef PFN_GrayToBW PFN_GrayToHalftone;  // the threshold argument is the pattern
// 1 (copied or not), 11.
typedef std::uint8_t(PIX_STDCALL* PFN_TruncateImg)(const std::uint8_t* src, std::uint32_t srcBytesPerLine,
                                                   std::uint32_t srcWidth, std::uint32_t srcLines,
                                                   std::uint32_t pixelType, std::uint32_t bottomUp, std::uint8_t* dst,
                                                   std::uint32_t dstBytesPerLine, std::uint32_t dstWidth,
                                                   std::uint32_t dstLines);
// 1 done, 9, 10, 11.
typedef std::uint8_t(PIX_STDCALL* PFN_InsertPixel)(const std::uint8_t* src, std::uint8_t* dst,
                                                   std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t lines,
                                                   std::uint32_t count, const std::uint32_t* positions);

// Luminance curves: 32-bit results.
typedef std::int32_t(PIX_STDCALL* PFN_LumCurveParam)(const std::int32_t* histograms, std::uint32_t channels,
                                                     std::uint8_t* black, std::uint8_t* white, float* exponent,
                                                     float* mix);
// Each output must point to room for two values. The address of a single variable fits
// PFN_LumCurveParam but would let this form write past it. In both forms the histograms are one
// block of 4 * 256 counts, and channels is 4.
typedef PFN_LumCurveParam PFN_LumCurveParamEx;  // two values behind each output
// The table has no length argument: 8 bits need 256 floats and 16 bits need 65,536. Black and
// white are full words here, although PFN_LumCurveParam delivers them as bytes, so they have to be
// widened and not passed by address.
typedef std::int32_t(PIX_STDCALL* PFN_LumCurveBuild)(float* table, std::uint32_t bits, std::uint32_t black,
                                                     std::uint32_t white, float exponent);
// Takes two exponents, dark half first, and no black or white point. The pair that
// PFN_LumCurveParamEx writes has the same order and can be passed on directly.
typedef std::int32_t(PIX_STDCALL* PFN_LumCurveBuildEx)(float* table, std::uint32_t bits, const float* exponents);
// Result 0 means done. The table is indexed by the pixel byte, so it needs 256 entries even when
// the image uses only a few levels.
typedef std::int32_t(PIX_STDCALL* PFN_PixelLumTuneGray)(const std::uint8_t* src, std::uint8_t* dst,
                                                        std::uint32_t bytesPerLine, std::uint32_t width,
                                                        std::uint32_t lines, std::uint32_t bottomUp,
                                                        const float* table);
// Still takes one table and no mix factors, so the Ex form for gray differs from the plain one
// only in the export that is loaded.
typedef PFN_PixelLumTuneGray PFN_PixelLumTuneGrayEx;
// The sixth argument is the pixel layout, where the gray form has its bottom-up flag. Layout 0 has
// three bytes per pixel; layout 2 has four, with the channels in bytes 1 to 3. The line must be
// long enough for the chosen layout.
typedef std::int32_t(PIX_STDCALL* PFN_PixelLumTuneColor)(const std::uint8_t* src, std::uint8_t* dst,
                                                         std::uint32_t bytesPerLine, std::uint32_t width,
                                                         std::uint32_t lines, std::uint32_t layout, const float* table,
                                                         float mix);
// The last argument is the address of two factors and not a float. Both fill one 32-bit word, so
// an export cast to the wrong one of these two types would take the bits of a float as an address.
typedef std::int32_t(PIX_STDCALL* PFN_PixelLumTuneColorEx)(const std::uint8_t* src, std::uint8_t* dst,
                                                           std::uint32_t bytesPerLine, std::uint32_t width,
                                                           std::uint32_t lines, std::uint32_t layout,
                                                           const float* table, const float* mix);

// Scaling, band by band.
typedef std::uint8_t(PIX_STDCALL* PFN_Scaling)(std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                               std::uint32_t srcWidth, std::uint32_t bandLines, std::uint32_t srcLines,
                                               std::uint32_t dstBytesPerLine, std::uint32_t targetWidth,
                                               std::uint32_t targetLines, std::uint32_t bottomUp,
                                               std::uint32_t bandPosition, const std::uint8_t* prevLine);
// The line count of the band and that of the whole source are separate arguments and must not be
// exchanged. prevLine is const, so the callee cannot store a line there for the next band; the
// caller has to supply it.
typedef PFN_Scaling PFN_ScalingBW, PFN_ScalingGray, PFN_ScalingColor;

// Neighbourhood filters and descreen, band or rectangle mode.
typedef std::uint8_t(PIX_STDCALL* PFN_BandFilter)(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                                  std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp,
                                                  std::uint32_t level, std::uint32_t bandPosition,
                                                  std::uint8_t* history, ImageRect* rect);
// The history buffer is writable, unlike prevLine in the scaling calls, so its contents may change
// from band to band. Constant data must not be passed there.
typedef PFN_BandFilter PFN_BlurGray, PFN_BlurColor, PFN_SharpenGray, PFN_SharpenColor, PFN_UnsharpmaskGray,
    PFN_UnsharpmaskColor, PFN_MakeClearGray, PFN_MakeClearColor;
// Has no level argument, so it takes nine words where PFN_BandFilter takes ten. A call through the
// other type would shift bandPosition and everything after it by one place.
typedef std::uint8_t(PIX_STDCALL* PFN_Median)(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                              std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp,
                                              std::uint32_t bandPosition, std::uint8_t* history, ImageRect* rect);
typedef PFN_Median PFN_MedianGray, PFN_MedianColor;
// 1 done; 9, 10, 11.
typedef std::uint8_t(PIX_STDCALL* PFN_LineFilter)(std::uint8_t* line, std::uint32_t pixels, std::uint32_t bytes,
                                                  std::uint32_t kind);
// These work in place: the signature has one line pointer and no destination. A caller that still
// needs the original pixels must copy them first.
typedef PFN_LineFilter PFN_BlurLine, PFN_SharpenLine;
// The third word is a stride here and a byte count in PFN_LineFilter, and a count is inserted
// before kind. Moving a call from one to the other means changing the arguments, not just the
// name.
typedef std::uint8_t(PIX_STDCALL* PFN_LineFilterEX)(std::uint8_t* line, std::uint32_t pixels, std::uint32_t stride,
                                                    std::uint32_t count, std::uint32_t kind);
typedef PFN_LineFilterEX PFN_BlurLineEX, PFN_SharpenLineEX;
// The vertical resolution comes before the horizontal one. An exchanged pair compiles, and it goes
// unnoticed as long as both resolutions are equal, for example 300 and 300.
typedef std::uint8_t(PIX_STDCALL* PFN_Descreen)(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                                std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp,
                                                std::uint32_t screenLpi, std::uint32_t resolutionY,
                                                std::uint32_t resolutionX, std::uint32_t bandPosition,
                                                std::uint8_t* history, ImageRect* rect);
typedef PFN_Descreen PFN_DescreenGray, PFN_DescreenColor;

// Colour enhancement and seam correction.
typedef std::uint8_t(PIX_STDCALL* PFN_HueSaturation)(const std::uint8_t* src, std::uint8_t* dst,
                                                     std::uint32_t bytesPerLine, std::uint32_t width,
                                                     std::uint32_t lines, float hue, float saturation, float lightness,
                                                     std::uint32_t order);
// Changes the image in place and returns nothing, so the caller gets no sign of failure. The
// reserved word must still be passed, because it keeps folder in sixth place.
typedef void(PIX_STDCALL* PFN_EnhanceSaturation)(std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                                 std::uint32_t lines, std::uint32_t reserved, const char* folder);
// Reserved words stand on both sides of width. Leaving one out would move width or kind into the
// wrong place.
typedef void(PIX_STDCALL* PFN_DenoiseRow)(std::uint8_t* line, std::uint32_t reserved1, std::uint32_t width,
                                          std::uint32_t reserved2, std::uint32_t kind);
// Has no bottom-up flag, unlike the filters and the scaling calls, so the caller cannot state the
// line order here.
typedef std::uint8_t(PIX_STDCALL* PFN_EraseImageShift)(const std::uint8_t* src, std::uint8_t* dst,
                                                       std::uint32_t bytesPerLine, std::uint32_t width,
                                                       std::uint32_t lines, std::uint32_t startX, std::uint32_t spanX,
                                                       std::uint32_t resolution);
typedef PFN_EraseImageShift PFN_EraseImageShiftGray, PFN_EraseImageShiftColor;

// Screen frequency, document type and tilt.
typedef ImageRect(PIX_STDCALL* PFN_AutoDescreenColor)(const std::uint8_t* src, std::uint32_t bytesPerLine,
                                                      std::uint32_t width, std::uint32_t lines,
                                                      ImageRect* channelWindows, std::uint32_t windowLines,
                                                      std::uint32_t windowWidth, const ImageRect* area,
                                                      std::uint32_t bottomUp);
// Lines come before width, the reverse of PFN_AutoDescreenColor above. Both are unsigned words, so
// only care at the call keeps them apart. The two peaks are signed and are returned through
// pointers.
typedef std::uint8_t(PIX_STDCALL* PFN_DetectLpiColor)(const std::uint8_t* block, std::uint32_t bytesPerLine,
                                                      std::uint32_t lines, std::uint32_t width, std::int32_t* peakRow,
                                                      std::int32_t* peakColumn);
// Class 0 line art, 1 gray, 2 colour.
typedef std::int32_t(PIX_STDCALL* PFN_AutoTypeColor)(const std::uint8_t* src, std::uint32_t bytesPerLine,
                                                     std::uint32_t width, std::uint32_t lines, const ImageRect* area,
                                                     std::uint32_t bottomUp);
// Degrees; 0 when no corner gives a tilt.
typedef float(PIX_STDCALL* PFN_RotateAngle)(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                            std::uint32_t height, std::uint32_t bottomUp, std::uint32_t threshold,
                                            const ImageRect* area);
// An angle of 0 can mean a straight page or that no tilt was found, and the result alone does not
// tell which. On the 32-bit target a float comes back in a floating-point register, so the return
// type must not be declared as an integer.
typedef PFN_RotateAngle PFN_RotateAngleColor, PFN_RotateAngleGray;

// Rotation. The page-assembly result carries no status.
typedef std::uint32_t(PIX_STDCALL* PFN_RotateBand)(const std::uint8_t* src, std::uint8_t* page, std::uint32_t unused,
                                                   std::uint32_t bandSize, std::uint32_t bandLines,
                                                   std::uint32_t pageSize, std::uint32_t pageHeight,
                                                   std::uint32_t firstLine, std::uint32_t angle);
// The third word is unused but still has to be passed. The angle is an unsigned integer here and a
// float in the other rotation calls, so a fractional angle would lose its fraction in the
// conversion.
typedef PFN_RotateBand PFN_RotateBandImg, PFN_RotateDIBBandImg, PFN_RotateGrayBandImg, PFN_RotateGrayDIBBandImg;
// Takes both lines and height as well as a band position, so one call can cover part of an image.
// The angle is a float even though the name suggests a fixed turn.
typedef std::uint8_t(PIX_STDCALL* PFN_Rotation90)(const std::uint8_t* src, std::uint8_t* dst,
                                                  std::uint32_t srcBytesPerLine, std::uint32_t width,
                                                  std::uint32_t lines, std::uint32_t height,
                                                  std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                                  std::uint32_t bandPosition);
typedef PFN_Rotation90 PFN_Rotation90BW, PFN_Rotation90Gray, PFN_Rotation90Color;
// Needs only the dimensions and the angle, no image, so a caller can work out the size before it
// allocates a destination.
typedef void(PIX_STDCALL* PFN_GetRotateSize)(std::uint32_t width, std::uint32_t height, std::uint32_t* outWidth,
                                             std::uint32_t* outHeight, float angle);
typedef PFN_GetRotateSize PFN_GetRotateSmallSize;
// The offsets are signed and may be negative, while the box sizes are unsigned. They stand before
// the angle, which moves from fifth to seventh place compared with PFN_GetRotateSize.
typedef void(PIX_STDCALL* PFN_GetRotateSmallSizeEx)(std::uint32_t width, std::uint32_t height, std::uint32_t* boxWidth,
                                                    std::uint32_t* boxHeight, std::int32_t* offsetX,
                                                    std::int32_t* offsetY, float angle);
// The order differs from the two size calls above: the outer sizes come first as outputs, then the
// inputs, and the offsets follow the angle.
typedef void(PIX_STDCALL* PFN_GetRotateExternSize)(std::uint32_t* outerWidth, std::uint32_t* outerHeight,
                                                   std::uint32_t width, std::uint32_t height, float angle,
                                                   std::int32_t* offsetX, std::int32_t* offsetY);
typedef std::uint8_t(PIX_STDCALL* PFN_Rotation)(const std::uint8_t* src, std::uint8_t* dst,
                                                std::uint32_t srcBytesPerLine, std::uint32_t width, std::uint32_t lines,
                                                std::uint32_t height, std::uint32_t dstBytesPerLine, float angle,
                                                std::uint32_t bottomUp, std::uint32_t bandPosition,
                                                std::uint8_t* history);
// Compared with PFN_Rotation90 there is one more word at the end, a writable history buffer, so
// the two types cannot stand in for each other.
typedef PFN_Rotation PFN_RotationBW, PFN_RotationGray, PFN_RotationColor, PFN_RotationSmallGray, PFN_RotationSmallColor;
// The box sizes stand between the destination stride and the angle. PFN_GetRotateSmallSizeEx has
// outputs of the same names, so it belongs before this call, with the same angle.
typedef std::uint8_t(PIX_STDCALL* PFN_RotationSmallEx)(const std::uint8_t* src, std::uint8_t* dst,
                                                       std::uint32_t srcBytesPerLine, std::uint32_t width,
                                                       std::uint32_t lines, std::uint32_t height,
                                                       std::uint32_t dstBytesPerLine, std::uint32_t boxWidth,
                                                       std::uint32_t boxHeight, float angle, std::uint32_t bottomUp,
                                                       std::uint32_t bandPosition, std::uint8_t* carry);
typedef PFN_RotationSmallEx PFN_RotationSmallBWEx, PFN_RotationSmallGrayEx, PFN_RotationSmallColorEx;

// Automatic crop: results through the box and the angle.
typedef void(PIX_STDCALL* PFN_AutoCropColor)(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                                             std::int32_t lines, ImageRect* box, float* angle, std::uint32_t bottomUp,
                                             const ImageRect* area);
// Sizes are signed here, unlike in the filters, so an unsigned value above 2,147,483,647 would
// arrive as negative. The limit rectangle is only read.
typedef void(PIX_STDCALL* PFN_AutoCropColorEx)(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                                               std::int32_t lines, ImageRect* box, float* angle, std::uint32_t bottomUp,
                                               const ImageRect* area, const ImageRect* limit);
// secondBox is a further output after the two read-only rectangles, so it needs a writable record.
// With no result code, the boxes and the angle are all the caller has to judge the outcome by.
typedef void(PIX_STDCALL* PFN_AutoCropColorPro)(const std::uint8_t* image, std::int32_t bytesPerLine,
                                                std::int32_t width, std::int32_t lines, ImageRect* box, float* angle,
                                                std::uint32_t bottomUp, const ImageRect* area, const ImageRect* limit,
                                                ImageRect* secondBox);

// Region lists: a count, 0 none, -1 bad arguments; the Del exports give
// back one element and answer the next.
typedef std::int32_t(PIX_STDCALL* PFN_AutoDetectInfoColor)(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                                           std::uint32_t width, std::uint32_t lines,
                                                           AutoDetectInfoRectListElement** head, std::uint32_t bottomUp,
                                                           std::uint32_t flags, const ImageRect* rect,
                                                           std::uint32_t edgeBase, std::int32_t dpi);
// Elements go back through the library and not through the caller's own delete or free, since two
// modules may use different heaps. Keep the returned pointer: the element passed in must not be
// read afterwards, and the answer leads to the rest of the list.
typedef AutoDetectInfoRectListElement*(PIX_STDCALL* PFN_DelAutoDetectInfoRectListElement)(
    AutoDetectInfoRectListElement* element);
// The head is passed by value, so the caller's variable still holds the old address afterwards and
// should be cleared.
typedef void(PIX_STDCALL* PFN_DelAutoDetectInfoList)(AutoDetectInfoRectListElement* head);
typedef std::int32_t(PIX_STDCALL* PFN_GetMultiCropRectColor)(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                                             std::uint32_t width, std::uint32_t lines,
                                                             RectListElement** head, std::uint32_t bottomUp,
                                                             const ImageRect* rect, std::uint32_t levelLimit,
                                                             std::uint32_t spreadLimit, float gamma);
// Not an extension of the plain form: a gradient limit and a signed dpi replace the level limit,
// the spread limit and gamma. That makes nine words instead of ten.
typedef std::int32_t(PIX_STDCALL* PFN_GetMultiCropRectColorEx)(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                                               std::uint32_t width, std::uint32_t lines,
                                                               RectListElement** head, std::uint32_t bottomUp,
                                                               const ImageRect* rect, std::uint32_t gradientLimit,
                                                               std::int32_t dpi);
// Has the same argument order as PFN_AutoDetectInfoColor but builds a list of another element
// type. The elements must go back through the Del export for that type.
typedef std::int32_t(PIX_STDCALL* PFN_AutoMultiCropColor)(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                                          std::uint32_t width, std::uint32_t lines,
                                                          AutoCropRectListElement** head, std::uint32_t bottomUp,
                                                          std::uint32_t flags, const ImageRect* rect,
                                                          std::uint32_t edgeBase, std::int32_t dpi);
typedef RectListElement*(PIX_STDCALL* PFN_DelRectListElement)(RectListElement* element);
// This header has a call that releases a whole list only for AutoDetectInfo elements. Lists of
// this type and of RectListElement have to be given back one element at a time.
typedef AutoCropRectListElement*(PIX_STDCALL* PFN_DelAutoCropRectListElement)(AutoCropRectListElement* element);

// Film frames: the number of frames written (at most the holder's
// pixrec::kFrames* count), 0 none, -1 or -2 refused.
typedef std::int32_t(PIX_STDCALL* PFN_FilmRegion)(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                                  std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                                  ImageRect* frames, std::uint32_t bottomUp);
// No holder is passed, so the choice among these eight exports decides which one applies. The
// capacity of frames is not passed either; the array needs room for that holder's full count. Test
// the result for a negative value before using it as a count, because -1 converted to unsigned
// becomes 4,294,967,295.
typedef PFN_FilmRegion PFN_TPOPositiveAutoRegion, PFN_TPONegativeAutoRegion, PFN_TPOPositiveAutoRegionBirch,
    PFN_TPONegativeAutoRegionBirch, PFN_TPOPositiveAutoRegionCedar, PFN_TPONegativeAutoRegionCedar,
    PFN_TPOPositiveAutoRegionAlder, PFN_TPONegativeAutoRegionAlder;
// Here the holder is data and not part of the export's name. The record is const, so one
// description can serve several calls.
typedef std::int32_t(PIX_STDCALL* PFN_TPOAutoRegionEntry)(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                                          std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                                          ImageRect* frames, std::uint32_t bottomUp,
                                                          const FilmHolderSize* holder);
