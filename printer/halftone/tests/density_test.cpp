// Tone response on the plausible table: a gray ramp halftoned by every core
// in every (method, mode) colorpipe uses gives more dots for more ink.
#include <gtest/gtest.h>

#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/tests/test_support.h"

namespace {

using halftone_test::EnginePtr;

struct Setting {
  int method, mode, quality;
};
// What colorpipe passes: quality 0 at 300 dpi (method 1, mode 0), 2 and 3 at
// 300 dpi (mode 9), then 2, 3, 4, 6, 8 at 600 dpi (modes 0, 1, 3, 4, 8).
const Setting kSettings[] = {{1, 0, 0}, {0, 9, 2}, {0, 0, 2}, {0, 1, 3}, {0, 3, 4}, {0, 4, 6}, {0, 8, 8}};

// Dots per dot position over a 512 x 64 patch of one level in every plane.
double Density(int core, const Setting& s, int media, int level) {
  const int width = 512, rows = 64;
  EnginePtr en = halftone_test::Start(halftone_test::PlausibleImage(), core, s.method, s.mode, width, media, s.quality);
  const int planes = halftone::PlaneCount(core);
  const std::vector<std::uint8_t> in(static_cast<std::size_t>(planes) * width, static_cast<std::uint8_t>(level));
  std::vector<std::uint8_t> out(halftone::OutputBytes(*en));
  long dots = 0, positions = 0;
  for (int row = 0; row < rows; ++row)
    for (int sub = 0; sub < en->linesPerRow; ++sub) {
      halftone::Convert(en.get(), in.data(), out.data(), static_cast<std::uint16_t>(row), 0, width);
      dots += halftone_test::CountBits(out.data(), out.size());
      positions += static_cast<long>(out.size()) * 8;
    }
  return static_cast<double>(dots) / static_cast<double>(positions);
}

TEST(HalftoneDensity, GrayRampRisesInEveryCoreAndSetting) {
  int n = 0;
  for (int core = 0; core < 4; ++core)
    for (const Setting& s : kSettings) {
      const int media = n++ % 2;  // plain paper and a photo paper by turns
      double before = Density(core, s, media, 0);
      EXPECT_EQ(before, 0.0);
      for (int level = 16; level <= 256; level += 16) {
        const int v = level > 255 ? 255 : level;
        const double now = Density(core, s, media, v);
        EXPECT_GE(now, before * 0.98) << "core " << core << " method " << s.method << " mode " << s.mode
                                      << " media " << media << " level " << v;
        before = now;
      }
      EXPECT_GT(before, 0.05) << "core " << core << " mode " << s.mode;
    }
}

}  // namespace
