// The neighbourhood filters: blur, sharpen, unsharp mask, make-clear and the
// 3 x 3 median over an image in bands (two lines of history carried between
// the calls of one image, the output one line shorter than the input) or
// inside a rectangle of one whole image; and the single-line blur and
// sharpen. Results are pixrec::ResultCode values except where noted.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/filter/band_frame.h"
#include "scanner/imaging/core/filter/cpu_build.h"
#include "shared/image_process_info.h"

namespace pix {

enum class NeighbourFilter : std::uint8_t { kBlur, kSharpen, kUnsharp, kMakeClear, kMedian };

// 11 null buffer (or history in band mode), 9 a size of 0, 13 a position
// above 4 or lines shorter than their pixels, 8 a rectangle of one column or
// line, 10 no working memory (nothing written), 0 done.
std::uint8_t RunNeighbourFilter(NeighbourFilter filter, bool colour, std::uint8_t level, const FilterBand& band,
                                Build build);

// Single lines in place, each neighbour taken from a copy of the line:
// kind 1 gray, 2 colour, any other kind leaves the line alone. Results: 1
// done; 11 null line, 9 pixels or bytes 0, 13 bytes shorter than the
// pixels, 10 no working line.
std::uint8_t BlurLine(std::uint8_t* line, std::uint32_t pixels, std::uint32_t bytes, std::uint32_t kind);
std::uint8_t SharpenLine(std::uint8_t* line, std::uint32_t pixels, std::uint32_t bytes, std::uint32_t kind);
// The same on `count` lines `stride` bytes apart.
std::uint8_t BlurLineEX(std::uint8_t* line, std::uint32_t pixels, std::uint32_t stride, std::uint32_t count,
                        std::uint32_t kind);
std::uint8_t SharpenLineEX(std::uint8_t* line, std::uint32_t pixels, std::uint32_t stride, std::uint32_t count,
                           std::uint32_t kind);

}  // namespace pix
