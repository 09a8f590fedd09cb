// The earlier build's other scaling calls: the nearest-neighbour enlargement
// with its interpolating fallback, and the mapping of a destination
// rectangle back to source coordinates.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/scale/scaler.h"

namespace pixcore {

// ScalingColorNN: pixel repetition when both factors are at least 2 (lines
// from the lowest address, no bottom-up handling), else the interpolating
// scaler over the band alone. 11 null buffer, 9 a size of 0, 10 no memory,
// the fallback's code, else 0; same size copies the band.
std::uint8_t ScaleColorNearest(const pix::ScaleBand& band);

// GetScaleSrcByDst. Each point packs x in its low and y in its high 16 bits
// (signed); out receives x0, y0, x1, y1. A destination of width or height 0
// answers the source rectangle.
struct PackedPoint {
  std::int32_t x, y;
};
PackedPoint Unpack(std::uint32_t word);
void SourceRectOf(PackedPoint srcOrigin, PackedPoint srcSize, PackedPoint dstOrigin, PackedPoint dstSize,
                  PackedPoint start, PackedPoint end, bool flip, std::int16_t out[4]);

}  // namespace pixcore
