// Inversion and the left-right and top-bottom mirrors.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "scanner/imaging/core/base/image_geometry.h"
#include "scanner/imaging/core/pixel/pixel_ops.h"

namespace pix {
namespace {

using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NULL_POINTER;
using pixrec::IPR_OK;

// Pixel 0 is the top bit of byte 0. Pixel 10 is in byte 1 (10 >> 3) at shift 5 (7 - 2).
bool BitAt(const std::uint8_t* line, std::uint32_t x) { return (line[x >> 3] >> (7 - (x & 7))) & 1; }

// Rewrites a single bit and keeps the other seven of the byte, which is what lets the in-place
// mirror leave padding bits alone.
void PutBit(std::uint8_t* line, std::uint32_t x, bool on) {
  const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
  line[x >> 3] = on ? (line[x >> 3] | mask) : (line[x >> 3] & ~mask);
}

// Mirror of one line of `width` pixels of `bytes` bytes each.
void MirrorPixels(const std::uint8_t* s, std::uint8_t* d, std::uint32_t width, std::uint32_t bytes) {
  // In place, a plain copy would overwrite pixels not yet read, so pairs are exchanged from both
  // ends inwards. Other calls need buffers that do not overlap, as memcpy requires.
  if (s == d) {
    // Width 5 exchanges 0 with 4 and 1 with 3; pixel 2 is its own mirror. width - 1 relies on
    // CheckLines having refused width 0.
    for (std::uint32_t j = 0, k = width - 1; j < width / 2; ++j, --k)
      std::swap_ranges(d + std::size_t{j} * bytes, d + std::size_t{j} * bytes + bytes, d + std::size_t{k} * bytes);
    return;
  }
  // After the last pixel k wraps below 0, which is defined for unsigned values and harmless
  // because the loop has ended.
  for (std::uint32_t j = 0, k = width - 1; j < width; ++j, --k)
    std::memcpy(d + std::size_t{k} * bytes, s + std::size_t{j} * bytes, bytes);
}

// Mirrors about the width, not about the byte boundary: the three pixels 110 become 011 in the top
// bits. In place, the unused low bits of a partial byte keep their old values, while the copying
// path clears them.
void MirrorBitLine(const std::uint8_t* s, std::uint8_t* d, std::uint32_t width) {
  if (s == d) {
    for (std::uint32_t j = 0, k = width - 1; j < width / 2; ++j, --k) {
      // Both bits are read before either is written; otherwise the second write would put back the
      // bit just stored.
      const bool a = BitAt(d, j), b = BitAt(d, k);
      PutBit(d, j, b);
      PutBit(d, k, a);
    }
    return;
  }
  // Whole output bytes, most significant bit first; a last partial byte
  // keeps its unused low bits clear.
  std::uint8_t acc = 0;
  // Output pixel j comes from source pixel width - 1 - j. For width 21, output byte 0 collects
  // source pixels 20 down to 13.
  for (std::uint32_t j = 0; j < width; ++j) {
    acc = static_cast<std::uint8_t>(acc | (BitAt(s, width - 1 - j) << (7 - (j & 7))));
    if ((j & 7) == 7) {
      d[j >> 3] = acc;
      acc = 0;
    }
  }
  // The loop stores a byte at its eighth pixel, so the five pixels left over from width 21 are
  // still in acc and go to d[2] here.
  if (width & 7) d[width >> 3] = acc;
}

// Lines shorter than their pixels would spill into the next line (or past
// the buffer): refused like any unsupported argument.
std::uint8_t CheckLines(const void* src, const void* dst, std::uint32_t bytesPerLine, std::uint32_t lines,
                        std::uint32_t width, std::uint8_t pixelType) {
  if (src == nullptr || dst == nullptr) return IPR_NULL_POINTER;
  if (bytesPerLine == 0 || lines == 0 || width == 0) return IPR_BAD_SIZE;
  // Two colour pixels need 6 bytes, so a 5-byte line is refused.
  if (PixelBytes(pixelType, width) > bytesPerLine) return pixrec::IPR_BAD_PARAM;
  return IPR_OK;
}

// Shared frame of the left-right mirrors: check once, then hand each pair of lines to fn. Both
// walks use the same line length, count and direction, so with src == dst the two pointers of a
// pair are equal, and that equality is how the line functions recognise in-place work.
template <typename LineFn>
std::uint8_t EachLine(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                      std::uint32_t lines, std::uint8_t orientation, std::uint8_t pixelType, LineFn fn) {
  if (std::uint8_t r = CheckLines(src, dst, bytesPerLine, lines, width, pixelType)) return r;
  const bool bottomUp = orientation == 1;
  const LineWalk s(const_cast<std::uint8_t*>(src), bytesPerLine, lines, bottomUp);
  const LineWalk d(dst, bytesPerLine, lines, bottomUp);
  for (std::uint32_t i = 0; i < lines; ++i) fn(s[i], d[i]);
  return IPR_OK;
}

}  // namespace

std::uint8_t InvertImg(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t lines,
                       std::uint8_t) {
  if (src == nullptr || dst == nullptr) return IPR_NULL_POINTER;
  if (bytesPerLine == 0 || lines == 0) return IPR_BAD_SIZE;
  // Each line lands on its own place whichever way the lines are walked.
  const std::size_t n = std::size_t{bytesPerLine} * lines;
  // The complement is computed as int and the cast keeps its low byte: 0x12 gives 0xED. Reading
  // and writing the same index makes src == dst work.
  for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<std::uint8_t>(~src[i]);
  return IPR_OK;
}

std::uint8_t MirrorBW(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                      std::uint32_t lines, std::uint8_t orientation) {
  return EachLine(src, dst, bytesPerLine, width, lines, orientation, pixrec::PIXEL_BW,
                  [&](const std::uint8_t* s, std::uint8_t* d) { MirrorBitLine(s, d, width); });
}

std::uint8_t MirrorGray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                        std::uint32_t lines, std::uint8_t orientation) {
  return EachLine(src, dst, bytesPerLine, width, lines, orientation, pixrec::PIXEL_GRAY,
                  [&](const std::uint8_t* s, std::uint8_t* d) { MirrorPixels(s, d, width, 1); });
}

std::uint8_t MirrorColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                         std::uint32_t lines, std::uint8_t orientation) {
  // Three bytes move as one unit, so the order of the bytes inside a pixel survives the mirror.
  return EachLine(src, dst, bytesPerLine, width, lines, orientation, pixrec::PIXEL_COLOR,
                  [&](const std::uint8_t* s, std::uint8_t* d) { MirrorPixels(s, d, width, 3); });
}

std::uint8_t MirrorV(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                     std::uint32_t lines) {
  // This function receives no pixel type and passes 0xFF instead. The width serves the check
  // alone; the moves below take whole lines, padding included.
  if (std::uint8_t r = CheckLines(src, dst, bytesPerLine, lines, width, 0xFF)) return r;
  const std::size_t bpl = bytesPerLine;
  if (src == dst) {
    // Exchanged in place, so no line buffer can fail.
    for (std::size_t i = 0, k = lines - 1; i < lines / 2; ++i, --k)
      std::swap_ranges(dst + i * bpl, dst + i * bpl + bpl, dst + k * bpl);
    return IPR_OK;
  }
  for (std::size_t i = 0, k = lines - 1; i < lines; ++i, --k) std::memcpy(dst + k * bpl, src + i * bpl, bpl);
  return IPR_OK;
}

}  // namespace pix
