// Cutting an image down to its top-left part and inserting averaged pixels.
#include <algorithm>
#include <cstring>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/base/image_geometry.h"
#include "scanner/imaging/core/pixel/pixel_ops.h"

namespace pix {
namespace {

// Line length of the truncated image: padded to 4 bytes by pixel type, or
// the caller's for an unknown type.
std::uint64_t TruncatedLineBytes(std::uint8_t pixelType, std::uint32_t width, std::uint32_t dstBytesPerLine) {
  switch (pixelType) {
    case pixrec::PIXEL_BW:
      return ((std::uint64_t{width} + 7) / 8 + 3) & ~std::uint64_t{3};
    case pixrec::PIXEL_GRAY:
      return pixrec::LineBytesGray(width);
    case pixrec::PIXEL_COLOR:
      return pixrec::LineBytesColor(width);
    default:
      return dstBytesPerLine;
  }
}

// The positions in use: the leading strictly increasing run (the position
// that breaks it still counts).
std::uint32_t UsedPositions(const std::uint32_t* positions, std::uint32_t count) {
  std::uint32_t n = 1;
  while (n < count && positions[n - 1] < positions[n]) ++n;
  return n;
}

// One output line into `out` (already holding the source line, so that
// padding carries over): the inserted pixel sits before source column p.
void InsertInto(const std::uint8_t* s, std::uint8_t* out, std::uint32_t width, std::uint32_t pixelBytes,
                const std::uint32_t* positions, std::uint32_t used) {
  std::uint32_t copied = 0;                 // source pixels copied
  std::uint32_t filled = 0;                 // output pixels written
  auto copyUpTo = [&](std::uint32_t end) {  // source pixels [copied, end)
    const std::uint32_t n = std::min(end - copied, width - filled);
    std::memcpy(out + std::size_t{filled} * pixelBytes, s + std::size_t{copied} * pixelBytes,
                std::size_t{n} * pixelBytes);
    copied += n;
    filled += n;
  };
  for (std::uint32_t k = 0; k < used && filled < width; ++k) {
    const std::uint32_t p = positions[k];
    if (p == 0 || p >= width - 1) continue;
    copyUpTo(p);
    if (filled >= width) break;
    const std::uint8_t* left = s + std::size_t{p - 1} * pixelBytes;
    std::uint8_t* o = out + std::size_t{filled} * pixelBytes;
    for (std::uint32_t b = 0; b < pixelBytes; ++b)
      o[b] = static_cast<std::uint8_t>((left[b] + left[b + pixelBytes]) / 2);
    ++filled;
  }
  copyUpTo(width);
}

}  // namespace

std::uint8_t TruncateImg(const std::uint8_t* src, std::uint32_t srcBytesPerLine, std::uint32_t srcWidth,
                         std::uint32_t srcLines, std::uint8_t pixelType, std::uint8_t orientation, std::uint8_t* dst,
                         std::uint32_t dstBytesPerLine, std::uint32_t dstWidth, std::uint32_t dstLines) {
  if (src == nullptr || dst == nullptr) return pixrec::IPR_NULL_POINTER;
  if (dstWidth > srcWidth || dstLines > srcLines || (dstWidth == srcWidth && dstLines == srcLines)) return 1;
  const std::uint64_t lineBytes = TruncatedLineBytes(pixelType, dstWidth, dstBytesPerLine);
  // A destination line longer than a source line takes what the source
  // line has and zero padding, never the bytes after the source buffer.
  const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(lineBytes, srcBytesPerLine));
  const bool bottomUp = orientation == 1;
  const LineWalk s(const_cast<std::uint8_t*>(src), srcBytesPerLine, srcLines, bottomUp);
  const LineWalk d(dst, static_cast<std::size_t>(lineBytes), dstLines, bottomUp);
  for (std::uint32_t i = 0; i < dstLines; ++i) {
    std::memcpy(d[i], s[i], take);
    std::memset(d[i] + take, 0, static_cast<std::size_t>(lineBytes) - take);
  }
  return 1;
}

std::uint8_t InsertPixel(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                         std::uint32_t lines, std::uint32_t count, const std::uint32_t* positions) {
  if (src == nullptr || dst == nullptr) return pixrec::IPR_NULL_POINTER;
  if (count == 0) return 1;
  if (positions == nullptr) return pixrec::IPR_NULL_POINTER;
  if (width == 0) return pixrec::IPR_BAD_SIZE;
  const std::uint32_t pixelBytes = bytesPerLine / width;
  if (pixelBytes == 0) return 1;  // no whole pixel in a line: nothing to move
  HeapArray<std::uint8_t> line;
  if (!line.Allocate(bytesPerLine)) return pixrec::IPR_NO_MEMORY;
  const std::uint32_t used = UsedPositions(positions, count);
  for (std::uint32_t i = 0; i < lines; ++i) {
    const std::uint8_t* s = src + std::size_t{i} * bytesPerLine;
    std::memcpy(line.get(), s, bytesPerLine);
    InsertInto(s, line.get(), width, pixelBytes, positions, used);
    std::memcpy(dst + std::size_t{i} * bytesPerLine, line.get(), bytesPerLine);
  }
  return 1;
}

}  // namespace pix
