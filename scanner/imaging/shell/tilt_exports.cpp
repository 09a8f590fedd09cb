// Exports of the tilt of a document edge (both library builds).
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/crop/tilt_angle.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::Low8;

extern "C" {

// Measures the tilt of a document edge in colour and gray images through one core function,
// pix::RotateAngle, whose last argument, 3 or 1, is the number of channels. Both exports answer 0
// when the guard falls back, which a caller cannot tell from a straight edge.
float WINAPI RotateAngleColor(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                              std::uint32_t height, std::uint32_t bottomUp, std::uint32_t threshold,
                              const ImageRect* area) {
  return qwin::Guarded<float>("RotateAngleColor", 0.0f, [&] {
    // Only a narrowed value of exactly 1 means bottom-up, while the threshold keeps its whole
    // narrowed value.
    return pix::RotateAngle(image, bytesPerLine, width, height, Low8(bottomUp) == 1, Low8(threshold), area, 3);
  });
}

float WINAPI RotateAngleGray(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                             std::uint32_t height, std::uint32_t bottomUp, std::uint32_t threshold,
                             const ImageRect* area) {
  return qwin::Guarded<float>("RotateAngleGray", 0.0f, [&] {
    return pix::RotateAngle(image, bytesPerLine, width, height, Low8(bottomUp) == 1, Low8(threshold), area, 1);
  });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&RotateAngleColor), PFN_RotateAngleColor>);
static_assert(std::is_same_v<decltype(&RotateAngleGray), PFN_RotateAngleGray>);
