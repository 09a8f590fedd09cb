// What the rotations' files share: the sampling kernel of the rotations by
// any angle, one strip of source lines (a band and the line before it)
// turned into the output rows it covers, bilinear for gray and colour, a
// weighted sum against 0.5 for 1 bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/imaging/core/rotate/rotate_any.h"
#include "scanner/imaging/core/rotate/rotate_box.h"

namespace pix {

// The lines a strip samples: the carry line is source line first - 1, band
// line k is source line first + k.
struct StripSource {
  const std::uint8_t* carry;
  const std::uint8_t* band;  // band line 0
  std::ptrdiff_t step;       // from one band line to the next in image order
  std::int64_t first;
  std::uint32_t lines;   // band lines, at least 1
  std::uint32_t width;   // of the source image
  std::uint32_t height;  // of the source image
};

// Output rows in image order: row R at `row0 + R * step`.
struct StripTarget {
  std::uint8_t* row0;
  std::ptrdiff_t step;
  RotateBox box;
};

// Writes every output pixel of the box whose source position falls to the
// strip. Each output row is sampled from the first pixel of the whole
// image's span in that row on, the inverse mapping computed there and the
// fractions stepped by cos and -sin, so that any split into bands writes
// what one call writes. Positions outside the source are clamped to its
// edge; a position between two bands belongs to the later band.
void TurnStrip(std::uint8_t pixelType, const Turn& turn, Settle settle, const StripSource& source,
               const StripTarget& target);

}  // namespace pix
