// The saturation table of sat121.bin: reading it and mapping pixels through
// it along the grid's main diagonal.
#include <cstring>

#include "scanner/imaging/core/tone/colour_enhance.h"
#include "scanner/imaging/core/tone/tone_internal.h"

namespace pix {

bool ReadSaturationTable(TableSource& source, std::uint8_t* table) {
  std::size_t have = 0;
  // A source may deliver less than asked, so reading goes on until the table is full or a read
  // returns 0.
  while (have < kSatTableBytes) {
    const std::size_t got = source.Read(table + have, kSatTableBytes - have);
    if (got == 0) break;
    // Capping the count keeps `have` from passing the table size, where the subtraction would
    // wrap. After a false result the table may be partly overwritten.
    have += got < kSatTableBytes - have ? got : kSatTableBytes - have;
  }
  return have == kSatTableBytes;
}

void SaturationLookup(const std::uint8_t* table, std::uint8_t* pixel) {
  const unsigned c0 = pixel[0], c1 = pixel[1], c2 = pixel[2];
  // Each cell number is 0..31, so the diagonal neighbour, one further on every axis, is at most
  // 32.
  const std::uint32_t index = (c0 >> 3) * kSatGrid * kSatGrid + (c1 >> 3) * kSatGrid + (c2 >> 3);
  const int fraction[3] = {static_cast<int>(c0 & 7), static_cast<int>(c1 & 7), static_cast<int>(c2 & 7)};
  std::uint8_t out[3];
  for (int p = 0; p < 3; ++p) {
    const std::uint8_t* plane = table + p * kSatPlaneBytes;
    const int lo = plane[index], hi = plane[index + kSatDiagonalStep];
    // Each plane is weighted by its own channel's low three bits: fraction 0 returns lo, and 7
    // stops an eighth short of hi.
    out[p] = static_cast<std::uint8_t>(lo + (hi - lo) * fraction[p] / 8);
  }
  std::memcpy(pixel, out, 3);
}

void EnhanceSaturation(const std::uint8_t* table, std::uint8_t* image, std::uint32_t bytesPerLine,
                       std::uint32_t width, std::uint32_t lines) {
  for (std::uint32_t y = 0; y < lines; ++y) {
    std::uint8_t* pixel = image + std::size_t{y} * bytesPerLine;
    for (std::uint32_t x = 0; x < width; ++x, pixel += 3) SaturationLookup(table, pixel);
  }
}

}  // namespace pix
