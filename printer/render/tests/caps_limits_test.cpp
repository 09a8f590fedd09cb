// Device capabilities from settings records an application may pass with
// any values: margins beyond the paper or the 32-bit range, resolutions the
// device lacks, sizes from a damaged settings store.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>

#include "platform/testsupport/debug_capture.h"
#include "printer/render/core/device_caps.h"
#include "printer/render/core/job_merge.h"

namespace {

using rasterdrv::ComputeCaps;
using rasterdrv::DeviceCaps;
using testsupport::DebugCapture;

QUINCEDEVMODE A4(int orientation) {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  dm.dmPublic.dmPaperSize = 9;
  dm.dmPublic.dmPaperWidth = 2100;
  dm.dmPublic.dmPaperLength = 2970;
  dm.dmPublic.dmOrientation = static_cast<std::int16_t>(orientation);
  return dm;
}

TEST(CapsLimits, MarginsAreHeldToThePaper) {
  struct Case {
    const char* what;
    int orientation;
    std::int32_t left, top, right, bottom;
    std::uint32_t horzRes, vertRes;
    std::int32_t offX, offY;
    std::uint32_t horzSize, vertSize;
  };
  constexpr std::int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  // A4 at 600 dpi: 4960 x 7015 dots.
  //  what                         orient left  top   right bottom  horzRes vertRes offX  offY  mm
  const Case cases[] = {
      {"all at the 32-bit maximum", 1, kMax, kMax, kMax, kMax, 0, 0, 4960, 7015, 0, 0},
      {"all at the 32-bit minimum", 1, kMin, kMin, kMin, kMin, 4960, 7015, 0, 0, 210, 297},
      {"two that overlap", 1, 1000, 0, 2000, 0, 0, 7015, 2362, 0, 0, 297},
      {"sums past 32 bits", 1, 0x40000000, 0x40000000, 0x40000000, 0x40000000, 0, 0, 4960, 7015, 0, 0},
      {"landscape, top beyond", 2, 0, kMax, 0, 0, 0, 4960, 7015, 0, 0, 210},
      {"ordinary ones unchanged", 1, 30, 31, 32, 33, 4814, 6864, 70, 73, 203, 290},
  };
  for (const Case& c : cases) {
    QUINCEDEVMODE dm = A4(c.orientation);
    dm.dmPrivate.dmMarginLeft = c.left;
    dm.dmPrivate.dmMarginTop = c.top;
    dm.dmPrivate.dmMarginRight = c.right;
    dm.dmPrivate.dmMarginBottom = c.bottom;
    const DeviceCaps caps = ComputeCaps(&dm, rasterdrv::ResolveResolution(&dm));
    EXPECT_EQ(caps.horzRes, c.horzRes) << c.what;
    EXPECT_EQ(caps.vertRes, c.vertRes) << c.what;
    EXPECT_EQ(caps.offsetX, c.offX) << c.what;
    EXPECT_EQ(caps.offsetY, c.offY) << c.what;
    EXPECT_EQ(caps.horzSize, c.horzSize) << c.what;
    EXPECT_EQ(caps.vertSize, c.vertSize) << c.what;
    // The printable area always lies on the physical page.
    EXPECT_LE(static_cast<std::int64_t>(caps.offsetX) + caps.horzRes, caps.physWidth) << c.what;
    EXPECT_LE(static_cast<std::int64_t>(caps.offsetY) + caps.vertRes, caps.physHeight) << c.what;
  }
}

// A store whose default quality is outside -4..-1 leaves the resolution to
// the record; one the device lacks falls back to 600 dpi.
TEST(CapsLimits, ResolutionsTheDeviceLacksFallBackTo600) {
  struct Case {
    std::int16_t quality, yres;
    std::uint32_t expected;
    bool line;
  };
  //  quality dmYResolution resolution  debug line
  const Case cases[] = {{0, -1, 600, true},   {0, 0, 600, true},    {5, 1200, 600, true},
                        {0, 300, 300, false}, {7, 600, 600, false}, {-1, -1, 300, false}};
  for (const Case& c : cases) {
    QUINCEDEVMODE dm = A4(1);
    dm.dmPublic.dmPrintQuality = c.quality;
    dm.dmPublic.dmYResolution = c.yres;
    DebugCapture capture;
    const auto start = std::chrono::steady_clock::now();
    const std::uint32_t res = rasterdrv::ResolveResolution(&dm);
    const DeviceCaps caps = ComputeCaps(&dm, res);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(res, c.expected) << c.quality << " " << c.yres;
    EXPECT_EQ(dm.dmPublic.dmYResolution, static_cast<std::int16_t>(c.expected)) << c.yres;
    EXPECT_EQ(caps.dpi, c.expected) << c.yres;
    EXPECT_EQ(caps.aspectXY, c.expected == 600 ? 849u : 425u) << c.yres;
    const std::string line = "ResolveResolution: dmYResolution out of range, " + std::to_string(c.yres) + "\n";
    EXPECT_EQ(capture.Has(line), c.line) << capture.Text();
    // Seconds would mean a loop over the resolution, not arithmetic.
    EXPECT_LT(took, std::chrono::milliseconds(1000)) << c.yres;
  }
}

TEST(CapsLimits, AspectIsTheCeilingOfTheDiagonalAtAnyResolution) {
  for (std::uint32_t r : {0u, 1u, 2u, 299u, 300u, 599u, 600u, 620u, 46341u, 65535u}) {
    const double exact = std::sqrt(2.0) * r;
    const std::uint32_t a = rasterdrv::AspectXY(r);
    EXPECT_GE(a, exact) << r;
    EXPECT_LT(a, exact + 1.0) << r;
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(rasterdrv::AspectXY(0xFFFFFFFFu), rasterdrv::AspectXY(65535));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

// Form sizes of a damaged store: converted without overflow.
TEST(CapsLimits, FormSizesConvertIn64Bits) {
  EXPECT_EQ(rasterdrv::FormToTenthMm(800000000, 3), static_cast<std::int32_t>(800000000LL * 254 / 300));
  EXPECT_EQ(rasterdrv::FormToTenthMm(INT32_MIN, 2), static_cast<std::int32_t>(INT32_MIN * 254LL / 100));
}

}  // namespace
