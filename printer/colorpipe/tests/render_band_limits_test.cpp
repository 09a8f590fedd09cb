// The driver's band rectangles are not held to the page limits the
// language monitor's side checks first: a rectangle whose row length times
// rows is past 64 bits is still refused as a size error, not computed.
#include <gtest/gtest.h>

#include <climits>

#include "platform/testsupport/debug_capture.h"
#include "printer/colorpipe/core/colorpipe_core.h"
#include "printer/colorpipe/tests/colorpipe_test_util.h"

namespace {

using namespace cptest;

TEST(ColorpipeRenderLimits, AbsurdRectangleIsASizeError) {
  // rectangle      (row bytes x rows)
  const ChrBandRect cases[] = {
      {0, -INT32_MAX, INT32_MAX, INT32_MAX},  // about 6.4e9 x 4.3e9
      {0, 0, INT32_MAX, INT32_MAX},
      {0, INT32_MIN, 1, INT32_MAX},
  };
  for (const ChrBandRect& rect : cases) {
    FakeSpooler spooler;
    QUINCEDEVMODE dm = DefaultSettings();
    CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, reinterpret_cast<void*>(0x1000));
    ASSERT_NE(chr, nullptr);
    ASSERT_EQ(colorpipe::ChrStartPage(spooler, chr), 1);
    std::uint8_t bits[16] = {};
    testsupport::DebugCapture capture;
    EXPECT_EQ(colorpipe::ChrWritePrinter(spooler, chr, &rect, bits, sizeof bits), 0);
    EXPECT_TRUE(capture.Has("CHR_WritePrinter: Bitmap size error, expected len 4294967295, actual len 16\n"))
        << rect.top << " " << rect.right << " " << rect.bottom << "\n" << capture.Text();
    EXPECT_NE(chr->dwFlags & chr::CHR_DEVICE_ABORT, 0u);
    EXPECT_EQ(colorpipe::ChrEndDoc(spooler, chr), 1);
  }
}

}  // namespace
