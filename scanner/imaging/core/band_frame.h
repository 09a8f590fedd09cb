// What the band filters (neighbourhood filters, descreen) share: their
// argument checks, and the area a call works on, in band mode a band of the
// image and in rectangle mode a rectangle taken as an image of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/imaging/core/image_geometry.h"
#include "shared/image_process_info.h"

namespace pix {

// 11 null buffer, or null history in band mode; 9 bytes per line, lines or
// width 0; 13 a position above BAND_RECT, or lines shorter than their
// pixels; 0 when the call may go on.
std::uint8_t CheckBandFilter(const void* src, const void* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                             std::uint32_t lines, std::uint8_t position, const void* history, std::uint32_t bpp);

inline bool StartsImage(std::uint8_t position) {
  return position == pixrec::BAND_FIRST || position == pixrec::BAND_SINGLE;
}

// The lines of a call's area in image order, from its left column.
struct Area {
  LineWalk src{nullptr, 0, 0, false};
  LineWalk dst{nullptr, 0, 0, false};
  std::uint32_t width = 0;  // pixels
  std::uint32_t lines = 0;  // source lines of the area
};

// A rectangle (null: the whole image) put in order and inside the image;
// false, and nothing set, when it is `minSize` pixels or less either way.
bool RectArea(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
              std::uint32_t lines, bool bottomUp, std::uint32_t bpp, const ImageRect* rect, std::uint32_t minSize,
              Area* area);

}  // namespace pix
