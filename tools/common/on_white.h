// Pictures with transparent parts are printed on white paper, as viewers and
// printing applications show them: the GDI host that prints a picture and
// the tools that compare the printed page with it lay it over white alike.
#pragma once

#include <cstdint>

namespace pixel {

// One 8-bit sample of a pixel of the given coverage (0 transparent, 255
// opaque, not premultiplied) laid over white, rounded to the nearest.
inline std::uint8_t OverWhite(std::uint8_t value, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

}  // namespace pixel
