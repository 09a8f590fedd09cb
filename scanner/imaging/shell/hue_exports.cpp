// The hue, saturation and lightness adjustment export (both library builds).
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/tone/colour_enhance.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::Low8;

extern "C" {

std::uint8_t WINAPI HueSaturation(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                  std::uint32_t width, std::uint32_t lines, float hue, float saturation,
                                  float lightness, std::uint32_t order) {
  // The lambda captures the parameters by reference, so it has to finish before this export
  // returns and cannot be stored for later.
  return pix::shell::Run<std::uint8_t>("HueSaturation", pixrec::IPR_NO_MEMORY, [&] {
    // Keep the pix:: prefix: the nine arguments fit the export as well, so an unqualified call
    // would recurse without end.
    return pix::HueSaturation(src, dst, bytesPerLine, width, lines, hue, saturation, lightness, Low8(order));
  });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&HueSaturation), PFN_HueSaturation>);
