// What the scaler's files share: its row kernels, one line resampled across
// (enlarge, reduce) and lines combined down (weighted sums of whole lines),
// for bytes (gray: one channel, colour: three) and for 1-bit lines. They
// know nothing of bands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/imaging/core/scale/scale_tables.h"

namespace pix {

// A reduction table prepared for one line width: per output sample `stride`
// source offsets (bytes for gray and colour, bits for 1-bit; mirrored into
// the line) and weights, unused taps weighted 0.
struct RowTaps {
  std::uint32_t stride;
  const std::uint32_t* offsets;
  const std::uint32_t* weights;
};

// Enlarges `sw` samples of `channels` bytes to the table's `tw`. `ext` is
// scratch of (sw + 2) * channels bytes.
void EnlargeRowBytes(const std::uint8_t* s, std::uint32_t sw, int channels, const EnlargeEntry* table, std::uint32_t tw,
                     std::uint8_t* ext, std::uint8_t* d);
void ReduceRowBytes(const std::uint8_t* s, int channels, const RowTaps& taps, std::uint32_t tw, std::uint8_t* d);

// 1-bit lines, most significant bit first; whole output bytes are written,
// unused low bits of the last one clear.
void EnlargeRowBits(const std::uint8_t* s, std::uint32_t sw, const EnlargeEntry* table, std::uint32_t tw,
                    std::uint8_t* d);
void ReduceRowBits(const std::uint8_t* s, const RowTaps& taps, std::uint32_t tw, std::uint8_t* d);

// out[x] = (sum of rows[k][x] * weights[k]) >> 24, at most 255, x < n.
void SumRowsBytes(const std::uint8_t* const* rows, const std::uint32_t* weights, std::uint32_t count, std::size_t n,
                  std::uint8_t* out);
// Its vector kernel (scale_rows_sse2.cpp), run where the processor has SSE2:
// whole groups of sixteen columns from 0 on; returns the columns done.
std::size_t SumRowsBytesSse2(const std::uint8_t* const* rows, const std::uint32_t* weights, std::uint32_t count,
                             std::size_t n, std::uint8_t* out);
// The same without vector instructions (the reference of the tests).
void SumRowsBytesScalar(const std::uint8_t* const* rows, const std::uint32_t* weights, std::uint32_t count,
                        std::size_t n, std::uint8_t* out);
// Bit x is set when the weights of the rows whose bit x is set reach 2^23.
void SumRowsBits(const std::uint8_t* const* rows, const std::uint32_t* weights, std::uint32_t count,
                 std::uint32_t width, std::uint8_t* out);

}  // namespace pix
