// The earlier build's resampling passes over lines of 1 (gray) or 3
// (colour) bytes a pixel: across one line, and down a band of lines with
// the line above the band as its history.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/imaging-earlier/core/scale_weights.h"

namespace pixcore {

// Lines of a band in image order: line i at first + i * step.
struct Rows {
  const std::uint8_t* first;
  std::ptrdiff_t step;
  std::uint32_t count;
  const std::uint8_t* operator[](std::uint32_t i) const { return first + static_cast<std::ptrdiff_t>(i) * step; }
};
struct OutRows {
  std::uint8_t* first;
  std::ptrdiff_t step;
  std::uint8_t* operator[](std::uint32_t i) const { return first + static_cast<std::ptrdiff_t>(i) * step; }
};

// One line of `width` pixels to `outputs` pixels.
void EnlargeAcross(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::uint32_t outputs,
                   const EnlargeEntry* table, std::uint32_t bytesPerPixel);
// The reducing table's indices must already be inside the line; `line`
// holds width x bytesPerPixel floats of working room.
void ReduceAcross(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::uint32_t outputs,
                  const ReduceTable& table, std::uint32_t bytesPerPixel, float* line);
// ReduceAcross on four lines, writing what it writes for each (at once,
// where the processor has SSE2); `lanes` holds 4 x width x bytesPerPixel
// floats of working room.
void ReduceAcrossFour(const std::uint8_t* const* in, std::uint8_t* const* out, std::uint32_t width,
                      std::uint32_t outputs, const ReduceTable& table, std::uint32_t bytesPerPixel, float* lanes);
// Reflects the table's indices into a line of `width` pixels (-1 reads
// pixel 1, width reads the last, width + 1 the one before), then clamps.
void ReflectIndices(ReduceTable* table, std::uint32_t width);

// Where a band lies in the image: its first source line and first output line.
struct BandPlace {
  std::uint32_t seen;
  std::uint32_t produced;
};

// `outLines` output lines of `lineBytes` bytes down the band.
void EnlargeDown(const Rows& in, const std::uint8_t* history, const OutRows& out, std::uint32_t outLines,
                 std::uint32_t lineBytes, const EnlargeEntry* table, BandPlace place);
// `sums` holds lineBytes floats of working room.
void ReduceDown(const Rows& in, const std::uint8_t* history, const OutRows& out, std::uint32_t outLines,
                std::uint32_t lineBytes, const ReduceTable& table, BandPlace place, float* sums);

// The line above a first band: twice its first line less its second,
// clamped, or the first line when the band has one.
void ExtrapolatedLine(const Rows& band, std::uint32_t lineBytes, std::uint8_t* out);

// The line a reducing tap reads: the history line above the band, or the
// band's line, the last one for a window reaching past it.
inline const std::uint8_t* TapRow(const Rows& in, const std::uint8_t* history, const ReducePair& tap,
                                  std::uint32_t seen, std::int64_t last) {
  const std::int64_t i = std::int64_t{tap.index} - seen;
  return i < 0 ? history : in[static_cast<std::uint32_t>(i < last ? i : last)];
}

// The vector kernels (scale_passes_sse2.cpp), run where the processor has
// SSE2: ReduceAcrossFour's four lines at once, and one output line of
// ReduceDown sixteen bytes at a time (the bytes it did; the plain pass does
// the rest).
void ReduceAcrossFourSse2(const std::uint8_t* const* in, std::uint8_t* const* out, std::uint32_t width,
                          std::uint32_t outputs, const ReduceTable& table, std::uint32_t bytesPerPixel, float* lanes);
std::uint32_t ReduceDownLineSse2(const Rows& in, const std::uint8_t* history, const ReducePair* taps,
                                 std::uint32_t count, std::uint32_t seen, std::uint32_t lineBytes, std::uint8_t* out);

}  // namespace pixcore
