// Folding of angles and the output boxes of the rotations.
#include "scanner/imaging/core/rotate/rotate_box.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pix {
namespace {

// Turns an angle into a folded Turn and works out output boxes: a size plus the offsets that move
// turned source coordinates into it. FullBox, InnerBox and RequestedBox start from the source's
// turned corners and their extremes. ExternSize, ExternBox and FittedBox go the other way, from a
// wanted output to the upright outer rectangle that contains it when turned. Right angles are
// mostly answered with whole numbers instead, and the other formulas rely on that, since some
// divide by the sine. Nothing is kept between calls.
constexpr double kPi = 3.14159265358979323846;
// Measured in degrees, against the folded angle in TurnOf.
constexpr double kRightTolerance = 1.0 / (1 << 23);  // 2^-23

// The four corners (0,0), (w1,0), (w1,h1), (0,h1) turned by the forward
// mapping X = x cos - y sin, Y = x sin + y cos, each coordinate rounded to
// single precision.
}  // namespace

Extremes TurnedCorners(double w1, double h1, const Turn& t) {
  const double c = t.cosA, s = t.sinA;
  const double xs[4] = {0, w1, w1, 0}, ys[4] = {0, 0, h1, h1};
  // Starting from 0 is right because the corner (0,0) stays at (0,0), so the minima are at most 0
  // and the maxima at least 0.
  Extremes e{0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    // Single precision drops tiny excesses: 99.0000000001 becomes 99, which FullBox's ceil leaves
    // at 99 instead of raising to 100.
    const float X = static_cast<float>(xs[i] * c - ys[i] * s);
    const float Y = static_cast<float>(xs[i] * s + ys[i] * c);
    e.minX = std::min(e.minX, X);
    e.maxX = std::max(e.maxX, X);
    e.minY = std::min(e.minY, Y);
    e.maxY = std::max(e.maxY, Y);
  }
  return e;
}

namespace {

std::int32_t ToInt32(double v) {
  // Converting a double outside the integer's range is undefined, so the ends are capped first.
  // The negated test also catches NaN, which gives INT32_MIN here and 0 in ToUint32.
  if (!(v > INT32_MIN)) return INT32_MIN;
  if (!(v < INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(v);
}

std::uint32_t ToUint32(double v) {
  if (!(v > 0)) return 0;
  if (!(v < UINT32_MAX)) return UINT32_MAX;
  return static_cast<std::uint32_t>(v);
}

}  // namespace

RotateBox RightAngleBox(std::uint32_t width, std::uint32_t height, std::int32_t right) {
  const auto w = static_cast<std::int32_t>(width), h = static_cast<std::int32_t>(height);
  switch (right) {
    case 90:
      // At 90 degrees X = -y, running from -(h - 1) to 0, so h - 1 brings it back to 0: a 4 x 3
      // source gives a 3 x 4 box with offsets 2 and 0. The other cases follow in the same way.
      return {h, w, h - 1, 0};
    case 180:
      return {w, h, w - 1, h - 1};
    case 270:
      return {h, w, 0, w - 1};
    default:
      return {w, h, 0, 0};
  }
}

namespace {

// The inner boxes exist only while the aspect lies between tan and cot of
// the angle.
bool AspectFits(std::uint32_t width, std::uint32_t height, const Turn& t) {
  if (width == 0 || height == 0) return false;
  // Callers deal with right angles first, so neither cosine nor sine is 0 here. At 30 degrees the
  // limits are 0.577 and 1.732: a 3 x 2 source passes with 1.5, a 2 x 1 source does not.
  const double ratio = std::fabs(static_cast<double>(t.cosA) / t.sinA);
  const double m = std::min(ratio, 1 / ratio), M = std::max(ratio, 1 / ratio);
  const double aspect = static_cast<double>(width) / height;
  return !(aspect < m || aspect > M);
}

}  // namespace

RotateBox Centred(const Extremes& e, double w, double h, int extra) {
  // Centres a span of w pixels in the turned source's span. Extremes -10 and 20 cover 31 pixels,
  // so w = 21 starts at -10 + 5 = -5; with extra = 1 the width is 15 + 5 + 1 = 21 and the offset
  // 5. With a fractional start, ceil and floor keep to whole pixels inside the span.
  const double x0 = e.minX + ((static_cast<double>(e.maxX) - e.minX + 1) - w) / 2;
  const double y0 = e.minY + ((static_cast<double>(e.maxY) - e.minY + 1) - h) / 2;
  return {ToInt32(std::floor(x0 + w - 1) - std::ceil(x0) + extra),
          ToInt32(std::floor(y0 + h - 1) - std::ceil(y0) + extra), ToInt32(-std::ceil(x0)), ToInt32(-std::ceil(y0))};
}

namespace {

// Both sides of the largest inscribed rectangle, before centring.
void InscribedSides(std::uint32_t width, std::uint32_t height, const Turn& t, double* w, double* h) {
  double b = t.degrees;
  while (b > 90) b -= 90;
  const double c = static_cast<float>(std::cos(b * kPi / 180)), s = static_cast<float>(std::sin(b * kPi / 180));
  // d is cos(2b), the divisor when solving w c + h s = W and w s + h c = H. A 100 x 100 source at
  // 30 degrees gives (86.6 - 50) / 0.5 = 73.2 for both sides. At 45 degrees d is 0, so the
  // branches that compare cosA and sinA use the square root of 2.
  const double d = c * c - s * s;
  const double W = width, H = height;
  // In the other two quarters the picture lies on its side, so width and height change places in
  // the formulas.
  const bool firstOrThird = (t.degrees > 0 && t.degrees < 90) || (t.degrees > 180 && t.degrees < 270);
  if (firstOrThird) {
    if (t.cosA == t.sinA) {
      *w = W / std::sqrt(2.0);
      *h = H / std::sqrt(2.0);
    } else {
      *w = (W * c - H * s) / d;
      *h = (H * c - W * s) / d;
    }
  } else if (-t.sinA == t.cosA) {
    *w = H / std::sqrt(2.0);
    *h = W / std::sqrt(2.0);
  } else {
    *w = (H * c - W * s) / d;
    *h = (W * c - H * s) / d;
  }
}

// Offsets that centre the turned outer rectangle in a width x height output.
void ExternOffsets(std::uint32_t outerWidth, std::uint32_t outerHeight, std::uint32_t width, std::uint32_t height,
                   const Turn& turn, std::int32_t* offX, std::int32_t* offY) {
  // Lines up the middle of the turned outer rectangle with the middle of the output: extremes -10
  // and 20 with width 21 give (10 - 20) / 2 = -5, so offX is 5.
  const Extremes e =
      TurnedCorners(static_cast<double>(outerWidth) - 1, static_cast<double>(outerHeight) - 1, turn);
  *offX = ToInt32(-std::ceil(((static_cast<double>(e.minX) + e.maxX) - (static_cast<double>(width) - 1)) / 2));
  *offY = ToInt32(-std::ceil(((static_cast<double>(e.minY) + e.maxY) - (static_cast<double>(height) - 1)) / 2));
}

}  // namespace

bool FoldAngle(float angle, double* folded) {
  if (!std::isfinite(angle)) return false;
  // The result lies in 0 to 360 with both ends possible: 450 gives 90, -90 gives 270, 720 gives
  // 360 and -360 gives 0. A non-finite angle leaves folded unset.
  double a = angle;
  if (a > 360) {
    a = std::fmod(a, 360.0);
    if (a == 0) a = 360;
  } else if (a < 0) {
    a = std::fmod(a, 360.0);
    a = a < 0 ? a + 360 : 0.0;
  }
  *folded = a == 0 ? 0.0 : a;  // no negative zero
  return true;
}

Turn TurnOf(double folded) {
  Turn t{folded, static_cast<float>(std::cos(folded * kPi / 180)), static_cast<float>(std::sin(folded * kPi / 180)),
         -1};
  // right stays -1 for a general angle, which callers test with right >= 0. Both 0 and 360 give
  // right = 0.
  for (int k = 0; k <= 360; k += 90) {
    if (std::fabs(folded - k) <= kRightTolerance) t.right = k % 360;
  }
  return t;
}

bool TurnOfAngle(float angle, Turn* turn) {
  double folded;
  if (!FoldAngle(angle, &folded)) return false;
  *turn = TurnOf(folded);
  return true;
}

RotateBox FullBox(std::uint32_t width, std::uint32_t height, const Turn& turn) {
  if (turn.right >= 0) return RightAngleBox(width, height, turn.right);
  const Extremes e = TurnedCorners(static_cast<double>(width) - 1, static_cast<double>(height) - 1, turn);
  // Rounding outwards keeps each turned corner inside the box: extremes -2.3 and 7.1 give left =
  // -3, width 8 + 3 + 1 = 12 and offX = 3.
  const double left = std::floor(e.minX), top = std::floor(e.minY);
  return {ToInt32(std::ceil(e.maxX) - left + 1), ToInt32(std::ceil(e.maxY) - top + 1), ToInt32(-left),
          ToInt32(-top)};
}

RotateBox InnerBox(std::uint32_t width, std::uint32_t height, const Turn& turn) {
  if (turn.right >= 0) return RightAngleBox(width, height, turn.right);
  if (!AspectFits(width, height, turn)) return {0, 0, 0, 0};
  double w, h;
  InscribedSides(width, height, turn, &w, &h);
  // Close to 45 degrees the divisor in InscribedSides is tiny, so a side may come out negative or
  // not finite; such a result becomes the empty box.
  if (!std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0) return {0, 0, 0, 0};
  const Extremes e = TurnedCorners(static_cast<double>(width) - 1, static_cast<double>(height) - 1, turn);
  const RotateBox box = Centred(e, w, h, 1);
  if (box.width <= 0 || box.height <= 0) return {0, 0, 0, 0};
  return box;
}

RotateBox RequestedBox(std::uint32_t width, std::uint32_t height, std::uint32_t boxWidth, std::uint32_t boxHeight,
                       const Turn& turn) {
  if (turn.right >= 0) return RightAngleBox(width, height, turn.right);
  if (!AspectFits(width, height, turn)) return {0, 0, 0, 0};
  const Extremes e = TurnedCorners(static_cast<double>(width) - 1, static_cast<double>(height) - 1, turn);
  return Centred(e, boxWidth, boxHeight, 2);
}

void ExternSize(std::uint32_t width, std::uint32_t height, float angle, std::uint32_t* outerWidth,
                std::uint32_t* outerHeight) {
  if (!std::isfinite(angle)) {
    *outerWidth = *outerHeight = 0;
    return;
  }
  const double a = static_cast<double>(angle) * kPi / 180;
  // Absolute values let one formula serve all four quarters. Unlike TurnedCorners it takes full
  // sizes, not sizes less one.
  const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  const double W = width, H = height;
  *outerWidth = ToUint32(std::ceil(W * c + H * s));
  *outerHeight = ToUint32(std::ceil(W * s + H * c));
}

void ExternBox(std::uint32_t width, std::uint32_t height, float angle, std::uint32_t* outerWidth,
               std::uint32_t* outerHeight, std::int32_t* offX, std::int32_t* offY) {
  ExternSize(width, height, angle, outerWidth, outerHeight);
  // Without both offset pointers only the size is wanted, and it stays as ExternSize rounded it.
  if (offX == nullptr || offY == nullptr) return;
  Turn turn;
  if (!TurnOfAngle(angle, &turn)) {
    *offX = *offY = 0;
    return;
  }
  if (turn.right < 0) {
    ExternOffsets(*outerWidth, *outerHeight, width, height, turn, offX, offY);
    return;
  }
  // The sizes from ExternSize are replaced with exact ones, exchanged for a quarter turn. The
  // offsets then count in output pixels: at 90 degrees X = -y, with y up to the outer height less
  // one, which is width - 1.
  const bool across = turn.right == 90 || turn.right == 270;
  *outerWidth = across ? height : width;
  *outerHeight = across ? width : height;
  const auto w1 = static_cast<std::int32_t>(width) - 1, h1 = static_cast<std::int32_t>(height) - 1;
  *offX = turn.right == 90 || turn.right == 180 ? w1 : 0;
  *offY = turn.right == 180 || turn.right == 270 ? h1 : 0;
}

RotateBox FittedBox(std::uint32_t width, std::uint32_t height, std::uint32_t boxWidth, std::uint32_t boxHeight,
                    float angle, const Turn& turn) {
  if (boxWidth < 2 || boxHeight < 2) return RequestedBox(width, height, boxWidth, boxHeight, turn);
  // The outer size grows with the candidate, so the first candidate that
  // fits (shrinking one pixel at a time) is found by bisection.
  auto fits = [&](std::uint32_t k) {
    std::uint32_t ow, oh;
    ExternSize(boxWidth - k, boxHeight - k, angle, &ow, &oh);
    return ow <= width && oh <= height;
  };
  std::uint32_t lo = 0, hi = std::min(boxWidth, boxHeight);
  // hi takes the shorter side down to 0; if even that does not fit, no candidate does. The search
  // needs fits(hi) to hold from the start and keeps it so, while all candidates below lo have
  // failed.
  if (!fits(hi)) return {0, 0, 0, 0};
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    if (fits(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  // Both sides lose the same number of pixels, so the proportions may change. An 80 x 80 request
  // from a 100 x 100 source at 45 degrees ends at lo = 10: 70 needs an outer side of 99, while 71
  // would need 101.
  const std::uint32_t w = boxWidth - lo, h = boxHeight - lo;
  std::uint32_t ow, oh;
  ExternSize(w, h, angle, &ow, &oh);
  RotateBox box{static_cast<std::int32_t>(std::min<std::uint32_t>(w, INT32_MAX)),
                static_cast<std::int32_t>(std::min<std::uint32_t>(h, INT32_MAX)), 0, 0};
  ExternOffsets(ow, oh, w, h, turn, &box.offX, &box.offY);
  return box;
}

}  // namespace pix
