// What the descreen's files share: the screen class of the filter choice,
// the transforms of the screen frequency, and the row kernels of the
// filters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/imaging/core/filter/padded_rows.h"

namespace pix {

// Below 85 lpi 0, 85 to 99 1, 100 to 149 2, 150 to 174 3, 175 to 199 4, 5.
int ScreenClass(std::uint8_t screenLpi);

// Radix-2 transforms in place over complex values (real, imaginary
// doubles), X[k] = sum x[j] e^(2 pi i direction j k / n), not scaled: 1 done,
// 0 for a size that is not a power of two (or a refused column buffer).
int FFT1D(double* data, std::uint32_t n, int direction);
int FFT2D(double* data, std::uint32_t rows, std::uint32_t columns, int direction);

// Row kernels: one output line from the window rows -2 and -1 (output lines
// already made), 0 and +1 (input lines) and +2 (the newest input line), each
// a padded working line (PaddedRows) with four pixels of edge at each end.
struct DescreenRows {
  const std::uint8_t* up2;
  const std::uint8_t* up1;
  const std::uint8_t* centre;
  const std::uint8_t* down1;
  const std::uint8_t* down2;
};

// Whether the filter number is one of the bank's: 1, 2, 3, 6, 8, 9, 10-13.
bool IsDescreenFilter(std::uint8_t filter);
// The rank filters: 1, 2, 3, 6 and 9.
bool IsRankFilter(std::uint8_t filter);
// Filters 1 to 9 repeat the end pixels, 10 to 13 reflect the line.
EdgeRule DescreenEdges(std::uint8_t filter);

// Every byte on its own, neighbours `step` bytes apart (1 gray, 3 colour);
// the line ends come from the rows' padding. DescreenRowSse2 is its vector
// kernel (descreen_rows_sse2.cpp), run where the processor has SSE2: the
// same bytes, written in whole 16-byte groups.
void DescreenRow(std::uint8_t filter, const DescreenRows& rows, std::uint8_t* out, std::size_t bytes, int step);
void DescreenRowSse2(std::uint8_t filter, const DescreenRows& rows, std::uint8_t* out, std::size_t bytes, int step);

// The plain build's edge columns of filters 10 to 13, over the output of
// DescreenRow: the columns whose window leaves the line take the shortened
// kernels instead. Needs a line of at least 4 pixels (filters 10, 11) or 8
// (12, 13).
void DescreenPlainEdges(std::uint8_t filter, const DescreenRows& rows, std::uint8_t* out, std::uint32_t width,
                        std::uint32_t bpp);
constexpr std::uint32_t PlainEdgeMinWidth(std::uint8_t filter) { return filter >= 12 ? 8 : 4; }

// The plain build's colour rank filters: whole pixels ranked by the key
// (3 red + 6 green + blue) / 10, red first top-down and last bottom-up, the
// filter's rule applied to each channel of the ranked pixels. Of equal keys
// the earlier in the window (rows down, then columns right) ranks lower.
void DescreenRankByKey(std::uint8_t filter, const DescreenRows& rows, std::uint8_t* out, std::uint32_t width,
                       bool bottomUp);

}  // namespace pix
