// The one entry for a caller that knows only the holder's size and the kind
// of film in it.
#include <cmath>

#include "scanner/imaging/core/film/film_frames.h"

namespace pix {
namespace {

using HolderRoutine = std::int32_t (*)(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t,
                                       ImageRect*, std::uint8_t);

// nominal width and height in inches, routines for positive and negative film
struct Holder {
  double width, height;
  HolderRoutine positive, negative;
};
const Holder kHolders[] = {
    {5.0, 7.0, PositiveFrames5x7, NegativeFrames5x7},
    {1.418, 8.3, PositiveFramesBirch, NegativeFramesBirch},
    {4.0, 5.0, PositiveFramesCedar, NegativeFramesCedar},
    {8.0, 10.0, PositiveFramesAlder, NegativeFramesAlder},
};
constexpr double kSizeTolerance = 0.005;

}  // namespace

std::int32_t AutoRegionEntry(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                             std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp,
                             const FilmHolderSize* holder) {
  if (image == nullptr || frames == nullptr || holder == nullptr) return 0;
  if (holder->kind != pixrec::FILM_POSITIVE && holder->kind != pixrec::FILM_NEGATIVE) return 0;
  for (const Holder& h : kHolders) {
    if (!(std::fabs(holder->width - h.width) <= kSizeTolerance &&
          std::fabs(holder->height - h.height) <= kSizeTolerance))
      continue;
    const HolderRoutine run = holder->kind == pixrec::FILM_POSITIVE ? h.positive : h.negative;
    return run(image, bytesPerLine, width, height, dpi, frames, bottomUp);
  }
  return 0;
}

}  // namespace pix
