// Turning by any angle: the folded angle with its single-precision cosine
// and sine, and the output boxes of the rotations (the whole turned image,
// the largest upright rectangle inside it, a requested size centred in it,
// and the outer box of a turned rectangle).
#pragma once

#include <cstdint>

namespace pix {

// An angle in degrees, folded into 0..360, with what the rotations take of
// it. Callers with their own angle rule (the earlier library rounds to a
// tenth of a degree) fill one themselves.
struct Turn {
  double degrees;   // 0..360; 360 stays 360
  float cosA;       // of degrees * pi / 180, kept in single precision
  float sinA;
  std::int32_t right;  // 0, 90, 180 or 270 for a right angle (360 counts as 0), -1 otherwise
};

// Folds a caller's angle as subtracting or adding 360 until it lies in
// 0..360 would (720 gives 360, -360 gives 0). False for NaN and infinities.
bool FoldAngle(float angle, double* folded);

// The turn of a folded angle: within 2^-23 of a multiple of 90 it is a right angle.
Turn TurnOf(double folded);

// FoldAngle and TurnOf in one; false for a non-finite angle.
bool TurnOfAngle(float angle, Turn* turn);

// Output size and where the source's top-left pixel lands (output column
// and row; negative for boxes inside the turned picture).
struct RotateBox {
  std::int32_t width;
  std::int32_t height;
  std::int32_t offX;
  std::int32_t offY;
};

// The extremes of the corners (0,0), (w1,0), (w1,h1), (0,h1) turned by the
// forward mapping X = x cos - y sin, Y = x sin + y cos, each coordinate
// rounded to single precision.
struct Extremes {
  float minX, maxX, minY, maxY;
};
Extremes TurnedCorners(double w1, double h1, const Turn& t);

// A box of (real) size w x h centred in the full box of the extremes; `extra`
// is 1 for the exact inner box and 2 for a requested one.
RotateBox Centred(const Extremes& e, double w, double h, int extra);

// The box of a right angle (0, 90, 180 or 270): the source's size or its
// transpose, with the corner the source's top-left pixel lands in.
RotateBox RightAngleBox(std::uint32_t width, std::uint32_t height, std::int32_t right);

// The bounding box of the turned width x height image.
RotateBox FullBox(std::uint32_t width, std::uint32_t height, const Turn& turn);

// The largest upright rectangle whose corners lie on the turned picture's
// four edges, centred in the full box; all zero when no such rectangle
// exists (the image's aspect lies outside tan..cot of the angle).
RotateBox InnerBox(std::uint32_t width, std::uint32_t height, const Turn& turn);

// A requested box centred in the turned picture (the aspect test of the
// inner box first). Its size comes back one larger in a direction whose
// centre falls on a whole pixel. Right angles give the full box.
RotateBox RequestedBox(std::uint32_t width, std::uint32_t height, std::uint32_t boxWidth, std::uint32_t boxHeight,
                       const Turn& turn);

// Outer size of a width x height rectangle turned by the caller's (unfolded)
// angle, from its double-precision |cos| and |sin|; saturates at 2^32 - 1.
void ExternSize(std::uint32_t width, std::uint32_t height, float angle, std::uint32_t* outerWidth,
                std::uint32_t* outerHeight);

// GetRotateExternSize: the outer size, then, when both offsets are wanted,
// the right angles' own sizes and offsets, or the offsets that centre the
// turned outer rectangle in a width x height output. A non-finite angle
// gives zeros.
void ExternBox(std::uint32_t width, std::uint32_t height, float angle, std::uint32_t* outerWidth,
               std::uint32_t* outerHeight, std::int32_t* offX, std::int32_t* offY);

// The box of the band-wise rotations into a requested size: below 2 pixels
// the requested box; otherwise the largest box from the requested size down,
// shrinking both sides together, whose turned outer rectangle fits the
// source, with its centring offsets. All zero when none fits.
RotateBox FittedBox(std::uint32_t width, std::uint32_t height, std::uint32_t boxWidth, std::uint32_t boxHeight,
                    float angle, const Turn& turn);

}  // namespace pix
