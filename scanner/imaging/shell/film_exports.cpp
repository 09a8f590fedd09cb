// Exports of the film frame detection: one per holder and kind of film, and
// the entry by holder size.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/film_frames.h"
#include "scanner/imaging/pixcores_api.h"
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

}  // namespace

extern "C" {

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
std::int32_t WINAPI TPOPositiveAutoRegionBirch(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return Frames("TPOPositiveAutoRegionBirch", pix::PositiveFramesBirch, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}
std::int32_t WINAPI TPONegativeAutoRegionBirch(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return Frames("TPONegativeAutoRegionBirch", pix::NegativeFramesBirch, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}
std::int32_t WINAPI TPOPositiveAutoRegionCedar(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return Frames("TPOPositiveAutoRegionCedar", pix::PositiveFramesCedar, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}
std::int32_t WINAPI TPONegativeAutoRegionCedar(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return Frames("TPONegativeAutoRegionCedar", pix::NegativeFramesCedar, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}
std::int32_t WINAPI TPOPositiveAutoRegionAlder(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return Frames("TPOPositiveAutoRegionAlder", pix::PositiveFramesAlder, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}
std::int32_t WINAPI TPONegativeAutoRegionAlder(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return Frames("TPONegativeAutoRegionAlder", pix::NegativeFramesAlder, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}

std::int32_t WINAPI TPOAutoRegionEntry(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                       std::uint32_t height, std::int32_t dpi, ImageRect* frames,
                                       std::uint32_t bottomUp, const FilmHolderSize* holder) {
  return qwin::Guarded<std::int32_t>("TPOAutoRegionEntry", 0, [&] {
    return pix::AutoRegionEntry(image, bytesPerLine, width, height, dpi, frames, Low8(bottomUp), holder);
  });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&TPOPositiveAutoRegion), PFN_TPOPositiveAutoRegion>);
static_assert(std::is_same_v<decltype(&TPONegativeAutoRegion), PFN_TPONegativeAutoRegion>);
static_assert(std::is_same_v<decltype(&TPOPositiveAutoRegionBirch), PFN_TPOPositiveAutoRegionBirch>);
static_assert(std::is_same_v<decltype(&TPONegativeAutoRegionBirch), PFN_TPONegativeAutoRegionBirch>);
static_assert(std::is_same_v<decltype(&TPOPositiveAutoRegionCedar), PFN_TPOPositiveAutoRegionCedar>);
static_assert(std::is_same_v<decltype(&TPONegativeAutoRegionCedar), PFN_TPONegativeAutoRegionCedar>);
static_assert(std::is_same_v<decltype(&TPOPositiveAutoRegionAlder), PFN_TPOPositiveAutoRegionAlder>);
static_assert(std::is_same_v<decltype(&TPONegativeAutoRegionAlder), PFN_TPONegativeAutoRegionAlder>);
static_assert(std::is_same_v<decltype(&TPOAutoRegionEntry), PFN_TPOAutoRegionEntry>);
