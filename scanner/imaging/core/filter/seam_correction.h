// Seam correction: the joints of the line sensor's segments inside an image,
// and on every line the pixels around each joint blended toward each other
// unless the step there is an edge of the picture.
#pragma once

#include <cstdint>

namespace pix {

// EraseImageShiftGray (channels 1) and EraseImageShiftColor (3): copies src
// to dst, then corrects dst at every joint whose window lies wholly inside
// the line. 11 for a null buffer, else 0.
std::uint8_t EraseImageShift(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                             std::uint32_t width, std::uint32_t lines, std::uint32_t startX, std::uint32_t spanX,
                             std::uint16_t resolution, int channels);

}  // namespace pix
