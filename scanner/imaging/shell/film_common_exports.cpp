// Exports of the film frame detection that both library builds share: the
// 5 x 7 holder and the 8 x 10 holder's negative strips.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/film/film_frames.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::FilmFrames;

extern "C" {

// The core routine goes to FilmFrames as a function pointer, so it has to match FilmRoutine
// exactly. FilmFrames cuts bottomUp to a byte and answers -2 on an exception, so neither is done
// here.
std::int32_t WINAPI TPOPositiveAutoRegion(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                          std::uint32_t height, std::int32_t dpi, ImageRect* frames,
                                          std::uint32_t bottomUp) {
  return FilmFrames("TPOPositiveAutoRegion", pix::PositiveFrames5x7, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}

// Negative twin of the export above: same arguments and same failure answer, with another routine
// behind it.
std::int32_t WINAPI TPONegativeAutoRegion(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                          std::uint32_t height, std::int32_t dpi, ImageRect* frames,
                                          std::uint32_t bottomUp) {
  return FilmFrames("TPONegativeAutoRegion", pix::NegativeFrames5x7, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}

// The positive counterpart, TPOPositiveAutoRegionAlder, is in film_exports.cpp, so a change to
// this holder's pair touches both files.
std::int32_t WINAPI TPONegativeAutoRegionAlder(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return FilmFrames("TPONegativeAutoRegionAlder", pix::NegativeFramesAlder, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}

}  // extern "C"

// The three share one signature, so a wrong routine handed to FilmFrames would pass these checks;
// they guard the signature alone.
static_assert(std::is_same_v<decltype(&TPOPositiveAutoRegion), PFN_TPOPositiveAutoRegion>);
static_assert(std::is_same_v<decltype(&TPONegativeAutoRegion), PFN_TPONegativeAutoRegion>);
static_assert(std::is_same_v<decltype(&TPONegativeAutoRegionAlder), PFN_TPONegativeAutoRegionAlder>);
