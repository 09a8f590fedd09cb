// Pictures for the rotation tests: 1-bit, gray or colour lines padded as the
// library pads its own, top-down or bottom-up, read and written in image
// order; deterministic patterns; and where a right angle puts a pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace rotate_test {

struct Picture {
  std::uint8_t type;  // pixrec::PixelType
  std::uint32_t width, height, stride;
  bool bottomUp;
  std::vector<std::uint8_t> bytes;

  Picture(std::uint8_t type, std::uint32_t width, std::uint32_t height, bool bottomUp, std::uint8_t fill = 0);

  std::uint8_t* Row(std::uint32_t y);  // image row y
  const std::uint8_t* Row(std::uint32_t y) const;
  int Channels() const;
  // Channel c of pixel (x, y); a 1-bit pixel is its bit.
  int At(std::uint32_t x, std::uint32_t y, int c = 0) const;
  void Set(std::uint32_t x, std::uint32_t y, int c, int v);
  // The first byte of image row y, as the rotations take a band's start.
  std::uint8_t* Data() { return bytes.data(); }
};

// Pixel values that differ from neighbour to neighbour and channel to
// channel, within 10..240 for gray and colour (so 0xFF marks a pixel
// nothing wrote); random-looking bits for 1-bit.
Picture Pattern(std::uint8_t type, std::uint32_t width, std::uint32_t height, bool bottomUp, std::uint32_t seed);

// A smooth picture (slow ramps), within 20..220, for comparing samples
// against an exact bilinear reference.
Picture Smooth(std::uint8_t type, std::uint32_t width, std::uint32_t height, bool bottomUp);

// Where pixel (x, y) of a W x H source lands at 0, 90, 180 or 270 degrees.
void MapRight(int angle, std::uint32_t W, std::uint32_t H, std::uint32_t x, std::uint32_t y, std::uint32_t* X,
              std::uint32_t* Y);

// The picture's bytes from image row `first` on, as a band: the address of
// the band's first byte in memory (its last row for bottom-up pictures).
const std::uint8_t* BandStart(const Picture& p, std::uint32_t first, std::uint32_t lines);

}  // namespace rotate_test
