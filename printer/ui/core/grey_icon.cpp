// The grey palette of icon images.
#include "printer/ui/core/grey_icon.h"

namespace driverui::core {
namespace {

std::uint32_t Read32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr std::size_t kInfoHeaderSize = 40;

}  // namespace

bool GreyIconImage(std::uint8_t* image, std::size_t size) {
  if (image == nullptr || size < kInfoHeaderSize) return false;
  const std::uint32_t headerSize = Read32(image);
  // The stated header size decides where the colour table starts, so it has to lie between 40
  // bytes and the whole image; otherwise the first entry could point past the end.
  if (headerSize < kInfoHeaderSize || headerSize > size) return false;
  const unsigned bits = static_cast<unsigned>(image[14] | image[15] << 8);
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return false;
  std::uint32_t colours = Read32(image + 32);
  // A count of zero, or one above what the depth allows, means the full table: 4 bits give 16
  // entries, 8 bits give 256.
  if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
  std::uint8_t* entry = image + headerSize;
  for (std::uint32_t i = 0; i < colours && static_cast<std::size_t>(entry + 4 - image) <= size; ++i, entry += 4) {
    const std::uint8_t grey = GreyValue(entry[2], entry[1], entry[0]);  // RGBQUAD: blue, green, red
    entry[0] = entry[1] = entry[2] = grey;
  }
  return true;
}

}  // namespace driverui::core
