// Grey copies of palette icon images (document type pictures in black and
// white).
#pragma once

#include <cstddef>
#include <cstdint>

namespace driverui::core {

// The grey level of a colour: (306 R + 601 G + 117 B) / 1024.
constexpr std::uint8_t GreyValue(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint8_t>((306u * r + 601u * g + 117u * b) / 1024u);
}

// Replaces every colour-table entry of an icon image (BITMAPINFOHEADER,
// colour table, bits) of 1, 2, 4 or 8 bits per pixel by its grey value, as
// far as the image holds it. True when the image was such an image; other
// depths and anything that is no DIB stay as they are.
bool GreyIconImage(std::uint8_t* image, std::size_t size);

}  // namespace driverui::core
