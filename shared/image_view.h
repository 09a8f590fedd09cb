// One image in memory as the image libraries, the tone tables and the scan
// dialog pass it around: its first byte, bytes per line, width and height in
// pixels, and whether its lines lie bottom-up as in a Windows bitmap.
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>

namespace pixrec {

// Sizes are signed 64-bit, so that every caller's 32-bit sizes, signed or
// unsigned, pass unchanged and no line offset overflows. Colour pixels are
// three bytes: R, G, B in top-down images, B, G, R in bottom-up ones.
template <typename Byte>
struct BasicImageView {
  Byte* data = nullptr;
  std::int64_t bytesPerLine = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool bottomUp = false;  // the image's first line is the buffer's last

  // Line y of the image (0 its first) whatever the buffer's order. The
  // trees without NDEBUG (the sanitizer tree) check that it exists.
  Byte* Row(std::int64_t y) const {
    assert(y >= 0 && y < height);
    return data + (bottomUp ? height - 1 - y : y) * bytesPerLine;
  }

  // A buffer, a size above 0 and lines that hold `bytesPerPixel` bytes a pixel.
  bool Holds(std::int64_t bytesPerPixel) const {
    return data != nullptr && width > 0 && height > 0 && bytesPerLine >= width * bytesPerPixel;
  }

  // The byte of red and of blue in a colour pixel.
  int RedOffset() const { return bottomUp ? 2 : 0; }
  int BlueOffset() const { return bottomUp ? 0 : 2; }

  // A writable view reads as a read-only one.
  template <typename B = Byte, typename = std::enable_if_t<!std::is_const_v<B>>>
  operator BasicImageView<const B>() const {
    return {data, bytesPerLine, width, height, bottomUp};
  }
};

using ImageView = BasicImageView<const std::uint8_t>;
using MutableImageView = BasicImageView<std::uint8_t>;

}  // namespace pixrec
