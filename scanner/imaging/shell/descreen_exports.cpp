// Exports of the descreen (bands and rectangles), with the filter choice
// of the library they are built into.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/descreen/descreen.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::Low8;

namespace {

// Shared body of both exports: picks the filter from the screen ruling and the two resolutions,
// packs the band and runs it under the exception net. Note that resolutionY comes before
// resolutionX throughout. A resolution word of 0x00010258 counts as 0x0258, that is 600.
std::uint8_t Descreen(const char* name, bool colour, std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                      std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp, std::uint32_t screenLpi,
                      std::uint32_t resolutionY, std::uint32_t resolutionX, std::uint32_t bandPosition,
                      std::uint8_t* history, ImageRect* rect) {
  // Resolutions travel in the low 16 bits of their words.
  const std::uint8_t filter = pix::DescreenFilterFor(pix::shell::LibraryDescreenTable(), Low8(screenLpi),
                                                     static_cast<std::uint16_t>(resolutionY & 0xFFFF),
                                                     static_cast<std::uint16_t>(resolutionX & 0xFFFF));
  // The fields are filled by position. Orientation and band position are both bytes, and src and
  // dst are both byte pointers, so swapping either pair would still compile.
  const pix::FilterBand band{src, dst, bytesPerLine, width, lines, Low8(bottomUp), Low8(bandPosition), history, rect};
  // The answer is a byte, which Run widens before comparing it with IPR_NO_MEMORY; the code
  // therefore has to fit 0..255 for the debug line to appear.
  return pix::shell::Run<std::uint8_t>(name, pixrec::IPR_NO_MEMORY,
                                     [&] { return pix::RunDescreen(colour, band, filter, pix::CallBuild()); });
}

}  // namespace

extern "C" {

// The false selects gray; otherwise the arguments go on in the order received.
std::uint8_t WINAPI DescreenGray(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                 std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp,
                                 std::uint32_t screenLpi, std::uint32_t resolutionY, std::uint32_t resolutionX,
                                 std::uint32_t bandPosition, std::uint8_t* history, ImageRect* rect) {
  return Descreen("DescreenGray", false, src, dst, bytesPerLine, width, lines, bottomUp, screenLpi, resolutionY,
                  resolutionX, bandPosition, history, rect);
}

// Same as DescreenGray but for the colour flag and the name that goes into the debug line.
std::uint8_t WINAPI DescreenColor(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                  std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp,
                                  std::uint32_t screenLpi, std::uint32_t resolutionY, std::uint32_t resolutionX,
                                  std::uint32_t bandPosition, std::uint8_t* history, ImageRect* rect) {
  return Descreen("DescreenColor", true, src, dst, bytesPerLine, width, lines, bottomUp, screenLpi, resolutionY,
                  resolutionX, bandPosition, history, rect);
}

}  // extern "C"

// Both exports have the same type, so these checks catch a changed signature but not a mix-up of
// the two names.
static_assert(std::is_same_v<decltype(&DescreenGray), PFN_DescreenGray>);
static_assert(std::is_same_v<decltype(&DescreenColor), PFN_DescreenColor>);
