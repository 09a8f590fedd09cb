// Colour enhancement of finished 24-bit images: hue, saturation and
// lightness in an integer HLS model, the three-dimensional saturation table
// of sat121.bin, and the two-band denoising of one line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pix {

// Turns the hue by `hue` whole turns and changes saturation and lightness
// (-1..1, 0 unchanged) of `width` pixels on each of `lines` lines; order 1
// means blue, green, red bytes. 11 null buffer; 9 a size of 0 (bytes per
// line, lines, width in that order); 13 a non-finite hue, saturation or
// lightness, or lines shorter than their pixels (nothing written).
std::uint8_t HueSaturation(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                           std::uint32_t width, std::uint32_t lines, float hue, float saturation, float lightness,
                           std::uint8_t order);

// sat121.bin: three planes of a 33 x 33 x 33 grid of output bytes, plane p
// for the pixel's byte p, grid point (i, j, k) at i * 1089 + j * 33 + k for
// the input bytes 8i, 8j, 8k (32 stands for 256).
constexpr std::uint32_t kSatGrid = 33;
constexpr std::uint32_t kSatPlaneBytes = kSatGrid * kSatGrid * kSatGrid;  // 35,937
constexpr std::uint32_t kSatTableBytes = 3 * kSatPlaneBytes;              // 107,811

// Where the table's bytes come from: up to `size` bytes per call, 0 at the end.
class TableSource {
 public:
  virtual ~TableSource() = default;
  virtual std::size_t Read(std::uint8_t* out, std::size_t size) = 0;
};

// Fills the table from the source; false when fewer than kSatTableBytes
// arrived.
bool ReadSaturationTable(TableSource& source, std::uint8_t* table);

// Every pixel of the image through the table, in place.
void EnhanceSaturation(const std::uint8_t* table, std::uint8_t* image, std::uint32_t bytesPerLine,
                       std::uint32_t width, std::uint32_t lines);

// Denoises the first multiple of 8 pixels of a line of gray (kind 1) or
// colour (kind 2, each channel alone); shorter lines and other kinds stay as
// they are. False when the working memory could not be had (the line is
// then unchanged).
bool DenoiseRow(std::uint8_t* line, std::uint32_t width, std::uint8_t kind);

}  // namespace pix
