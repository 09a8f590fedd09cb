// The earlier build's rotations: the angle rounded to a tenth of a degree
// before anything else decides, its own inner and requested boxes, and
// the band-wise rotations on the shared turning code.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/rotate/rotate_any.h"
#include "scanner/imaging/core/rotate/rotate_box.h"

namespace pixcore {

// The rounded turn of a caller's angle: folded into 0..360 by steps of 360,
// floor(angle x 10 + 0.5) x 0.1f stored as a float; a product of 0 and 360
// count as 0, 90, 180 and 270 as right angles. False for a non-finite angle.
bool RoundedTurn(float angle, pix::Turn* turn);

// The size functions' boxes (width, height, offsets). A non-finite angle
// gives all zeros.
pix::RotateBox WholeBox(std::uint32_t width, std::uint32_t height, float angle);
pix::RotateBox InnerBox(std::uint32_t width, std::uint32_t height, float angle);
// The caller's box centred in the turned image; all zeros for a box of 0 or
// less or larger than the whole turned box.
pix::RotateBox CallerBox(std::uint32_t width, std::uint32_t height, std::int32_t boxWidth, std::int32_t boxHeight,
                         float angle);

// The turners of one pixel type (gray or colour) with their line counts;
// right angles go to the given exact copies (Rotation90Gray or Color).
struct Turners {
  Turners(pix::QuarterTurner& q, std::uint8_t pixelType)
      : quarter(q), whole(pixelType), inner(pixelType), requested(pixelType) {}
  pix::QuarterTurner& quarter;
  pix::AnyTurner whole, inner, requested;
};

// RotationGray/Color (whole box) and RotationSmallGray/Color (inner box).
std::uint8_t RotateWhole(const pix::RotateBand& band, float angle, Turners& t);
std::uint8_t RotateInner(const pix::RotateBand& band, float angle, Turners& t);
// RotationSmallGrayEx/ColorEx: 11, 9, 9 for a refused box; the box used is
// written back.
std::uint8_t RotateIntoBox(const pix::RotateBand& band, std::int32_t* boxWidth, std::int32_t* boxHeight, float angle,
                           Turners& t);

}  // namespace pixcore
