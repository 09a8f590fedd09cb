// Run extraction of 8-bit pictures into region rectangles.
#include "scanner/panel/core/region_runs.h"

#include <cstring>

namespace panel {
namespace {

// Converts an uncompressed 8-bit DIB into Windows region data: a header followed by rectangles one
// row high, each covering a run of pixels that differ from the transparent index.
// RegionDataFromDib checks the input first, scans the rows from the top and fills in the header
// last, when the rectangle count is known. Numbers are read and written byte by byte in
// little-endian order, so the buffers need no alignment. Rejected input gives an empty vector.
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::int32_t kLargestSide = 32768;

}  // namespace

std::vector<std::uint8_t> RegionDataFromDib(const std::uint8_t* dib, std::size_t size, std::uint8_t transparent) {
  if (dib == nullptr || size < kInfoHeaderBytes) return {};
  const std::uint32_t headerBytes = U32(dib);
  const std::int32_t width = static_cast<std::int32_t>(U32(dib + 4));
  const std::int32_t rawHeight = static_cast<std::int32_t>(U32(dib + 8));
  const std::uint16_t bits = U16(dib + 14);
  const std::uint32_t compression = U32(dib + 16);
  std::uint32_t colours = U32(dib + 32);
  if (headerBytes < kInfoHeaderBytes || headerBytes > size || bits != 8 || compression != 0) return {};
  // In a DIB header, zero colours at 8 bits means the full palette of 256.
  if (colours == 0) colours = 256;
  // The lower height limit also keeps the negation below from overflowing.
  if (colours > 256 || width <= 0 || width > kLargestSide || rawHeight == 0 || rawHeight < -kLargestSide ||
      rawHeight > kLargestSide)
    return {};
  const bool bottomUp = rawHeight > 0;
  const std::int32_t height = bottomUp ? rawHeight : -rawHeight;
  // Rows are padded to four bytes: a width of 5 takes 8.
  const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~static_cast<std::size_t>(3);
  const std::size_t bitsAt = headerBytes + static_cast<std::size_t>(colours) * 4;
  // The first test keeps the subtraction from wrapping, and dividing by the stride avoids a
  // product that could overflow.
  if (bitsAt > size || (size - bitsAt) / stride < static_cast<std::size_t>(height)) return {};

  std::vector<std::uint8_t> out(kRegionHeaderBytes);
  std::uint32_t count = 0;
  auto add = [&](std::int32_t left, std::int32_t top, std::int32_t right) {
    // The limit can be reached in the middle of a row, which the outer loop's test would not
    // catch.
    if (count >= kMaxRegionRects) return;
    const std::size_t at = out.size();
    out.resize(at + kRegionRectBytes);
    Put32(out, at, static_cast<std::uint32_t>(left));
    Put32(out, at + 4, static_cast<std::uint32_t>(top));
    Put32(out, at + 8, static_cast<std::uint32_t>(right));
    Put32(out, at + 12, static_cast<std::uint32_t>(top + 1));
    ++count;
  };
  for (std::int32_t y = 0; y < height && count < kMaxRegionRects; ++y) {
    // Bottom-up pictures store the last row first, so y = 0 reads row height - 1.
    const std::uint8_t* row = dib + bitsAt + stride * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
    std::int32_t start = -1;
    for (std::int32_t x = 0; x < width; ++x) {
      const bool opaque = row[x] != transparent;
      if (opaque && start < 0) start = x;
      if (!opaque && start >= 0) {
        add(start, y, x);
        start = -1;
      }
    }
    // Closes a run that reaches the right edge; right is exclusive, hence width.
    if (start >= 0) add(start, y, width);
  }
  Put32(out, 0, kRegionHeaderBytes);
  Put32(out, 4, 1);  // rectangles
  Put32(out, 8, count);
  Put32(out, 12, 0);
  Put32(out, 16, 0);
  Put32(out, 20, 0);
  // The bounds are the whole picture, not the tight box round the runs.
  Put32(out, 24, static_cast<std::uint32_t>(width));
  Put32(out, 28, static_cast<std::uint32_t>(height));
  return out;
}

}  // namespace panel
