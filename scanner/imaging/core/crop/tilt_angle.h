// The tilt of a bright document on a dark ground, read from one corner of
// the search area.
#pragma once

#include <cstdint>

#include "shared/image_process_info.h"

namespace pix {

// Degrees (a steep edge reads as a small tilt the other way, 315..360), 0
// when no corner gives one. bytesPerPixel 3 (colour) or 1 (gray); a pixel is
// background when every byte is below the threshold. A null area is the
// whole image; an area is held inside the image, and one with no pixel
// inside or under 5 x 5 pixels gives 0.
float RotateAngle(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t height,
                  bool bottomUp, std::uint8_t threshold, const ImageRect* area, int bytesPerPixel);

}  // namespace pix
