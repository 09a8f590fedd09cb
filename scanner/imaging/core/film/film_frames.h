// Film frame detection in the scanner's four film holders: one routine per
// holder and kind of film, and the holder choice. Every rectangle is
// clipped to the image before it is read.
#pragma once

#include <cstdint>

#include "shared/film_holder.h"
#include "shared/image_process_info.h"
#include "shared/image_view.h"

namespace pix {

// The routines take 24-bit previews as views (shared/image_view.h) in image
// coordinates, row 0 the top row, bottom-up previews included; the edge
// scans call byte RedOffset() of a pixel red.

// The largest sum of a width x height window over rows x rowLength values;
// position gets its (x, y), the earliest of equal sums; left as it was when
// no sum exceeds 0.
struct WindowPos {
  std::int32_t x = 0, y = 0;
};
std::uint64_t FindMaxWindowSum(const std::uint32_t* values, std::int32_t rowLength, std::int32_t rows,
                               std::int32_t windowWidth, std::int32_t windowHeight, WindowPos& position);

// The holder routines: the number of frames written to `frames` (at most
// the holder's pixrec::kFrames* count), -2 bad arguments, -1 (5 x 7 and 8 x 10
// holders) not the holder, 0 (strip and 4 x 5 holders) not the holder.
std::int32_t PositiveFrames5x7(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                               std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp);
std::int32_t NegativeFrames5x7(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                               std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp);
std::int32_t PositiveFramesBirch(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp);
std::int32_t NegativeFramesBirch(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp);
std::int32_t PositiveFramesCedar(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp);
std::int32_t NegativeFramesCedar(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp);
std::int32_t PositiveFramesAlder(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp);
std::int32_t NegativeFramesAlder(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp);

// The 8 x 10 slide and sheet search at scale s (pixels per 1/60 inch): the
// library derives s from the dpi, the earlier build fixes it to 1. Reads
// stay inside any image; the exports refuse one smaller than 480 s x 600 s.
std::int32_t AlderPositiveAtScale(const pixrec::ImageView& img, float s, ImageRect* frames);

// The routine of a holder size and film kind; 0 for another size or kind, or
// a null image, result array or holder.
std::int32_t AutoRegionEntry(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                             std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp,
                             const FilmHolderSize* holder);

}  // namespace pix
