// PNG files for the native tools (libpng): 8-bit RGB or gray images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pngio {

struct Image {
  int width = 0;
  int height = 0;
  int channels = 3;  // 1 gray, 3 RGB
  std::vector<std::uint8_t> pixels;  // rows top-down, width x channels bytes each
};

// Writes the image; false with a message in *error on failure.
bool Write(const std::string& path, const Image& image, std::string* error);
// Reads any PNG as 8-bit RGB; transparent parts are laid over white.
bool ReadRGB(const std::string& path, Image* image, std::string* error);

}  // namespace pngio
