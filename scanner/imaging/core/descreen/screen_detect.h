// Screen frequency and document type: the window of strongest fine texture,
// the strongest frequency of a square gray block, the document class.
#pragma once

#include <cstdint>

#include "shared/image_process_info.h"

namespace pix {

// The windowWidth x windowLines window of strongest gradient texture (the
// strongest edges left out): per channel into windows[3] and overall as the
// result, as {left, top, right, bottom} one past the window's last column
// and line. A region too small or a window that does not fit gives the
// window at the region's first gradient position. A null area is the whole
// image; it is held inside the image, and one with no pixel inside (or a
// null image) gives zero rectangles. A working buffer refused: zero rectangles.
ImageRect AutoDescreenColor(const std::uint8_t* src, std::uint32_t bytesPerLine, std::uint32_t width,
                            std::uint32_t lines, ImageRect windows[3], std::uint32_t windowLines,
                            std::uint32_t windowWidth, const ImageRect* area, bool bottomUp);

// Results of DetectLpiColor.
enum LpiResult : std::uint8_t {
  kLpiDone = 0,
  kLpiNotPowerOfTwo = 1,
  kLpiNotSquare = 2,
  kLpiTransformFailed = 3,
  kLpiNoAddress = 11,
};
// The peak of the block's log power in the quarter of non-negative
// frequencies, outside the disc of radius 30 around zero (row along the
// lines, column along the pixels); (0, 0) when no cell stands out.
std::uint8_t DetectLpiColor(const std::uint8_t* block, std::uint32_t lines, std::uint32_t width, std::uint32_t* peakRow,
                            std::uint32_t* peakColumn);

}  // namespace pix
