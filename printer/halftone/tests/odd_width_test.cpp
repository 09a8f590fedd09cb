// Swath widths that are not a multiple of 8: the engine takes every width
// whose packed planes end on a byte (dots per pixel x width for the
// diffusion methods, the width for ordered dither), halftones it as the
// literal model does, and refuses only the others.
#include <gtest/gtest.h>

#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/core/halftone_tables.h"
#include "printer/halftone/tests/reference_core.h"
#include "printer/halftone/tests/test_support.h"

namespace {

using halftone_test::EnginePtr;
using halftone_test::kModes;
using halftone_test::PlausibleImage;
using halftone_test::RandomPlanes;
using halftone_test::ReferenceCore;
using halftone_test::Start;

int DotsPerPixel(int mode) { return halftone::FindMode(mode)->dotsPerPixel; }

TEST(HalftoneWidth, EveryWidthWhosePlanesEndOnAByteHalftonesAsTheModel) {
  for (int width : {77, 1001, 12, 4, 6, 24})
    for (int core = 0; core < 4; ++core)
      for (int method = 0; method < 4; ++method)
        for (int mode : kModes) {
          const bool diffusion = method < 2;
          const bool usable = (diffusion ? DotsPerPixel(mode) * width : width) % 8 == 0;
          testsupport::DebugCapture capture;
          EnginePtr en = Start(PlausibleImage(), core, method, mode, width, 1, 4);
          ASSERT_EQ(static_cast<bool>(en), usable) << "width " << width << " method " << method << " mode " << mode;
          if (!usable) {
            EXPECT_TRUE(capture.Contains("HalftoneStartPage: Swath width " + std::to_string(width) + " x ")) << capture.Text();
            continue;
          }
          ReferenceCore model(*en);
          const int planes = halftone::PlaneCount(core);
          // One spare byte behind the line: the cores must not touch it.
          std::vector<std::uint8_t> out(halftone::OutputBytes(*en) + 1, 0xA5), expect(out.size(), 0xA5);
          std::uint32_t seed = 7;
          const int windows[][3] = {{0, 0, width}, {1, 0, width}, {2, 3, width - 3}, {3, width - 2, 2}, {4, 1, width / 2}};
          for (const auto& w : windows) {
            const std::vector<std::uint8_t> in = RandomPlanes(seed++, planes, width);
            halftone::RunCore(*en, in.data(), out.data(), static_cast<std::uint16_t>(w[0]),
                              static_cast<std::uint16_t>(w[1]), static_cast<std::uint16_t>(w[2]));
            model.Line(in.data(), expect.data(), static_cast<std::uint16_t>(w[0]), w[1], w[2]);
            ASSERT_EQ(out, expect) << "width " << width << " core " << core << " method " << method << " mode "
                                   << mode << " line " << w[0];
            ASSERT_EQ(out.back(), 0xA5);
          }
        }
}

}  // namespace
