// PixCore's colour, tilt, document type and film frame exports, and the
// automatic crop, screen and background exports still to be built (they
// change nothing yet).
#include <windows.h>

#include <type_traits>

#include "scanner/imaging-earlier/core/early_state.h"
#include "scanner/imaging-earlier/pixcore_api.h"
#include "scanner/imaging/core/colour_enhance.h"
#include "scanner/imaging/core/film_frames.h"
#include "scanner/imaging/core/region_classifier.h"
#include "scanner/imaging/core/tilt_angle.h"
#include "scanner/imaging/shell/export_frame.h"

using pixshell::Low8;

namespace {

using Routine = std::int32_t (*)(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t,
                                 ImageRect*, std::uint8_t);

// A failure inside answers -2, as bad arguments do.
std::int32_t Frames(const char* name, Routine routine, const std::uint8_t* image, std::uint32_t bytesPerLine,
                    std::uint32_t width, std::uint32_t height, std::int32_t dpi, ImageRect* frames,
                    std::uint32_t bottomUp) {
  return qwin::Guarded<std::int32_t>(
      name, -2, [&] { return routine(image, bytesPerLine, width, height, dpi, frames, Low8(bottomUp)); });
}

float Tilt(const char* name, int bytesPerPixel, const std::uint8_t* image, std::uint32_t bytesPerLine,
           std::uint32_t width, std::uint32_t height, std::uint32_t bottomUp, std::uint32_t threshold,
           const ImageRect* area) {
  return qwin::Guarded<float>(name, 0.0f, [&] {
    return pix::RotateAngle(image, bytesPerLine, width, height, Low8(bottomUp) == 1, Low8(threshold), area,
                            bytesPerPixel);
  });
}

}  // namespace

extern "C" {

std::uint8_t WINAPI HueSaturation(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                  std::uint32_t width, std::uint32_t lines, float hue, float saturation,
                                  float lightness, std::uint32_t order) {
  return pixshell::Run<std::uint8_t>("HueSaturation", pixrec::IPR_NO_MEMORY, [&] {
    return pix::HueSaturation(src, dst, bytesPerLine, width, lines, hue, saturation, lightness, Low8(order));
  });
}

float WINAPI RotateAngleColor(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                              std::uint32_t height, std::uint32_t bottomUp, std::uint32_t threshold,
                              const ImageRect* area) {
  return Tilt("RotateAngleColor", 3, image, bytesPerLine, width, height, bottomUp, threshold, area);
}

float WINAPI RotateAngleGray(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                             std::uint32_t height, std::uint32_t bottomUp, std::uint32_t threshold,
                             const ImageRect* area) {
  return Tilt("RotateAngleGray", 1, image, bytesPerLine, width, height, bottomUp, threshold, area);
}

// Rows always from the lowest address up; no working memory reads as 0.
std::int32_t WINAPI AutoTypeColor(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                  std::uint32_t height, const ImageRect* area) {
  return qwin::Guarded<std::int32_t>("AutoTypeColor", 0, [&] {
    const int type = pix::AutoTypeClass(image, bytesPerLine, width, height, area, 0);
    if (type != pix::kClassifierNoMemory) return type;
    dbg::DebugPrint("AutoTypeColor: no working memory, %d\n", 10);
    return 0;
  });
}

std::int32_t WINAPI TPOPositiveAutoRegion(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                          std::uint32_t height, std::int32_t dpi, ImageRect* frames,
                                          std::uint32_t bottomUp) {
  return Frames("TPOPositiveAutoRegion", pix::PositiveFrames5x7, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}

std::int32_t WINAPI TPONegativeAutoRegion(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                          std::uint32_t height, std::int32_t dpi, ImageRect* frames,
                                          std::uint32_t bottomUp) {
  return Frames("TPONegativeAutoRegion", pix::NegativeFrames5x7, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}

std::int32_t WINAPI TPONegativeAutoRegionAlder(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return Frames("TPONegativeAutoRegionAlder", pix::NegativeFramesAlder, image, bytesPerLine, width, height, dpi,
                frames, bottomUp);
}

std::int32_t WINAPI TPOPositiveAutoRegionAlder(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return Frames("TPOPositiveAutoRegionAlder", pixcore::EarlyPositiveFramesAlder, image, bytesPerLine, width, height,
                dpi, frames, bottomUp);
}

// Still to be built: they write nothing.
void WINAPI AutoCropColor(const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t, ImageRect*, float*,
                          std::uint32_t, const ImageRect*) {}
void WINAPI AutoCropColorEx(const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t, ImageRect*, float*,
                            std::uint32_t, const ImageRect*, const ImageRect*) {}
void WINAPI AutoDescreenColor(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, ImageRect*,
                              const ImageRect*) {}
void WINAPI DetectLpiColor(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t*,
                           const ImageRect*) {}
void WINAPI Bkground_Remove_Gray(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                 std::uint32_t, std::uint32_t) {}
void WINAPI Bkground_Remove_Color(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                  std::uint32_t, std::uint32_t) {}

}  // extern "C"

static_assert(std::is_same_v<decltype(&HueSaturation), PFN_HueSaturation>);
static_assert(std::is_same_v<decltype(&RotateAngleColor), PFN_RotateAngleColor>);
static_assert(std::is_same_v<decltype(&AutoTypeColor), PFN_PixCoreAutoTypeColor>);
static_assert(std::is_same_v<decltype(&TPOPositiveAutoRegionAlder), PFN_TPOPositiveAutoRegionAlder>);
static_assert(std::is_same_v<decltype(&AutoCropColor), PFN_AutoCropColor>);
static_assert(std::is_same_v<decltype(&AutoCropColorEx), PFN_AutoCropColorEx>);
static_assert(std::is_same_v<decltype(&AutoDescreenColor), PFN_PixCoreAutoDescreenColor>);
static_assert(std::is_same_v<decltype(&DetectLpiColor), PFN_PixCoreDetectLpiColor>);
static_assert(std::is_same_v<decltype(&Bkground_Remove_Gray), PFN_Bkground_Remove_Gray>);
