// The saturation table images: plausible and test contents.
#include "tools/satgen/satgen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace satgen {
namespace {

// Saturation gain of the plausible table: mild, so that skin and sky stay
// natural while faded film colours come back a little.
constexpr double kGain = 1.15;

// Limits the value while it is still a long; narrowing first would wrap, so that 294 became 38
// instead of 255.
std::uint8_t Clamp(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Calls value(p, g) once for every byte of the three planes, with g the grid coordinates. The
// table must already hold kFileBytes.
template <typename Value>
void Fill(std::vector<std::uint8_t>& table, Value&& value) {
  for (std::uint32_t p = 0; p < 3; ++p) {
    std::uint8_t* plane = table.data() + p * kPlaneBytes;
    for (std::uint32_t i = 0; i < kGrid; ++i)
      for (std::uint32_t j = 0; j < kGrid; ++j)
        for (std::uint32_t k = 0; k < kGrid; ++k) {
          const std::uint32_t g[3] = {i, j, k};
          // The last coordinate runs fastest: grid point (1, 2, 3) lands at 1089 + 66 + 3 = 1158
          // in its plane.
          plane[i * kGrid * kGrid + j * kGrid + k] = value(p, g);
        }
  }
}

// Only coordinate 32 meets the limit: 8 x 32 = 256 would wrap to 0 in a byte.
std::uint8_t AxisValue(std::uint32_t coordinate) { return static_cast<std::uint8_t>(std::min(255u, 8 * coordinate)); }

}  // namespace

std::vector<std::uint8_t> BuildTable(Mode mode) {
  std::vector<std::uint8_t> table(kFileBytes);
  switch (mode) {
    case Mode::kAxisIdentity:
      Fill(table, [](std::uint32_t p, const std::uint32_t* g) { return AxisValue(g[p]); });
      break;
    case Mode::kConstantPlanes:
      Fill(table, [](std::uint32_t p, const std::uint32_t*) { return static_cast<std::uint8_t>(p == 0 ? 0 : p == 1 ? 128 : 255); });
      break;
    case Mode::kAsymmetric:
      // Plane 0 follows coordinate 2, plane 1 coordinate 0 and plane 2 coordinate 1, so no plane
      // matches its own axis.
      Fill(table, [](std::uint32_t p, const std::uint32_t* g) { return AxisValue(g[(p + 2) % 3]); });
      break;
    case Mode::kPlausible:
    case Mode::kShort:
      Fill(table, [](std::uint32_t p, const std::uint32_t* g) {
        const double mean = 8.0 * (g[0] + g[1] + g[2]) / 3;
        // Greys keep their value, as their distance from the mean is 0. For g = (20, 10, 10) the
        // mean is 106.67, and 160 becomes 168 while 80 becomes 76.
        return Clamp(mean + (8.0 * g[p] - mean) * kGain);
      });
      if (mode == Mode::kShort) table.pop_back();
      break;
  }
  return table;
}

// Compares exactly, case included, and leaves *mode untouched when no name fits.
bool ModeNamed(const char* name, Mode* mode) {
  static const struct {
    const char* name;
    Mode mode;
  } kModes[] = {{"plausible", Mode::kPlausible},
                {"identity", Mode::kAxisIdentity},
                {"constant", Mode::kConstantPlanes},
                {"asymmetric", Mode::kAsymmetric},
                {"short", Mode::kShort}};
  for (const auto& m : kModes) {
    if (std::strcmp(name, m.name) == 0) {
      *mode = m.mode;
      return true;
    }
  }
  return false;
}

}  // namespace satgen
