// What every image operation shares: the rectangle normaliser, the bounds of
// a line and the walk over a buffer's lines in image order, top-down or
// bottom-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/image_process_info.h"

namespace pix {

// Puts a rectangle in order and inside an image whose largest column and
// line are given: swapped corners are exchanged; a rectangle wholly left of
// or above the image, or starting right of or below it, becomes the whole
// image; otherwise it is clamped. A null rectangle is left alone.
void NormalizeRect(ImageRect* rect, std::int32_t maxColumn, std::int32_t maxLine);

// Bytes that `width` pixels of a pixel type occupy in a line (no padding);
// 0 for an unknown type.
std::uint64_t PixelBytes(std::uint8_t pixelType, std::uint64_t width);

// The lines of a buffer in image order: line i lies at first + i * step.
// Bottom-up buffers start at their last line in memory and step backwards.
struct LineWalk {
  std::uint8_t* first;
  std::ptrdiff_t step;

  LineWalk(std::uint8_t* base, std::size_t bytesPerLine, std::size_t lines, bool bottomUp)
      : first(bottomUp && lines > 0 ? base + (lines - 1) * bytesPerLine : base),
        step(bottomUp ? -static_cast<std::ptrdiff_t>(bytesPerLine) : static_cast<std::ptrdiff_t>(bytesPerLine)) {}
  std::uint8_t* operator[](std::size_t i) const { return first + static_cast<std::ptrdiff_t>(i) * step; }
};

// Pixel x of a 1-bit line (most significant bit first), read and written.
inline int BitAt(const std::uint8_t* line, std::uint64_t x) { return (line[x >> 3] >> (7 - (x & 7))) & 1; }
inline void PutBitAt(std::uint8_t* line, std::uint64_t x, bool set) {
  const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
  line[x >> 3] = static_cast<std::uint8_t>(set ? line[x >> 3] | mask : line[x >> 3] & ~mask);
}

// Whether two byte ranges share a byte.
inline bool Overlaps(const void* a, std::size_t aBytes, const void* b, std::size_t bBytes) {
  const auto pa = reinterpret_cast<std::uintptr_t>(a);
  const auto pb = reinterpret_cast<std::uintptr_t>(b);
  return pa < pb + bBytes && pb < pa + aBytes;
}

}  // namespace pix
