// inkcolor.dll as colorpipe and driverui load it: exports by name, their
// calling convention, a job through the four conversion exports and the
// vtAdj* functions on a Windows BITMAP.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "printer/inkcolor/inkcolor_api.h"
#include "printer/inkcolor/core/inkcolor_core.h"
#include "shared/win/proc_lookup.h"
#include "tools/lutgen/lutgen.h"

namespace {

// Loads inkcolor.dll afresh for each test, looks up its eight exports by name and compares what
// they do with the same core code linked straight into the test binary. The fixture's SetUp fills
// typed function pointers that the tests call, and TearDown unloads the module, so whatever the
// DLL created has to be handed back inside the test body. The job test carries one row through
// table lookup, start, convert and end. The bitmap test runs the adjustments in place on a small
// pixel buffer and repeats them through the core on a second copy.
class InkcolorDll : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("inkcolor.dll");
    ASSERT_NE(module_, nullptr) << "LoadLibrary error " << GetLastError();
    getColorTable_ = Find<PFN_GetColorTable>("GetColorTable");
    startPage_ = Find<PFN_ColorStartPage>("ColorStartPage");
    convert_ = Find<PFN_ColorConvert>("ColorConvert");
    endPage_ = Find<PFN_ColorEndPage>("ColorEndPage");
    brightness_ = Find<PFN_vtAdjBrightness>("vtAdjBrightness");
    contrast_ = Find<PFN_vtAdjContrast>("vtAdjContrast");
    saturation_ = Find<PFN_vtAdjSaturation>("vtAdjSaturation");
    tone_ = Find<PFN_vtAdjTone>("vtAdjTone");
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp has failed, and module_ is still null then.
    if (module_ != nullptr) FreeLibrary(module_);
  }
  template <class F>
  F Find(const char* name) {
    F fn = qwin::ProcAddress<F>(module_, name);
    // A non-fatal check, so one run reports every missing export instead of stopping at the first.
    EXPECT_NE(fn, nullptr) << name;
    return fn;
  }

  HMODULE module_ = nullptr;
  PFN_GetColorTable getColorTable_ = nullptr;
  PFN_ColorStartPage startPage_ = nullptr;
  PFN_ColorConvert convert_ = nullptr;
  PFN_ColorEndPage endPage_ = nullptr;
  PFN_vtAdjBrightness brightness_ = nullptr;
  PFN_vtAdjContrast contrast_ = nullptr;
  PFN_vtAdjSaturation saturation_ = nullptr;
  PFN_vtAdjTone tone_ = nullptr;
};

TEST_F(InkcolorDll, GetColorTableAnswersAsTheCore) {
  int offset = -1, size = -1;
  EXPECT_EQ(getColorTable_(&offset, &size, 2, 1, 1, 4, 2), 1);
  // 294780 is 15 * 19652, and 19652 is 4 * 17 * 17 * 17, a cube of 17 nodes per axis with four
  // bytes per node.
  EXPECT_EQ(offset, 294780);
  EXPECT_EQ(size, 19652);
  // With -1 as the third argument the call returns 0, yet offset and size are still filled in,
  // here with 4 * 19652 and 2 * 19652.
  EXPECT_EQ(getColorTable_(&offset, &size, -1, 2, 0, 3, 0), 0);
  EXPECT_EQ(offset, 78608);
  EXPECT_EQ(size, 39304);
  EXPECT_EQ(getColorTable_(nullptr, &size, 0, 2, 0, 3, 0), 0);
}

// colorpipe's sequence: three identical lookups, ColorStartPage with the
// scaled settings, one ColorConvert per row, ColorEndPage.
TEST_F(InkcolorDll, OneJobThroughTheExports) {
  const std::vector<std::uint8_t> image = lutgen::BuildImage(lutgen::Mode::kTest, lutgen::FileId::kBackup);
  const BYTE* tables[3];
  for (int i = 0; i < 3; ++i) {
    int offset = 0, size = 0;
    getColorTable_(&offset, &size, 0, 3, 0, 4, 1);
    // The pointers lead into image, which is declared first and so outlives the converter that
    // receives them.
    tables[i] = image.data() + offset;
  }
  const SHORT swath = 64;
  // The scaled settings come to 50, -25, 75 and -25; the last is -100 / 4. The core converter
  // below is created with these same results.
  inkcolor::ColorConverter* cv = startPage_(3, tables, 0, 0, 0, 2 * 25, -1 * 25, 3 * 25, -2 * 50 / 4, 1, swath);
  ASSERT_NE(cv, nullptr);

  std::vector<BYTE> row(4 * swath);
  for (int i = 0; i < swath; ++i) {
    row[4 * i] = static_cast<BYTE>(i * 4);
    row[4 * i + 1] = static_cast<BYTE>(255 - i * 3);
    // From i = 37 on the product exceeds 255 and the cast wraps it, 259 becoming 3, so this
    // channel jumps while the other two run evenly. The fourth byte of each pixel stays 0.
    row[4 * i + 2] = static_cast<BYTE>(i * 7);
  }
  // Both output buffers start as 0xEE, so a byte that only one of the two paths writes shows up in
  // the comparison.
  std::vector<BYTE> planes(6 * swath, 0xEE);
  EXPECT_EQ(convert_(cv, row.data(), 0, 0, 0, planes.data(), 0, swath), 1);
  // A null converter also returns 1. It gets the same planes buffer, so any change it made to the
  // finished row would break the comparison below.
  EXPECT_EQ(convert_(nullptr, row.data(), 0, 0, 0, planes.data(), 0, swath), 1);

  // The same row through the core linked into this test.
  const std::uint8_t* coreTables[3] = {tables[0], tables[1], tables[2]};
  inkcolor::ColorConverter* core = inkcolor::CreateConverter(3, coreTables, 50, -25, 75, -25, swath);
  std::vector<std::uint8_t> expected(6 * swath, 0xEE);
  inkcolor::ConvertRow(core, row.data(), expected.data(), 0, swath);
  inkcolor::DestroyConverter(core);
  EXPECT_EQ(planes, expected);

  // Has to come before TearDown unloads the module whose code releases the converter.
  endPage_(cv);
  endPage_(nullptr);
}

TEST_F(InkcolorDll, AdjustmentsOnABitmap) {
  // 2 x 2 pixels, rows of 8 bytes as a 24-bit DIB section has them.
  BYTE bits[16] = {100, 100, 200, 0, 0, 0, 0xEE, 0xEE, 255, 255, 255, 10, 20, 30, 0xEE, 0xEE};
  BITMAP bm = {};
  bm.bmWidth = 2;
  bm.bmHeight = 2;
  // Two 24-bit pixels take 6 bytes and the row is padded to 8, so bytes 6, 7, 14 and 15 belong to
  // no pixel.
  bm.bmWidthBytes = 8;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = 24;
  bm.bmBits = bits;

  saturation_(100, &bm, 1);  // BGR: (R, G, B) = (200, 100, 100)
  // Checked at once, because the next three calls overwrite the same bytes.
  EXPECT_EQ(bits[0], 45);
  EXPECT_EQ(bits[1], 45);
  EXPECT_EQ(bits[2], 255);
  tone_(-50, &bm, 1);
  brightness_(150, &bm);  // acts as -100
  contrast_(-100, &bm);

  BYTE core[16] = {100, 100, 200, 0, 0, 0, 0xEE, 0xEE, 255, 255, 255, 10, 20, 30, 0xEE, 0xEE};
  const inkcolor::BitmapView view{2, 2, 8, core};
  // Same order as through the DLL: each adjustment works on the bytes the previous one left, so a
  // different order could give different results.
  inkcolor::AdjustBitmapSaturation(100, view, 1);
  inkcolor::AdjustBitmapTone(-50, view, 1);
  inkcolor::AdjustBitmapBrightness(-100, view);
  inkcolor::AdjustBitmapContrast(-100, view);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bits[i], core[i]) << "byte " << i;
  // The padding must come through all four adjustments unchanged; a loop that ignored the row
  // stride would alter it.
  EXPECT_EQ(bits[6], 0xEE);
  EXPECT_EQ(bits[15], 0xEE);

  // A null descriptor is ignored.
  brightness_(10, nullptr);
  contrast_(10, nullptr);
  saturation_(10, nullptr, 1);
  tone_(10, nullptr, 1);
}

}  // namespace
