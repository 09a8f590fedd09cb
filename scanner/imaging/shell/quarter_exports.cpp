// Exports of the right-angle turns: bands placed into a page, and bands
// turned by 90, 180 or 270 degrees with the process-wide line counts.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/rotate/rotation_state.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::Low8;

namespace {

// Takes the low half of a packed size. With width 100 and 300 bytes per line the word is
// 0x012C0064, and this returns 0x0064, which is 100.
std::uint32_t Low16(std::uint32_t word) { return word & 0xFFFF; }
// Takes the high half: 0x012C0064 gives 0x012C, which is 300. The word is unsigned, so the shift
// brings in zeros and a large value cannot turn negative.
std::uint32_t High16(std::uint32_t word) { return word >> 16; }

// Sizes travel as pairs of 16-bit halves: width low, bytes per line high.
std::uint32_t IntoPage(const char* name, std::uint32_t bytesPerPixel, bool dib, const std::uint8_t* src,
                       std::uint8_t* page, std::uint32_t bandSize, std::uint32_t bandLines, std::uint32_t pageSize,
                       std::uint32_t pageHeight, std::uint32_t firstLine, std::uint32_t angle) {
  // The values are matched to the fields by position, so the order must follow the declaration of
  // PageBand; two swapped integers would still compile. Each half holds at most 65535, which at
  // three bytes per pixel limits a row to 21845 pixels. The line counts lose their upper half too:
  // 70000 would arrive as 4464. Only firstLine and angle pass at full width.
  const pix::PageBand band{src,          page,           Low16(bandSize),   High16(bandSize), Low16(bandLines),
                           Low16(pageSize), High16(pageSize), Low16(pageHeight), firstLine,        angle};
  // The guard gets 0 here and not a status code, because these exports return a 32-bit number. The
  // record is built before the guard, which involves only masking and copying.
  return qwin::Guarded<std::uint32_t>(name, 0, [&] { return pix::RotateBandIntoPage(band, bytesPerPixel, dib); });
}

// Common path of the three Rotation90 exports; the pixel type selects the turner that does the
// work. The angle is passed beside the band and not inside it, and remains a float, whereas the
// band exports above carry theirs as an integer.
std::uint8_t Quarter(const char* name, std::uint8_t pixelType, const std::uint8_t* src, std::uint8_t* dst,
                     std::uint32_t srcBytesPerLine, std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                     std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp, std::uint32_t position) {
  // Filled by position like PageBand. Here the sizes arrive as separate full-width integers, so no
  // 16-bit limit applies; only bottomUp and position go through Low8.
  const pix::QuarterBand band{src,    dst,    srcBytesPerLine, width,         lines,
                              height, dstBytesPerLine,        Low8(bottomUp), Low8(position)};
  // The turner is looked up by pixel type on each call, so bands of one page must keep using the
  // same export for their line counts to belong together.
  return pix::shell::Run<std::uint8_t>(name, pixrec::IPR_NO_MEMORY,
                                     [&] { return pix::ProcessQuarterTurner(pixelType).Rotate(band, angle); });
}

}  // namespace

extern "C" {

// The third argument is ignored but must stay to keep the signature. For a page 2480 pixels wide
// with 7440 bytes per line, pageSize is 0x1D1009B0.
std::uint32_t WINAPI RotateBandImg(const std::uint8_t* src, std::uint8_t* page, std::uint32_t, std::uint32_t bandSize,
                                   std::uint32_t bandLines, std::uint32_t pageSize, std::uint32_t pageHeight,
                                   std::uint32_t firstLine, std::uint32_t angle) {
  // Three bytes per pixel and no DIB handling. The four band exports cover each pairing of 3 or 1
  // bytes with the flag on or off, so these two constants are their only difference besides the
  // name.
  return IntoPage("RotateBandImg", 3, false, src, page, bandSize, bandLines, pageSize, pageHeight, firstLine, angle);
}

std::uint32_t WINAPI RotateDIBBandImg(const std::uint8_t* src, std::uint8_t* page, std::uint32_t,
                                      std::uint32_t bandSize, std::uint32_t bandLines, std::uint32_t pageSize,
                                      std::uint32_t pageHeight, std::uint32_t firstLine, std::uint32_t angle) {
  return IntoPage("RotateDIBBandImg", 3, true, src, page, bandSize, bandLines, pageSize, pageHeight, firstLine, angle);
}

std::uint32_t WINAPI RotateGrayBandImg(const std::uint8_t* src, std::uint8_t* page, std::uint32_t,
                                       std::uint32_t bandSize, std::uint32_t bandLines, std::uint32_t pageSize,
                                       std::uint32_t pageHeight, std::uint32_t firstLine, std::uint32_t angle) {
  // One byte per pixel, so in an unpadded row the two halves of each size word are equal.
  return IntoPage("RotateGrayBandImg", 1, false, src, page, bandSize, bandLines, pageSize, pageHeight, firstLine,
                  angle);
}

std::uint32_t WINAPI RotateGrayDIBBandImg(const std::uint8_t* src, std::uint8_t* page, std::uint32_t,
                                          std::uint32_t bandSize, std::uint32_t bandLines, std::uint32_t pageSize,
                                          std::uint32_t pageHeight, std::uint32_t firstLine, std::uint32_t angle) {
  return IntoPage("RotateGrayDIBBandImg", 1, true, src, page, bandSize, bandLines, pageSize, pageHeight, firstLine,
                  angle);
}

// Sizes are not packed in this family, and a failure comes back as a byte status, so a caller must
// not treat the result like that of RotateBandImg, where 0 is the guard value.
std::uint8_t WINAPI Rotation90BW(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                 std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                 std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                 std::uint32_t position) {
  return Quarter("Rotation90BW", pixrec::PIXEL_BW, src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine,
                 angle, bottomUp, position);
}

std::uint8_t WINAPI Rotation90Gray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                   std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                   std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                   std::uint32_t position) {
  return Quarter("Rotation90Gray", pixrec::PIXEL_GRAY, src, dst, srcBytesPerLine, width, lines, height,
                 dstBytesPerLine, angle, bottomUp, position);
}

std::uint8_t WINAPI Rotation90Color(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                    std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                    std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                    std::uint32_t position) {
  return Quarter("Rotation90Color", pixrec::PIXEL_COLOR, src, dst, srcBytesPerLine, width, lines, height,
                 dstBytesPerLine, angle, bottomUp, position);
}

}  // extern "C"

// In these four the angle is an integer, while the Rotation90 types below expect a float.
// Comparing the full types keeps the two conventions from being mixed.
static_assert(std::is_same_v<decltype(&RotateBandImg), PFN_RotateBandImg>);
static_assert(std::is_same_v<decltype(&RotateDIBBandImg), PFN_RotateDIBBandImg>);
static_assert(std::is_same_v<decltype(&RotateGrayBandImg), PFN_RotateGrayBandImg>);
static_assert(std::is_same_v<decltype(&RotateGrayDIBBandImg), PFN_RotateGrayDIBBandImg>);
static_assert(std::is_same_v<decltype(&Rotation90BW), PFN_Rotation90BW>);
static_assert(std::is_same_v<decltype(&Rotation90Gray), PFN_Rotation90Gray>);
static_assert(std::is_same_v<decltype(&Rotation90Color), PFN_Rotation90Color>);
