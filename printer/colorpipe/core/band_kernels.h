// Row kernels of the band translation: white-row test, 24-bit row to 32-bit
// pixels, and the extent of the dots in a halftoned line. Plain spans, no
// knowledge of bands or jobs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace colorpipe::kernels {

// True when every byte is 0xFF.
bool IsWhiteRow(const std::uint8_t* bytes, std::size_t count);

// Pixel k of out (k < count) takes the three bytes of row pixel k, or of
// row pixel row_pixels - 1 - k when mirrored, followed by a 0 byte.
void ExpandRowToRGBx(std::uint8_t* out, const std::uint8_t* row, std::size_t row_pixels, std::size_t count,
                     bool mirror);
// Its vector kernel (band_kernels_sse2.cpp), run where the processor has
// SSE2: the unmirrored pixels from 0 on, four at a time while the reads stay
// inside the row; returns how many it did.
std::size_t ExpandRowToRGBxSse2(std::uint8_t* out, const std::uint8_t* row, std::size_t row_pixels, std::size_t count);

// The line holds `planes` planes of size / planes bytes. first = the
// smallest index of a nonzero byte over all planes, end = one past the
// largest; false (first = plane length, end = 0) for a line without dots.
// A size that does not split into the planes is reported and counts as
// empty.
bool CheckLineBoundary(const std::uint8_t* line, std::size_t size, int planes, std::int32_t* first,
                       std::int32_t* end);

}  // namespace colorpipe::kernels
