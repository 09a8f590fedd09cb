// Rotations of the earlier build over the shared turning code.
#include "scanner/imaging-earlier/core/early_rotation.h"

#include <cmath>
#include <cstring>

#include "shared/image_process_info.h"

namespace pixcore {
namespace {

using namespace pixrec;

constexpr double kRadiansPerDegree = 0.017453292519943295;

bool StartsImage(std::uint8_t position) { return position == 0 || position >= 3; }

std::uint8_t CheckBand(const pix::RotateBand& b) {
  if (b.src == nullptr || b.dst == nullptr) return IPR_NULL_POINTER;
  if (b.srcBytesPerLine == 0 || b.lines == 0 || b.width == 0) return IPR_BAD_SIZE;
  return IPR_OK;
}

// The last pixel lies at width - 1 and height - 1, so the turn is applied to pixel positions
// rather than to outer borders.
pix::Extremes Corners(std::uint32_t width, std::uint32_t height, const pix::Turn& t) {
  return pix::TurnedCorners(static_cast<double>(width) - 1, static_cast<double>(height) - 1, t);
}

pix::RotateBox WholeOf(std::uint32_t width, std::uint32_t height, const pix::Turn& t) {
  if (t.right >= 0) return pix::RightAngleBox(width, height, t.right);
  const pix::Extremes e = Corners(width, height, t);
  return {static_cast<std::int32_t>(std::ceil(e.maxX) - std::floor(e.minX) + 1),
          static_cast<std::int32_t>(std::ceil(e.maxY) - std::floor(e.minY) + 1),
          static_cast<std::int32_t>(-std::floor(e.minX)), static_cast<std::int32_t>(-std::floor(e.minY))};
}

// Finds the box w x h whose own extent, when turned, is exactly the source: w cos + h sin = width
// and w sin + h cos = height for angles in the first quarter. For 1000 x 800 at 30 degrees this
// gives 932 x 385.
pix::RotateBox InnerOf(std::uint32_t width, std::uint32_t height, const pix::Turn& t) {
  if (t.right >= 0) return pix::RightAngleBox(width, height, t.right);
  double r = t.degrees;
  while (r > 90) r -= 90;
  const double cr = static_cast<float>(std::cos(r * kRadiansPerDegree));
  const double sr = static_cast<float>(std::sin(r * kRadiansPerDegree));
  const bool firstOrThird = (t.degrees > 0 && t.degrees < 90) || (t.degrees > 180 && t.degrees < 270);
  // In the second and fourth quarters the turned image stands on its other side, so width and
  // height change places.
  const double A = firstOrThird ? height : width, B = firstOrThird ? width : height;
  double w, h;
  // On the diagonals cosine and sine have the same size and d below would be 0, so these angles
  // take the side divided by the square root of 2.
  if (t.cosA == t.sinA) {
    w = width / std::sqrt(2.0), h = height / std::sqrt(2.0);
  } else if (t.cosA == -t.sinA) {
    w = height / std::sqrt(2.0), h = width / std::sqrt(2.0);
  } else {
    const double d = cr * cr - sr * sr;
    w = (B * cr - A * sr) / d, h = (A * cr - B * sr) / d;
  }
  const double iw = std::trunc(w), ih = std::trunc(h);
  // A long narrow image has no such box at some angles: 1000 x 100 at 30 degrees gives a negative
  // height. The negated test also catches NaN, and the upper bounds keep the sizes within 32 bits.
  if (!(iw >= 0 && ih >= 0) || iw > INT32_MAX || ih > INT32_MAX) return {0, 0, 0, 0};
  return pix::Centred(Corners(width, height, t), iw, ih, 1);
}

std::uint8_t RotateInto(bool inner, const pix::RotateBand& band, float angle, Turners& t) {
  pix::Turn turn;
  if (!RoundedTurn(angle, &turn)) return IPR_BAD_PARAM;
  // Right angles leave before the interpolating path and are exact copies.
  if (turn.right >= 0) return t.quarter.Rotate(band, static_cast<float>(turn.right));
  pix::RotateBand b = band;
  if (b.position > 3) b.position = 4;
  if (const std::uint8_t r = CheckBand(b)) return r;
  const pix::RotateBox box = inner ? InnerOf(b.width, b.height, turn) : WholeOf(b.width, b.height, turn);
  const pix::Settle settle = inner ? pix::Settle::kStrict : pix::Settle::kTolerant;
  // Whole and inner rotations have separate turners, so the line counts of one do not disturb the
  // other.
  return (inner ? t.inner : t.whole).Rotate(b, turn, box, settle, true);
}

}  // namespace

bool RoundedTurn(float angle, pix::Turn* turn) {
  // An infinite angle would stay infinite in the loops below and never leave them.
  if (!std::isfinite(angle)) return false;
  float a = angle;
  // Far out, subtracting 360 no longer changes a float.
  if (std::fabs(a) > 360000.0f) a = std::fmod(a, 360.0f);
  while (a > 360.0f) a -= 360.0f;
  while (a < 0.0f) a += 360.0f;
  // Halves round up: 12.34 becomes 123 tenths and so 12.3 degrees.
  const double tenths = std::floor(static_cast<double>(a) * 10.0 + 0.5);
  // 0.1f is slightly above a tenth, so 900 tenths give a little over 90 in double; storing as
  // float brings this back to exactly 90, which the comparisons below rely on.
  const double product = tenths * static_cast<double>(0.1f);
  const auto rounded = static_cast<float>(product);
  const double radians = static_cast<double>(rounded) * kRadiansPerDegree;
  *turn = pix::Turn{rounded, static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)), -1};
  // Small angles such as 0.04 and those just under a full turn such as 359.97 both end here as no
  // turn.
  if (product == 0.0 || rounded == 360.0f) {
    turn->right = 0;
    turn->degrees = 0;
  } else if (rounded == 90.0f || rounded == 180.0f || rounded == 270.0f) {
    turn->right = static_cast<std::int32_t>(rounded);
  }
  return true;
}

pix::RotateBox WholeBox(std::uint32_t width, std::uint32_t height, float angle) {
  pix::Turn t;
  return RoundedTurn(angle, &t) ? WholeOf(width, height, t) : pix::RotateBox{0, 0, 0, 0};
}

pix::RotateBox InnerBox(std::uint32_t width, std::uint32_t height, float angle) {
  pix::Turn t;
  return RoundedTurn(angle, &t) ? InnerOf(width, height, t) : pix::RotateBox{0, 0, 0, 0};
}

pix::RotateBox CallerBox(std::uint32_t width, std::uint32_t height, std::int32_t boxWidth, std::int32_t boxHeight,
                         float angle) {
  pix::Turn t;
  if (!RoundedTurn(angle, &t)) return {0, 0, 0, 0};
  const pix::RotateBox whole = WholeOf(width, height, t);
  // A box the whole turned image does not hold would be whitened and
  // written past the caller's buffer.
  if (boxWidth <= 0 || boxHeight <= 0 || boxWidth > whole.width || boxHeight > whole.height) return {0, 0, 0, 0};
  // At right angles the requested size is only checked against the limit, and the whole box is
  // used in its place.
  if (t.right >= 0) return whole;
  return pix::Centred(Corners(width, height, t), boxWidth, boxHeight, 2);
}

std::uint8_t RotateWhole(const pix::RotateBand& band, float angle, Turners& t) {
  return RotateInto(false, band, angle, t);
}

std::uint8_t RotateInner(const pix::RotateBand& band, float angle, Turners& t) {
  return RotateInto(true, band, angle, t);
}

std::uint8_t RotateIntoBox(const pix::RotateBand& band, std::int32_t* boxWidth, std::int32_t* boxHeight, float angle,
                           Turners& t) {
  if (const std::uint8_t r = CheckBand(band)) return r;
  if (boxWidth == nullptr || boxHeight == nullptr) return IPR_NULL_POINTER;
  pix::Turn turn;
  if (!RoundedTurn(angle, &turn)) return IPR_BAD_PARAM;
  const pix::RotateBox box = CallerBox(band.width, band.height, *boxWidth, *boxHeight, angle);
  // CallerBox reports a refusal as zeros, and the caller's sizes are still untouched at this
  // point.
  if (box.width <= 0 || box.height <= 0) return IPR_BAD_SIZE;
  *boxWidth = box.width;
  *boxHeight = box.height;
  if (turn.right >= 0) return t.quarter.Rotate(band, static_cast<float>(turn.right));
  pix::RotateBand b = band;
  if (b.position > 3) b.position = 4;
  // The whole box is whitened once, at the start of an image, so places the turned picture does
  // not reach stay white. Doing it for later bands would wipe the lines already written.
  if (StartsImage(b.position))
    std::memset(b.dst, 0xFF, std::size_t{b.dstBytesPerLine} * static_cast<std::uint32_t>(box.height));
  return t.requested.Rotate(b, turn, box, pix::Settle::kStrict, false);
}

}  // namespace pixcore
