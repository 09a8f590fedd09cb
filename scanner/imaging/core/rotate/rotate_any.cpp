// The rotation exports' shared steps: checks, right angles to the exact
// copies, the box of each family, and the band start of the line count.
#include "scanner/imaging/core/rotate/rotate_any.h"

#include <algorithm>
#include <cstring>

#include "scanner/imaging/core/base/image_geometry.h"
#include "scanner/imaging/core/rotate/rotate_internal.h"
#include "shared/image_process_info.h"

namespace pix {
namespace {

using pixrec::IPR_BAD_PARAM;
using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NO_MEMORY;
using pixrec::IPR_NULL_POINTER;
using pixrec::IPR_OK;

// Checks a band, folds its angle, and sends right angles to a QuarterTurner and the rest to
// AnyTurner::Rotate with a box that depends on the entry point. An image may arrive in several
// bands, joined by two pieces of state: the turner's line count and the carry line with the
// previous band's last line. Bands must therefore come in order, with the same turner and carry
// line, beginning with a position that starts an image.
bool StartsImage(std::uint8_t position) { return position == 0 || position == 3 || position == 4; }

// Pointers are tested before sizes, so a band failing both reports the null pointer. The carry
// line is left to AnyTurner::Rotate, since position 4 does without one.
std::uint8_t CheckBand(const RotateBand& b) {
  if (b.src == nullptr || b.dst == nullptr) return IPR_NULL_POINTER;
  if (b.srcBytesPerLine == 0 || b.lines == 0 || b.width == 0) return IPR_BAD_SIZE;
  return IPR_OK;
}

// Lines shorter than the pixels they must hold (the source's width, the
// output box's width) would be read or written past their end.
bool LinesTooShort(const RotateBand& b, std::uint8_t pixelType, std::int64_t outWidth) {
  // An outWidth of 0 skips the output half of the test, which RotateRequested uses while its box
  // is still unknown.
  return b.srcBytesPerLine < PixelBytes(pixelType, b.width) ||
         (outWidth > 0 && b.dstBytesPerLine < PixelBytes(pixelType, static_cast<std::uint64_t>(outWidth)));
}

RotateBand SelfContainedAbove3(RotateBand b) {
  // Later code can then test for 4 alone. The band is a copy, so the caller's position stays as it
  // was.
  if (b.position > 3) b.position = 4;
  return b;
}

enum class Family { kFull, kInner };

std::uint8_t RotateInto(Family family, const RotateBand& band, float angle, AnyTurner& turner,
                        QuarterTurner& quarter, std::uint8_t pixelType) {
  Turn turn;
  // The order decides the code returned: a null source with a non-finite angle gives
  // IPR_NULL_POINTER for black and white, but IPR_BAD_PARAM for the other types.
  if (pixelType == pixrec::PIXEL_BW) {
    if (const std::uint8_t r = CheckBand(band)) return r;
  }
  if (!TurnOfAngle(angle, &turn)) return IPR_BAD_PARAM;
  if (turn.right >= 0) return quarter.Rotate(band, static_cast<float>(turn.degrees));
  const RotateBand b = SelfContainedAbove3(band);
  if (const std::uint8_t r = CheckBand(b)) return r;
  const RotateBox box = family == Family::kFull ? FullBox(b.width, b.height, turn) : InnerBox(b.width, b.height, turn);
  const Settle settle =
      family == Family::kFull && pixelType != pixrec::PIXEL_BW ? Settle::kTolerant : Settle::kStrict;
  return turner.Rotate(b, turn, box, settle, true);
}

}  // namespace

std::uint8_t AnyTurner::Rotate(const RotateBand& band, const Turn& turn, const RotateBox& box, Settle settle,
                               bool fill) {
  if (LinesTooShort(band, pixelType_, box.width)) return IPR_BAD_PARAM;
  HeapArray<std::uint8_t> own;
  std::uint8_t* carry = band.carry;
  // A self-contained band gets a carry line for this call only, so the caller's may be null and is
  // not written.
  if (band.position == 4) {
    if (!own.Allocate(band.srcBytesPerLine)) return IPR_NO_MEMORY;
    carry = own.get();
  }
  if (carry == nullptr) return IPR_NULL_POINTER;
  const bool up = band.bottomUp == 1;
  const LineWalk src(const_cast<std::uint8_t*>(band.src), band.srcBytesPerLine, band.lines, up);
  std::uint32_t n = band.lines;
  std::size_t skip = 0;
  if (StartsImage(band.position)) {
    // The first line moves to the carry line, so a single line would leave nothing to turn.
    // Returning here leaves the count of an earlier image unchanged.
    if (band.lines == 1) return IPR_BAD_SIZE;
    lines_ = 1;
    std::memmove(carry, src[0], band.srcBytesPerLine);
    skip = 1;
    n = band.lines - 1;
    // Whitens the whole output box, not one band's share, so dst must hold all its rows from the
    // first band on.
    if (fill && box.width > 0 && box.height > 0)
      std::memset(band.dst, 0xFF, std::size_t{band.dstBytesPerLine} * static_cast<std::uint32_t>(box.height));
  }
  const LineWalk out(band.dst, band.dstBytesPerLine, box.height > 0 ? static_cast<std::uint32_t>(box.height) : 0, up);
  // The carry line is source line lines_ - 1 and the strip starts at line lines_. Ten lines in
  // bands of 4, 4 and 2 start at 1, 4 and 8.
  const StripSource source{carry, src[skip], src.step, lines_, n, band.width, band.height};
  TurnStrip(pixelType_, turn, settle, source, StripTarget{out.first, out.step, box});
  if (band.position == 4) return IPR_OK;
  // Added in 64 bits and capped, so the count cannot wrap to a small number. This and the new
  // carry line must follow TurnStrip, which is given the old ones.
  lines_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{lines_} + n, UINT32_MAX));
  std::memmove(carry, src[band.lines - 1], band.srcBytesPerLine);
  return IPR_OK;
}

std::uint8_t RotateFull(const RotateBand& band, float angle, AnyTurner& turner, QuarterTurner& quarter) {
  return RotateInto(Family::kFull, band, angle, turner, quarter, turner.PixelType());
}

std::uint8_t RotateInner(const RotateBand& band, float angle, AnyTurner& turner, QuarterTurner& quarter) {
  return RotateInto(Family::kInner, band, angle, turner, quarter, turner.PixelType());
}

std::uint8_t RotateRequested(const RotateBand& band, std::uint32_t boxWidth, std::uint32_t boxHeight, float angle,
                             AnyTurner& turner, QuarterTurner& clipped) {
  if (const std::uint8_t r = CheckBand(band)) return r;
  // The output's width is the fitted box's, checked when it is known.
  if (LinesTooShort(band, turner.PixelType(), 0)) return IPR_BAD_PARAM;
  const RotateBand b = SelfContainedAbove3(band);
  // Comes before the angle is looked at, so even a refused angle leaves white rows. Rotate is
  // later told not to fill, as the fitted box may be lower than boxHeight.
  if (StartsImage(b.position)) std::memset(b.dst, 0xFF, std::size_t{b.dstBytesPerLine} * boxHeight);
  Turn turn;
  if (!TurnOfAngle(angle, &turn)) return IPR_BAD_PARAM;
  if (turn.right >= 0) return clipped.RotateClipped(b, boxWidth, boxHeight, static_cast<float>(turn.degrees));
  const RotateBox box = FittedBox(b.width, b.height, boxWidth, boxHeight, angle, turn);
  return turner.Rotate(b, turn, box, Settle::kStrict, false);
}

}  // namespace pix
