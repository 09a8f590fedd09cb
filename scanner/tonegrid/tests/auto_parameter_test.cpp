// GetAutoParameter: refusals, brightness and contrast, threshold and levels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scanner/tonegrid/core/auto_parameter.h"
#include "scanner/tonegrid/core/color_makers.h"
#include "scanner/tonegrid/core/read_out.h"
#include "scanner/tonegrid/tests/test_support.h"

namespace {

using namespace tonegrid;
using tgtest::TestImage;

// Each test gets its own fixture object, with a new 8-bit table set and a default settings record,
// so what one test writes into s or the tables never reaches another. Run hands both to the call,
// and ExpectMapKept then compares the parts that have to survive it.
class GetAutoParameterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A map histogram the call must leave as it found it.
    for (int c = 0; c < 4; ++c) set->mapHistogram[c][c * 10] = 1234;
    // The copy has to come after the loop has planted the counts, or ExpectMapKept would compare
    // against the histogram without them and fail.
    std::memcpy(savedMap, set->mapHistogram, sizeof savedMap);
    // Marker values that ExpectMapKept reads back: a call that changes these fields for its own
    // measuring has to restore them before it returns.
    s.deviceTables = 3;
    s.invert = 1;
    s.bottomUp = 0;  // the test images are top-down R, G, B
  }
  // The buffer behind result must fit the mode: the tests pass 256 counts for modes 1 and 2 and
  // 1024 for mode 0, or null when they need only the record.
  std::int32_t Run(const TestImage& im, std::int32_t mode, std::uint32_t* result = nullptr) {
    return GetAutoParameter(*set, &s, mode, im.bytes.data(), im.bytesPerLine, im.width, im.height, nullptr, result);
  }
  // The unary plus hands gtest a promoted copy, so its reference parameters never bind to the
  // record's own field.
  void ExpectMapKept() const {
    EXPECT_EQ(std::memcmp(savedMap, set->mapHistogram, sizeof savedMap), 0);
    EXPECT_EQ(+s.deviceTables, 3u);
    EXPECT_EQ(+s.invert, 1u);
  }

  tgtest::SetPtr set = tgtest::NewSet(8);
  ToneSettings s = DefaultToneSettings();
  std::uint32_t savedMap[4][256];
};

// Each row spoils one argument and keeps the others valid. Ten pixels take 30 bytes, and rows are
// padded to a multiple of 4, so 32 is the accepted stride and 30 is refused.
TEST_F(GetAutoParameterTest, RefusalsChangeNothing) {
  const TestImage im(10, 4, [](int, int, std::uint8_t* p) { p[0] = p[1] = p[2] = 128; });
  s.brightness = 7;
  const ToneSettings before = s;
  // what; bytes per line; width; height; image; channel mode; mode
  const struct {
    const char* what;
    std::int32_t bytesPerLine, width, height;
    bool image;
    std::uint16_t channelMode;
    std::int32_t mode;
  } cases[] = {
      {"rows of 3 x width", 30, 10, 4, true, 2, 1},
      {"one channel", 32, 10, 4, true, 1, 1},
      {"no width", 32, 0, 4, true, 2, 1},
      {"no height", 32, 10, 0, true, 2, 1},
      {"no image", 32, 10, 4, false, 2, 1},
      {"mode 3", 32, 10, 4, true, 2, 3},
  };
  for (const auto& c : cases) {
    s.channelMode = c.channelMode;
    // Cleared for each case. The image is gray 128 throughout, so counts written before a refusal
    // would show at entry 128.
    std::uint32_t result[256] = {};
    EXPECT_EQ(GetAutoParameter(*set, &s, c.mode, c.image ? im.bytes.data() : nullptr, c.bytesPerLine, c.width,
                               c.height, nullptr, result),
              0)
        << c.what;
    // The test changed this field itself, so it goes back to 2 before the byte comparison;
    // otherwise the one-channel row would fail through the test's own doing.
    s.channelMode = 2;
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0) << c.what;
    EXPECT_EQ(result[128], 0u) << c.what;
  }
  EXPECT_EQ(GetAutoParameter(*set, nullptr, 1, im.bytes.data(), 32, 10, 4, nullptr, nullptr), 0);
  ExpectMapKept();
}

// Mode 1 adds the three channels into one histogram: 60 pixels give 180 counts at 128. The old 50
// and -30 are replaced and do not shift the measurement, as the counts still sit at 128. With both
// clip points at 128, brightness is 128 - 128 = 0 and contrast (1 - 0 / 255) x 100 = 100.
TEST_F(GetAutoParameterTest, BrightnessAndContrastOfAUniformImage) {
  const TestImage im(10, 6, [](int, int, std::uint8_t* p) { p[0] = p[1] = p[2] = 128; });
  s.brightness = 50;
  s.contrast = -30;
  std::uint32_t result[256] = {};
  ASSERT_EQ(Run(im, 1, result), 1);
  EXPECT_EQ(+s.brightness, 0.0);
  EXPECT_EQ(+s.contrast, 100.0);
  EXPECT_EQ(result[128], 3u * 60);
  ExpectMapKept();
}

// The columns hold 40, 44, ..., 100. Each level covers 16 of the 256 pixels, or 6.25%, which is
// enough for the clipping to leave the outermost levels in place.
TEST_F(GetAutoParameterTest, BrightnessAndContrastOfADarkNarrowImage) {
  const TestImage im(16, 16, [](int x, int, std::uint8_t* p) { p[0] = p[1] = p[2] = static_cast<std::uint8_t>(40 + 4 * x); });
  ASSERT_EQ(Run(im, 1), 1);
  // Clip points 40 and 100: brightness 128 - 70, contrast (1 - 60 / 255) x 100.
  EXPECT_EQ(+s.brightness, 58.0);
  EXPECT_NEAR(+s.contrast, (1 - 60 / 255.0) * 100, 1e-9);
}

// Mode 2 counts each pixel once, so the 10 x 10 bright half gives 100 at entry 200, not 300. The
// threshold lands midway: (40 + 200) / 2 = 120.
TEST_F(GetAutoParameterTest, ThresholdBetweenTwoLevels) {
  const TestImage im(20, 10, [](int x, int, std::uint8_t* p) { p[0] = p[1] = p[2] = x < 10 ? 40 : 200; });
  s.threshold = 7;
  std::uint32_t result[256] = {};
  ASSERT_EQ(Run(im, 2, result), 1);
  EXPECT_EQ(+s.threshold, 120);
  EXPECT_EQ(result[200], 100u);
  ExpectMapKept();
  // The record's brightness stays and is measured with.
  s.brightness = 12;
  ASSERT_EQ(Run(im, 2), 1);
  EXPECT_GT(+s.threshold, 120);
  EXPECT_EQ(+s.brightness, 12.0);
  // Reset first, or the black image would be measured with its level lifted by 12. With a single
  // level there is no gap to split, and the threshold is 0.
  s.brightness = 0;
  const TestImage black(8, 8, [](int, int, std::uint8_t* p) { p[0] = p[1] = p[2] = 0; });
  ASSERT_EQ(Run(black, 2), 1);
  EXPECT_EQ(+s.threshold, 0);
}

TEST_F(GetAutoParameterTest, LevelsFromTheMeasuredRangeAndTheUsersChain) {
  // Channels spanning 50..200 (R), 30..180 (G) and 70..220 (B); the user's
  // contrast keeps only the middle of the chain moving.
  const TestImage im(16, 16, [](int x, int y, std::uint8_t* p) {
    // The 16 * y term vanishes modulo 16, so v depends on the column alone: 0, 10, ..., 150, each
    // in 16 pixels.
    const int v = 10 * ((x + 16 * y) % 16);
    p[0] = static_cast<std::uint8_t>(50 + v);
    p[1] = static_cast<std::uint8_t>(30 + v);
    p[2] = static_cast<std::uint8_t>(70 + v);
  });
  s.contrast = 50;
  s.levels[1].gamma = 1.5f;
  // Master levels away from neutral, so that the later checks for 0 and 1.0 show the call
  // resetting them, while the G gamma of 1.5 has to survive.
  s.levels[3] = {5, 250, 0, 255, 2.0f};
  const ToneSettings before = s;
  std::uint32_t result[1024] = {};
  ASSERT_EQ(Run(im, 0, result), 1);

  // A second set, so that building the expected table leaves the fixture's own tables alone.
  auto reference = tgtest::NewSet(8);
  MakeBrightContrastTable(*reference, 0, 50);
  const std::uint16_t* bc = reference->Table(kBrightContrast);
  // The walks find the last entry of the flat start and the first entry of the flat end. At
  // contrast 50, entry 63 is 0 and entry 64 is 1, so first stops at 63. Neither loop has a bound,
  // so the table must change value somewhere.
  int first = 0, last = 255;
  while (bc[first] == bc[first + 1]) ++first;
  while (bc[last] == bc[last - 1]) --last;
  const int low[3] = {50, 30, 70};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(+s.levels[c].inputLow, low[c]) << c;
    EXPECT_EQ(+s.levels[c].inputHigh, low[c] + 150) << c;
    EXPECT_EQ(+s.levels[c].outputLow, first) << c;
    EXPECT_EQ(+s.levels[c].outputHigh, last) << c;
    EXPECT_EQ(+s.levels[c].gamma, +before.levels[c].gamma) << c;
  }
  EXPECT_EQ(+s.levels[3].inputLow, 0);
  EXPECT_EQ(+s.levels[3].gamma, 1.0f);
  // Everything else is the caller's record.
  EXPECT_EQ(std::memcmp(&s.contrast, &before.contrast, 8), 0);
  EXPECT_EQ(std::memcmp(s.curves, before.curves, sizeof s.curves), 0);
  // R, G, B and luminance histograms of the image under neutral tables.
  EXPECT_EQ(result[50], 16u);
  EXPECT_EQ(result[256 + 30], 16u);
  EXPECT_EQ(result[512 + 70], 16u);
  // The fourth block is the sum of the three channel histograms, not a weighted luminance. Level
  // 70 occurs as R in column 2, G in column 4 and B in column 0, 16 pixels each, hence 48.
  EXPECT_EQ(result[768 + 70], 48u);
  ExpectMapKept();
}

}  // namespace
