// Test pictures of the crop, tilt and screen detections.
#include "crop_testkit.h"

#include <algorithm>
#include <cmath>

namespace crop_test {

// Builds repeatable pictures for detection tests. DocumentOnDark paints the document colour
// wherever a turned-rectangle map is set, and CosineBlock samples a cosine and adds seeded noise.
Picture DocumentOnDark(std::uint32_t w, std::uint32_t h, double cx, double cy, double dw, double dh, double degrees) {
  Picture p(w, h, 10);
  const region_test::Bytes map =
      region_test::TurnedRectMap(static_cast<int>(w), static_cast<int>(h), cx, cy, dw, dh, degrees);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      if (map[static_cast<std::size_t>(y) * w + x]) p.Set(static_cast<int>(x), static_cast<int>(y), 230, 225, 220);
  return p;
}

std::vector<std::uint8_t> CosineBlock(int n, double amplitude, int fx, int fy, int noise) {
  std::vector<std::uint8_t> b(static_cast<std::size_t>(n) * n);
  std::uint32_t seed = 12345;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double v = 128 + amplitude * std::cos(2 * 3.14159265358979323846 * (fx * x + fy * y) / n);
      if (noise > 0) {
        // Unsigned overflow wraps by definition, so the noise is the same in every run.
        seed = seed * 1103515245u + 12345u;
        // With noise 3 the remainder modulo 7 is 0 to 6, giving -3 to 3.
        v += static_cast<int>((seed >> 16) % (2 * noise + 1)) - noise;
      }
      b[static_cast<std::size_t>(y) * n + x] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l));
    }
  return b;
}

}  // namespace crop_test
