// Page geometry the driver reports to GDI.
#include <gtest/gtest.h>

#include "printer/render/core/device_caps.h"

namespace {

using rasterdrv::ComputeCaps;
using rasterdrv::DeviceCaps;

// The four margins, in tenths of a millimetre, all differ, so an offset taken from the wrong side
// would not match. Quality -2 selects 600 dpi and -1 selects 300.
QUINCEDEVMODE Record(std::int16_t paper, std::int16_t width, std::int16_t length, int orientation,
                     std::int16_t quality) {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  dm.dmPublic.dmPaperSize = paper;
  dm.dmPublic.dmPaperWidth = width;
  dm.dmPublic.dmPaperLength = length;
  dm.dmPublic.dmOrientation = static_cast<std::int16_t>(orientation);
  dm.dmPublic.dmPrintQuality = quality;
  dm.dmPrivate.dmMarginLeft = 30;
  dm.dmPrivate.dmMarginTop = 31;
  dm.dmPrivate.dmMarginRight = 32;
  dm.dmPrivate.dmMarginBottom = 33;
  return dm;
}

// ResolveResolution finishes before ComputeCaps starts, because its result is an argument. The
// record goes by pointer and can be changed on the way: the custom paper test below reads the
// corrected paper back from dm.
DeviceCaps Caps(QUINCEDEVMODE* dm) { return ComputeCaps(dm, rasterdrv::ResolveResolution(dm)); }

// The margins come off the paper before the conversion to dots: (2100 - 30 - 32) * 600 / 254 =
// 4814. Converting each margin by itself would give 4960 - 70 - 75 = 4815. Landscape exchanges the
// axes, so the top margin becomes the X offset: 31 * 600 / 254 = 73.
TEST(DeviceCaps, A4PortraitAndLandscapeAt600) {
  struct Case {
    int orientation;
    std::uint32_t horzRes, vertRes;
    std::int32_t physW, physH, offX, offY;
    std::uint32_t horzSize, vertSize;
  };
  //  orientation  res            phys          offset     size (mm)
  const Case cases[] = {
      {1, 4814, 6864, 4960, 7015, 70, 73, 203, 290},
      {2, 6864, 4814, 7015, 4960, 73, 70, 290, 203},
  };
  for (const Case& c : cases) {
    QUINCEDEVMODE dm = Record(9, 2100, 2970, c.orientation, -2);
    DeviceCaps caps = Caps(&dm);
    EXPECT_EQ(caps.horzRes, c.horzRes) << c.orientation;
    EXPECT_EQ(caps.vertRes, c.vertRes) << c.orientation;
    EXPECT_EQ(caps.physWidth, c.physW) << c.orientation;
    EXPECT_EQ(caps.physHeight, c.physH) << c.orientation;
    EXPECT_EQ(caps.offsetX, c.offX) << c.orientation;
    EXPECT_EQ(caps.offsetY, c.offY) << c.orientation;
    EXPECT_EQ(caps.horzSize, c.horzSize) << c.orientation;
    EXPECT_EQ(caps.vertSize, c.vertSize) << c.orientation;
    EXPECT_EQ(caps.dpi, 600u);
    EXPECT_EQ(caps.aspectXY, 849u);
    EXPECT_EQ(caps.denStyleStep, 24u);
    EXPECT_EQ(caps.pageWidth, c.physW);
    EXPECT_EQ(caps.pageHeight, c.physH);
  }
}

// The record still carries margins of 30 to 33, yet the whole sheet counts as printable at the
// enlarged resolution: 1050 * 620 / 254 = 2562 and 1480 * 620 / 254 = 3612.
TEST(DeviceCaps, BorderlessPaperReports620DpiWithoutOffsets) {
  QUINCEDEVMODE dm = Record(70, 1050, 1480, 1, -2);
  dm.dmPrivate.dmPrivateFields |= devmode::kBitBorderless;
  dm.dmPrivate.dmBorderless = 1;
  DeviceCaps caps = Caps(&dm);
  EXPECT_EQ(caps.dpi, 620u);
  EXPECT_EQ(caps.offsetX, 0);
  EXPECT_EQ(caps.offsetY, 0);
  EXPECT_EQ(caps.horzRes, 2562u);
  EXPECT_EQ(caps.vertRes, 3612u);
  EXPECT_EQ(caps.aspectXY, 877u);
  EXPECT_EQ(caps.denStyleStep, 24u);  // the device's resolution, not enlarged
}

// Rounded up, not to the nearest: the diagonal for 300 is 424.26 and gives 425.
TEST(DeviceCaps, AspectXYIsTheCeilingOfTheDiagonal) {
  EXPECT_EQ(rasterdrv::AspectXY(600), 849u);
  EXPECT_EQ(rasterdrv::AspectXY(300), 425u);
  EXPECT_EQ(rasterdrv::AspectXY(620), 877u);
  EXPECT_EQ(rasterdrv::AspectXY(310), 439u);
}

// The width 2500 is held to 2159 while the length 1500 stays, and paper number 9 gives way to 256,
// custom. Both changes are written into the caller's record.
TEST(DeviceCaps, PaperWiderThanLongBecomesCustomAndClamped) {
  QUINCEDEVMODE dm = Record(9, 2500, 1500, 1, -1);
  DeviceCaps caps = Caps(&dm);
  EXPECT_EQ(dm.dmPublic.dmPaperSize, 256);
  EXPECT_EQ(dm.dmPublic.dmPaperWidth, 2159);
  EXPECT_EQ(dm.dmPublic.dmPaperLength, 1500);
  // Computed as portrait (W 1500, H 2159) and exchanged at the end.
  EXPECT_EQ(caps.physWidth, 2159 * 300 / 254);
  EXPECT_EQ(caps.physHeight, 1500 * 300 / 254);
  EXPECT_EQ(caps.pageWidth, caps.physWidth);
}

// Each negative quality is paired with the opposite dmYResolution, so a value merely copied from
// the record would fail. With 5 and 0 the record's own resolution stands.
TEST(DeviceCaps, QualityDecidesResolution) {
  struct Case {
    std::int16_t quality, yres;
    std::uint32_t expected;
  };
  //  quality  dmYResolution  resolution
  const Case cases[] = {{-4, 300, 600}, {-3, 300, 600}, {-2, 300, 600}, {-1, 600, 300}, {5, 600, 600}, {0, 300, 300}};
  for (const Case& c : cases) {
    QUINCEDEVMODE dm = Record(9, 2100, 2970, 1, c.quality);
    dm.dmPublic.dmYResolution = c.yres;
    EXPECT_EQ(rasterdrv::ResolveResolution(&dm), c.expected) << c.quality;
  }
}

TEST(DeviceCaps, PageFittingSizesTheSurfaceFromTheOutputPaperWithinLimits) {
  QUINCEDEVMODE dm = Record(9, 2100, 2970, 1, -2);
  dm.dmPrivate.dmPrivateFields |= devmode::kBitPageFitting;
  dm.dmPrivate.dmOutPaperWidth = 1016;
  dm.dmPrivate.dmOutPaperLength = 1524;
  DeviceCaps caps = Caps(&dm);
  EXPECT_EQ(caps.physWidth, 4960);  // GDI's page stays the source paper
  // 1016 * 600 / 254 is exactly 2400 and 1524 * 600 / 254 exactly 3600, so rounding plays no part
  // here.
  EXPECT_EQ(caps.pageWidth, 1016 * 600 / 254);
  EXPECT_EQ(caps.pageHeight, 1524 * 600 / 254);
  // An output paper far beyond the limits is held to them.
  dm.dmPrivate.dmOutPaperWidth = 30000;
  dm.dmPrivate.dmOutPaperLength = 90000;
  caps = Caps(&dm);
  EXPECT_EQ(caps.pageWidth, 2159 * 600 / 254);
  EXPECT_EQ(caps.pageHeight, 3550 * 600 / 254);
}

// Landscape puts the longer side into the width; setting portrait and orienting the same record
// again brings the width back to 2100.
TEST(DeviceCaps, OrientPaperExchangesSidesToMatchOrientation) {
  QUINCEDEVMODE dm = Record(9, 2100, 2970, 2, -2);
  rasterdrv::OrientPaper(&dm);
  EXPECT_EQ(dm.dmPublic.dmPaperWidth, 2970);
  EXPECT_EQ(dm.dmPublic.dmPaperLength, 2100);
  dm.dmPublic.dmOrientation = 1;
  rasterdrv::OrientPaper(&dm);
  EXPECT_EQ(dm.dmPublic.dmPaperWidth, 2100);
}

}  // namespace
