// The shared synthetic test page: a photo-like RGB page (smooth gradients,
// hard edges, a gray ramp, colour patches, fine noise) made from a fixed
// seed, so every benchmark and end-to-end test sees the same pixels.
#pragma once

#include <cstdint>

namespace testpage {

struct PageFormat {
  int width;   // pixels
  int height;  // rows
  int dpi;     // fixes the size of the page's features
  std::uint32_t seed;
};

// A4 at 600 dpi: 4,960 x 7,016 pixels.
constexpr PageFormat kA4At600 = {4960, 7016, 600, 0x5EED2026u};
constexpr PageFormat kA4At300 = {2480, 3508, 300, 0x5EED2026u};

// Writes row y (0 = top) as width x 3 bytes, R, G, B per pixel.
void RenderRowRGB(const PageFormat& page, int y, std::uint8_t* rgb);

// The same row in the driver's 24-bit surface order, B, G, R per pixel.
void RenderRowBGR(const PageFormat& page, int y, std::uint8_t* bgr);

}  // namespace testpage
