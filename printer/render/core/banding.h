// Band geometry of the banding surface and the preparation of each band's
// bits before they leave the driver (white fill, landscape rotation), plus
// the raw band trace layout and its file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/quince_devmode.h"

namespace rasterdrv {

// Lines per band: 800 at 300 dpi, 400 otherwise.
std::int32_t BandHeight(std::int32_t y_resolution);

// Bytes of a 24-bit row of w pixels, padded to 4 bytes.
constexpr std::uint32_t RowBytes(std::int32_t w) { return static_cast<std::uint32_t>((3 * w + 3) / 4 * 4); }

// A 24-bit bottom-up bitmap in memory: `bits` points at the first row in
// memory (the bottom row of the picture), `height` rows of `stride` bytes.
struct Bitmap24 {
  std::uint8_t* bits;
  std::int32_t width;
  std::int32_t height;
  std::uint32_t stride;
  // Row r counted from the top of the picture.
  std::uint8_t* TopRow(std::int32_t r) const { return bits + static_cast<std::size_t>(height - 1 - r) * stride; }
};

// Rows of a portrait band that lie on the page: rows from this one on (from
// the band's top) are made white. L when the band is wholly on the page.
std::int32_t PortraitRowsKept(std::int32_t band_pos, std::int32_t band_height, std::int32_t page_height,
                              std::int32_t margin_dots);

// Portrait: whitens band rows from `rows_kept` on.
void WhitenPortraitBand(const Bitmap24& band, std::int32_t rows_kept);

// Landscape strip columns copied into the band: L, or what is left of the
// page (less the margins) in the last band, at least 0.
std::int32_t LandscapeColumnsKept(std::int32_t band_pos, std::int32_t band_height, std::int32_t page_width,
                                  std::int32_t margin_dots);

// Landscape: rotates the strip (L columns wide, page height tall) into the
// band buffer (L rows of strip.height pixels, bottom-up, `buffer_stride`
// bytes a row): strip column j, memory row m goes to buffer row L - 1 - j,
// pixel m. The buffer is first filled with white.
void RotateLandscapeStrip(const Bitmap24& strip, std::int32_t columns, std::uint8_t* buffer,
                          std::uint32_t buffer_stride);

// Raw band trace: portrait rows from the band's top down, 3 x width bytes
// each; landscape strip column by column, memory-row order. Appends to out.
void TracePortraitBand(const Bitmap24& band, std::string* out);
void TraceLandscapeStrip(const Bitmap24& strip, std::string* out);

// The document name as a trace file name: path separators, drive colons,
// wildcards, quotes, angle brackets, bars and control characters become '_'.
std::u16string SafeTraceName(const std::u16string& document_name);

// folder + name + counter + ".raw"; empty when the joined path would not fit
// in `max_chars` characters (the trace then fails, not the job).
std::u16string TracePath(const std::u16string& folder, const std::u16string& name, std::uint32_t counter,
                         std::size_t max_chars);

}  // namespace rasterdrv
