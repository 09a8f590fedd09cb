// Exports of the film frame detection that only this library has: the strip
// and 4 x 5 holders, the 8 x 10 slides at any dpi, and the entry by holder
// size (film_common_exports.cpp has those the earlier build shares).
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/film/film_frames.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::FilmFrames;
using pix::shell::Low8;

extern "C" {

// This and the four exports below are thin shells over FilmFrames and differ in the name and the
// routine they hand over. The two have to be changed together, as the compiler cannot see that
// they belong to each other.
std::int32_t WINAPI TPOPositiveAutoRegionBirch(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return FilmFrames("TPOPositiveAutoRegionBirch", pix::PositiveFramesBirch, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}
// Negative counterpart of the export above, with the same -2 when the routine throws.
std::int32_t WINAPI TPONegativeAutoRegionBirch(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return FilmFrames("TPONegativeAutoRegionBirch", pix::NegativeFramesBirch, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}
// frames goes to the routine untouched, with no count beside it, so the caller has to provide as
// much room as the chosen routine writes.
std::int32_t WINAPI TPOPositiveAutoRegionCedar(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return FilmFrames("TPOPositiveAutoRegionCedar", pix::PositiveFramesCedar, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}
// As with the other film exports, dpi stays a signed word and is not range-checked on the way to
// the routine.
std::int32_t WINAPI TPONegativeAutoRegionCedar(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return FilmFrames("TPONegativeAutoRegionCedar", pix::NegativeFramesCedar, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}
// Its negative partner is in film_common_exports.cpp, which is why the Alder pair is not complete
// here.
std::int32_t WINAPI TPOPositiveAutoRegionAlder(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return FilmFrames("TPOPositiveAutoRegionAlder", pix::PositiveFramesAlder, image, bytesPerLine, width, height, dpi, frames,
                bottomUp);
}

// Takes the holder's size as an extra argument. That does not fit the FilmRoutine signature, so
// this entry calls the guard itself instead of going through FilmFrames.
std::int32_t WINAPI TPOAutoRegionEntry(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                       std::uint32_t height, std::int32_t dpi, ImageRect* frames,
                                       std::uint32_t bottomUp, const FilmHolderSize* holder) {
  // An exception answers 0 here, not the -2 of the other film exports. A caller that tests for -2
  // alone would not notice it.
  return qwin::Guarded<std::int32_t>("TPOAutoRegionEntry", 0, [&] {
    // bottomUp is cut to its low byte here because FilmFrames, which does this for the other
    // exports, is not involved. holder is passed on as given, null included.
    return pix::AutoRegionEntry(image, bytesPerLine, width, height, dpi, frames, Low8(bottomUp), holder);
  });
}

}  // extern "C"

// The first five exports have identical types, so their order in this list does not matter to the
// compiler; TPOAutoRegionEntry is the one with the extra holder parameter.
static_assert(std::is_same_v<decltype(&TPOPositiveAutoRegionBirch), PFN_TPOPositiveAutoRegionBirch>);
static_assert(std::is_same_v<decltype(&TPONegativeAutoRegionBirch), PFN_TPONegativeAutoRegionBirch>);
static_assert(std::is_same_v<decltype(&TPOPositiveAutoRegionCedar), PFN_TPOPositiveAutoRegionCedar>);
static_assert(std::is_same_v<decltype(&TPONegativeAutoRegionCedar), PFN_TPONegativeAutoRegionCedar>);
static_assert(std::is_same_v<decltype(&TPOPositiveAutoRegionAlder), PFN_TPOPositiveAutoRegionAlder>);
static_assert(std::is_same_v<decltype(&TPOAutoRegionEntry), PFN_TPOAutoRegionEntry>);
