// Angles brought into one turn.
#include "scanner/panel/core/angles.h"

#include <cmath>

namespace panel {

// Wraps angles with fmod, which leaves less than one turn either way, so a single correction
// reaches the range; NaN and infinity pass through unchanged.
double NormalizeAngle(double angle) {
  if (!std::isfinite(angle)) return angle;
  double a = std::fmod(angle, 2 * kPi);
  if (a > kPi) a -= 2 * kPi;
  if (a <= -kPi) a += 2 * kPi;
  return a;
}

bool IsSmallAngle(double angle, double limit) { return std::fabs(NormalizeAngle(angle)) <= limit; }

}  // namespace panel
