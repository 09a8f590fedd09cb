// Band-wise rotation by any angle into the full box, the inner box or a
// requested size: the checks, the band start (carry line, white fill) and the
// line count of each export, with right angles handed to the exact copies.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/rotate/rotate_box.h"
#include "scanner/imaging/core/rotate/rotate_right.h"

namespace pix {

// How the fractions are stepped from pixel to pixel: with a tolerance of
// 0.000005 around 0 and 1 (the full gray and colour rotations), or plainly.
enum class Settle : std::uint8_t { kTolerant, kStrict };

// One call's arguments, as the rotation exports take them: a right-angle
// band (bottom-up 1: band and output bottom-up, any other value top-down;
// position 0 first, 1 middle, 2 last, 3 single, others self-contained) and
// the carry line of source bytes per line, the previous band's last line.
struct RotateBand : QuarterBand {
  std::uint8_t* carry;
};

// The count of source lines an export's image in progress has consumed.
// A band of position 0, 3 or 4 starts an image: its first line goes to the
// carry line (a private one for position 4, which leaves the count at 1).
class AnyTurner {
 public:
  explicit AnyTurner(std::uint8_t pixelType) : pixelType_(pixelType) {}
  AnyTurner(const AnyTurner&) = delete;
  AnyTurner& operator=(const AnyTurner&) = delete;

  // Turns one band (addresses and sizes already checked, the position
  // within 0..4) into `box` by a general angle. `fill` whitens the box's
  // rows when an image starts. 13 lines shorter than the source's or the
  // box's pixels, 11 no carry line, 10 no memory for the private one, 9 an
  // image started by a single line, 0 done.
  std::uint8_t Rotate(const RotateBand& band, const Turn& turn, const RotateBox& box, Settle settle, bool fill);

  std::uint32_t Lines() const { return lines_; }
  std::uint8_t PixelType() const { return pixelType_; }

 private:
  std::uint8_t pixelType_;
  std::uint32_t lines_ = 0;
};

// RotationBW, RotationGray, RotationColor: into the full box, right angles
// by `quarter` (Rotation90 of the same pixel type). A non-finite angle gives 13.
std::uint8_t RotateFull(const RotateBand& band, float angle, AnyTurner& turner, QuarterTurner& quarter);

// RotationSmallGray, RotationSmallColor: into the inner box.
std::uint8_t RotateInner(const RotateBand& band, float angle, AnyTurner& turner, QuarterTurner& quarter);

// RotationSmallBWEx, RotationSmallGrayEx, RotationSmallColorEx: into a
// requested size (the box fitted to the source), right angles by the clipped
// copies `clipped`. The requested height of rows is whitened when an image
// starts, whatever the angle.
std::uint8_t RotateRequested(const RotateBand& band, std::uint32_t boxWidth, std::uint32_t boxHeight, float angle,
                             AnyTurner& turner, QuarterTurner& clipped);

}  // namespace pix
