// The rotations' process-wide line counts: one per export, and one per
// clipped right-angle copy (which only the requested-size rotations reach).
#pragma once

#include <cstdint>

#include "scanner/imaging/core/rotate/rotate_any.h"
#include "scanner/imaging/core/rotate/rotate_right.h"

namespace pix {

// By pixrec::PixelType (1-bit, gray, colour).
QuarterTurner& ProcessQuarterTurner(std::uint8_t pixelType);    // Rotation90BW/Gray/Color
QuarterTurner& ProcessClippedTurner(std::uint8_t pixelType);    // the clipped copies
AnyTurner& ProcessFullTurner(std::uint8_t pixelType);           // RotationBW/Gray/Color
AnyTurner& ProcessInnerTurner(std::uint8_t pixelType);          // RotationSmallGray/Color
AnyTurner& ProcessRequestedTurner(std::uint8_t pixelType);      // RotationSmallBWEx/GrayEx/ColorEx

}  // namespace pix
