// Band preparation and the raw band trace.
#include "printer/render/core/banding.h"

#include <algorithm>
#include <cstring>

namespace rasterdrv {

std::int32_t BandHeight(std::int32_t y_resolution) { return y_resolution == 300 ? 800 : 400; }

// A band that ends exactly at the page end is kept whole; the margin counts only once the band
// runs past it. With a 6600-row page, a margin of 100 and a 400-row band at 6400, 6600 - 6400 -
// 100 = 100 rows stay.
std::int32_t PortraitRowsKept(std::int32_t band_pos, std::int32_t band_height, std::int32_t page_height,
                              std::int32_t margin_dots) {
  if (band_pos + band_height <= page_height) return band_height;
  return std::max(0, page_height - band_pos - margin_dots);
}

void WhitenPortraitBand(const Bitmap24& band, std::int32_t rows_kept) {
  // A negative start would make TopRow point past the end of the bitmap.
  for (std::int32_t r = std::max(0, rows_kept); r < band.height; ++r)
    std::memset(band.TopRow(r), 0xFF, band.stride);
}

std::int32_t LandscapeColumnsKept(std::int32_t band_pos, std::int32_t band_height, std::int32_t page_width,
                                  std::int32_t margin_dots) {
  if (band_pos + band_height <= page_width) return band_height;
  return std::max(0, page_width - band_pos - margin_dots);
}

void RotateLandscapeStrip(const Bitmap24& strip, std::int32_t columns, std::uint8_t* buffer,
                          std::uint32_t buffer_stride) {
  // The buffer must hold L rows, each with room for 3 x strip.height bytes.
  const std::int32_t L = strip.width;
  std::memset(buffer, 0xFF, static_cast<std::size_t>(buffer_stride) * L);
  // More columns than L would make L - 1 - j negative and write before the buffer.
  columns = std::min(columns, L);
  for (std::int32_t m = 0; m < strip.height; ++m) {
    const std::uint8_t* src = strip.bits + static_cast<std::size_t>(m) * strip.stride;
    for (std::int32_t j = 0; j < columns; ++j) {
      // With L = 400, column 0 lands in row 399, the top row of the bottom-up band, and column 399
      // in row 0.
      std::uint8_t* dst = buffer + static_cast<std::size_t>(L - 1 - j) * buffer_stride + 3 * static_cast<std::size_t>(m);
      dst[0] = src[3 * j];
      dst[1] = src[3 * j + 1];
      dst[2] = src[3 * j + 2];
    }
  }
}

void TracePortraitBand(const Bitmap24& band, std::string* out) {
  for (std::int32_t r = 0; r < band.height; ++r)
    out->append(reinterpret_cast<const char*>(band.TopRow(r)), 3 * static_cast<std::size_t>(band.width));
}

void TraceLandscapeStrip(const Bitmap24& strip, std::string* out) {
  // Columns go outermost so that the pixels come in the order of the rotated band, top row first.
  for (std::int32_t j = 0; j < strip.width; ++j)
    for (std::int32_t m = 0; m < strip.height; ++m)
      out->append(reinterpret_cast<const char*>(strip.bits + static_cast<std::size_t>(m) * strip.stride + 3 * j), 3);
}

std::u16string SafeTraceName(const std::u16string& document_name) {
  static const char16_t kUnsafe[] = u"\\/:*?\"<>|";
  std::u16string name = document_name;
  for (char16_t& c : name)
    if (c < 0x20 || c == 0x7F || std::char_traits<char16_t>::find(kUnsafe, 9, c)) c = u'_';
  return name;
}

std::u16string TracePath(const std::u16string& folder, const std::u16string& name, std::uint32_t counter,
                         std::size_t max_chars) {
  std::u16string path = folder + name;
  std::string digits = std::to_string(counter);
  path.append(digits.begin(), digits.end());
  path += u".raw";
  if (path.size() > max_chars) return std::u16string();
  return path;
}

}  // namespace rasterdrv
