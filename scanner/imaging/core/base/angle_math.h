// Inverse sine and tangent through atan2 and sqrt: the 32-bit build would
// otherwise import asin and atan from the C runtime, which the target's
// import lists do not hold.
#pragma once

#include <cmath>

namespace pix {

inline double Atan(double v) { return std::atan2(v, 1.0); }
// For |v| <= 1.
inline double Asin(double v) { return std::atan2(v, std::sqrt(1.0 - v * v)); }

}  // namespace pix
