// A minimal PNG encoder: signature, IHDR, one IDAT, IEND.
#include "platform/printersim/core/png_encode.h"

#include <zlib.h>

#include <cstring>

namespace psim {
namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const cmddec::Picture& picture) {
  const std::size_t row = static_cast<std::size_t>(picture.width) * picture.channels;
  if (picture.width <= 0 || picture.height <= 0 || (picture.channels != 1 && picture.channels != 3) ||
      picture.pixels.size() != row * picture.height)
    return {};
  // Each row behind filter byte 0 (none).
  std::vector<std::uint8_t> raw;
  raw.reserve((row + 1) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(0);
    const std::uint8_t* p = picture.pixels.data() + row * y;
    raw.insert(raw.end(), p, p + row);
  }
  uLongf packed = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> idat(packed);
  // The fastest level: the pictures are looked at, not kept.
  if (compress2(idat.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK) return {};
  idat.resize(packed);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<std::uint8_t> ihdr;
  Put32(ihdr, static_cast<std::uint32_t>(picture.width));
  Put32(ihdr, static_cast<std::uint32_t>(picture.height));
  ihdr.push_back(8);                                    // bits per sample
  ihdr.push_back(picture.channels == 3 ? 2 : 0);        // colour type: RGB or gray
  ihdr.push_back(0), ihdr.push_back(0), ihdr.push_back(0);  // deflate, adaptive filters, no interlace
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", idat);
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace psim
