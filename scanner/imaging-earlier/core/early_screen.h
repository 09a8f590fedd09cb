// The earlier build's screen detections: the preview block that shows the
// printed screen without edges, and the screen frequency of such a block.
#pragma once

#include <cstdint>

#include "shared/image_process_info.h"
#include "shared/image_view.h"

namespace pixcore {

// Pictures are top-down 24-bit views.

// The chosen 128 x 128 block, {left, top, right, bottom} with right and
// bottom one past it, cut to the image. `scored` tells whether a 14 x 14
// window scored above 0 (the best starts at 0); (column, row) is the best
// window's corner in region coordinates and `score` its sum of |Laplacian|.
// Without one the block is the region's last 128 x 128 (the whole region
// when smaller);
// a null image, an area outside the image or refused memory give zeros.
struct DescreenBlock {
  ImageRect block{0, 0, 0, 0};
  bool scored = false;
  std::int32_t column = 0, row = 0;
  std::uint32_t score = 0;
};
DescreenBlock EarlyAutoDescreenColor(const pixrec::ImageView& picture, const ImageRect* area);

// Lines per inch (0, 80, 100, 133, 150 or 175) of the 128 x 128 block at the
// area's smaller left and top (0, 0 for a null area); 0 when the block is
// not wholly inside the image or memory is refused.
std::uint8_t EarlyDetectLpiColor(const pixrec::ImageView& picture, const ImageRect* area);

namespace screen {

constexpr std::uint32_t kBlock = 128;

// Forward 128 x 128 transform in place over interleaved (real, imaginary)
// single-precision values, rows then columns.
void Transform128(float* data);

// The channel's recorded squared radius from its folded |imaginary| spectrum
// (128 x 128, row-major; folded in place).
std::uint32_t ChannelRadius(float* spectrum);

// The answer from the three channels' squared radii.
std::uint8_t LpiFromRadii(const std::uint32_t radii[3]);

}  // namespace screen
}  // namespace pixcore
