// Seam correction: the joints of the line sensor's segments inside an image,
// and on every line the pixels around each joint blended toward each other
// unless the step there is an edge of the picture.
#pragma once

#include <cstdint>

namespace pix {

// Joints lie after the sensor pixels 223 + 234 k (k = 0..9) at 300 dpi.
constexpr int kSensorJoints = 10;

// Classes of a joint on one line.
enum SeamClass : std::uint8_t {
  SEAM_ACROSS = 0,   // along the line
  SEAM_RISING = 1,   // from window column 3 of this line to column 4 of the line before
  SEAM_NONE = 2,     // left alone
  SEAM_FALLING = 3,  // from column 3 of the line before to column 4 of this line
};

// The 8-pixel windows (first image column each) of the joints between
// sensor pixels `first` and `last` (at 300 dpi) at `resolution` dpi, each
// with its joint's pixels on window columns 3 and 4. Returns how many.
int FindSensorSeams(std::int64_t first, std::int64_t last, std::uint16_t resolution,
                    std::int64_t windows[kSensorJoints]);

// EraseImageShiftGray (channels 1) and EraseImageShiftColor (3): copies src
// to dst, then corrects dst at every joint whose window lies wholly inside
// the line. 11 for a null buffer, else 0.
std::uint8_t EraseImageShift(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                             std::uint32_t width, std::uint32_t lines, std::uint32_t startX, std::uint32_t spanX,
                             std::uint16_t resolution, int channels);

}  // namespace pix
