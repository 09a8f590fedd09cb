// Exports of the seam correction of gray and colour images.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/filter/seam_correction.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

namespace {

// The resolution travels in the low half of its word.
std::uint8_t Erase(const char* name, int channels, const std::uint8_t* src, std::uint8_t* dst,
                   std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t lines, std::uint32_t startX,
                   std::uint32_t spanX, std::uint32_t resolution) {
  return pix::shell::Run<std::uint8_t>(name, pixrec::IPR_NO_MEMORY, [&] {
    // The mask drops the upper half of the word: 0x1012C arrives as 0x012C, which is 300. The
    // channel count goes last and is what separates gray from colour.
    return pix::EraseImageShift(src, dst, bytesPerLine, width, lines, startX, spanX,
                                static_cast<std::uint16_t>(resolution & 0xFFFF), channels);
  });
}

}  // namespace

extern "C" {

// Gray has one byte per pixel, hence the 1 passed as the channel count. width and bytesPerLine are
// separate arguments, so lines may carry padding.
std::uint8_t WINAPI EraseImageShiftGray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                        std::uint32_t width, std::uint32_t lines, std::uint32_t startX,
                                        std::uint32_t spanX, std::uint32_t resolution) {
  return Erase("EraseImageShiftGray", 1, src, dst, bytesPerLine, width, lines, startX, spanX, resolution);
}

// Colour has three bytes per pixel: a width of 160 needs at least 480 bytes per line. Everything
// else takes the same path as gray.
std::uint8_t WINAPI EraseImageShiftColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                         std::uint32_t width, std::uint32_t lines, std::uint32_t startX,
                                         std::uint32_t spanX, std::uint32_t resolution) {
  return Erase("EraseImageShiftColor", 3, src, dst, bytesPerLine, width, lines, startX, spanX, resolution);
}

}  // extern "C"

// A parameter changed in only one of the export and its pointer type breaks the build here.
static_assert(std::is_same_v<decltype(&EraseImageShiftGray), PFN_EraseImageShiftGray>);
static_assert(std::is_same_v<decltype(&EraseImageShiftColor), PFN_EraseImageShiftColor>);
