// Halftone.dll as colorpipe uses it: loaded by name, the three exports looked
// up by name, and the same lines as the core linked into this test.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/testsupport/debug_capture.h"
#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/halftone_api.h"
#include "printer/halftone/tests/test_support.h"
#include "shared/win/proc_lookup.h"

namespace {

// Each test gets its own load of the library, and the three pointers are valid only while module_
// stays loaded. An engine made by start_ therefore has to go back through end_ before TearDown
// frees the module.
class HalftoneDll : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW(L"Halftone.dll");
    // A fatal failure here skips the test body, but TearDown still runs. That is why TearDown
    // checks module_ before freeing it.
    ASSERT_NE(module_, nullptr) << GetLastError();
    start_ = qwin::ProcAddress<PFN_HalftoneStartPage>(module_, "HalftoneStartPage");
    convert_ = qwin::ProcAddress<PFN_HalftoneConvert>(module_, "HalftoneConvert");
    end_ = qwin::ProcAddress<PFN_HalftoneEndPage>(module_, "HalftoneEndPage");
    ASSERT_TRUE(start_ && convert_ && end_);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
  PFN_HalftoneStartPage start_ = nullptr;
  PFN_HalftoneConvert convert_ = nullptr;
  PFN_HalftoneEndPage end_ = nullptr;
};

TEST_F(HalftoneDll, ConvertsLikeTheCore) {
  const std::vector<std::uint8_t>& table = halftone_test::PlausibleImage();
  const int width = 2608;  // colorpipe's swath at 300 dpi
  struct Case {
    int core, method, mode, quality;
  };
  // core, method, mode, quality code: what colorpipe passes for some jobs
  const Case cases[] = {{0, 1, 0, 0}, {2, 0, 9, 3}, {3, 0, 8, 8}, {1, 0, 4, 6}, {2, 2, 0, 2}};
  for (const Case& c : cases) {
    halftone::HalftoneEngine* dll = start_(c.core, c.method, static_cast<std::uint16_t>(width), 0, c.mode, table.data(), 1,
                                           static_cast<std::uint8_t>(c.quality), 0);
    ASSERT_NE(dll, nullptr);
    halftone_test::EnginePtr core = halftone_test::Start(table, c.core, c.method, c.mode, width, 1, c.quality);
    std::vector<std::uint8_t> got(halftone::OutputBytes(*core)), want(got.size());
    // Both engines see the same rows in the same order, because each carries state from one call
    // to the next. A call made on only one of them would put the later lines out of step.
    for (int row = 0; row < 12; ++row) {
      const std::vector<std::uint8_t> planes =
          halftone_test::RandomPlanes(static_cast<std::uint32_t>(row), halftone::PlaneCount(c.core), width);
      for (int sub = 0; sub < core->linesPerRow; ++sub) {
        // Only 2480 of the 2608 pixels are converted, while both buffers cover the whole swath and
        // start zeroed. Comparing them whole also catches the library writing where the core does
        // not.
        EXPECT_EQ(convert_(dll, planes.data(), got.data(), static_cast<std::uint16_t>(row), 0, 2480), 1);
        halftone::Convert(core.get(), planes.data(), want.data(), static_cast<std::uint16_t>(row), 0, 2480);
        ASSERT_EQ(got, want) << "core " << c.core << " mode " << c.mode << " row " << row;
      }
    }
    end_(dll);
  }
}

TEST_F(HalftoneDll, RefusesAnUnsupportedModeWithADebugLine) {
  testsupport::DebugCapture capture;
  // Width 5200 is a multiple of 8, and the media, quality and set are in range, so mode 7 is the
  // one reason to refuse.
  EXPECT_EQ(start_(2, 0, 5200, 0, 7, halftone_test::PlausibleImage().data(), 0, 2, 0), nullptr);
  EXPECT_TRUE(capture.Has("HalftoneStartPage: Unsupported mode 7\n")) << capture.Text();
  end_(nullptr);
}

}  // namespace
