// Colour settings files over memory files (layout, the checks a stream
// passes before any job changes, every job loaded alike), the two-decimal
// helpers, the path rule, the tabs by image type and Reset All's order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "scanner/panel/core/color_config.h"
#include "scanner/panel/tests/test_context.h"

namespace {

using panel::ImageConfigRecord;

// Checks the colour settings record from its bytes in a file to its effect on the jobs, with
// memory files in place of the disk. Sample gives a valid record; the Mca tests save it, read it
// back and apply it, or plant spoiled bytes that the reader must refuse. Reading only fills a
// record, and ApplyImageConfig is the separate step that changes jobs. The remaining tests cover
// the pure helpers for numbers, paths, tabs and reset steps.
const std::string kMca = std::string(panel_test::kData) + "\\look.mca";

// Starts from all zeros so that unused curve points and balance[1] have known bytes; the tests
// compare whole records byte by byte. Most fields hold distinct values, so a misplaced one shows
// up.
ImageConfigRecord Sample() {
  ImageConfigRecord r = {};
  r.threshold = 90;
  r.hue = 1.25;
  r.lightness = 0.4;
  r.saturation = 0.3;
  r.brightness = -20;
  r.contrast = 35;
  r.levelMode = 1;
  for (ToneLevelRecord& l : r.levels) l = {10, 240, 5, 250, 1.5f};
  r.curveMode = 2;
  for (ToneCurveRecord& c : r.curves) {
    c.pointCount = 3;
    c.points[0] = {0, 0};
    c.points[1] = {128, 160};
    c.points[2] = {255, 255};
  }
  r.balance[0] = {-100, 0, 100};
  r.balance[2] = {7, 8, 9};
  return r;
}

TEST(ImageConfig, LayoutFollowsTheFile) {
  const std::vector<std::uint8_t> b = panel::ImageConfigBytes(Sample());
  // The layout is packed: the 2-byte threshold is followed at once by the 8-byte hue at offset 2,
  // which is why the hue is copied out with memcpy.
  ASSERT_EQ(b.size(), 602u);
  double hue;
  std::memcpy(&hue, &b[2], 8);
  EXPECT_EQ(hue, 1.25);
  EXPECT_EQ(b[0] | b[1] << 8, 90);
  EXPECT_EQ(b[92] | b[93] << 8, 2);           // curve mode
  EXPECT_EQ(b[94] | b[95] << 8, 3);           // red curve's count
  // The red curve starts at 94 with a 2-byte count, then points of 8 bytes each. The second
  // point's x is therefore at 94 + 2 + 8 = 104.
  EXPECT_EQ(b[94 + 2 + 8] | b[94 + 3 + 8] << 8, 128);
  // Three points fill slots 0 to 2, so slot 3 begins at 94 + 2 + 24 = 120 and must still be zero.
  EXPECT_EQ(b[94 + 2 + 8 * 3], 0);            // slot 3 unused
  std::int16_t yellowBlueHighlight;
  std::memcpy(&yellowBlueHighlight, &b[600], 2);
  EXPECT_EQ(yellowBlueHighlight, 9);
}

// Adds two copies of job 0 to the defaults, so that loading into every job is tested on more than
// one.
struct Mca : ::testing::Test {
  panel_test::TestContext t;
  panel::ScanContext& ctx() { return *t.context; }
  void SetUp() override {
    ASSERT_TRUE(t.LoadDefaults());
    ASSERT_EQ(ctx().AppendJob(ctx().Job(0)), 1);
    ASSERT_EQ(ctx().AppendJob(ctx().Job(0)), 1);
  }
  // Writes the stream directly, not through WriteImageConfig, so that invalid bytes can reach the
  // reader.
  void Plant(const std::vector<std::uint8_t>& bytes) {
    panelgen::WriteStreams(t.fake.files, kMca, {{panel::kImageConfigStream, bytes}});
  }
};

TEST_F(Mca, SavedFileLoadsIntoEveryJob) {
  ImageConfigRecord r = Sample();
  ctx().Job(-1)->threshold = r.threshold;
  ASSERT_TRUE(panel::WriteImageConfig(t.fake.files, kMca, r));
  ASSERT_EQ(t.fake.files.files[kMca].size(), 1u);
  ImageConfigRecord back;
  std::string error;
  ASSERT_EQ(panel::ReadImageConfig(t.fake.files, kMca, &back, &error), panel::ConfigLoad::kLoaded) << error;
  panel::ApplyImageConfig(ctx(), back);
  for (int i = 0; i < ctx().GetJobCount(); ++i) {
    ImageConfigRecord got;
    ASSERT_TRUE(panel::ImageConfigFromJob(ctx(), i, &got));
    EXPECT_EQ(panel::ImageConfigBytes(got), panel::ImageConfigBytes(r)) << "job " << i;
  }
  // Saving again over the file keeps one stream.
  ASSERT_TRUE(panel::WriteImageConfig(t.fake.files, kMca, r));
  EXPECT_EQ(t.fake.files.files[kMca].size(), 1u);
}

// A refused stream leaves the jobs untouched and names the fault.
TEST_F(Mca, InvalidStreamsAreRefused) {
  // Each entry spoils one field of the valid sample, so the refusal can only come from that field.
  // Some sit right at a limit: an x of 0 after an x of 0 shows that equal values are refused too,
  // and inputLow 239 against 240 shows that a gap of 1 is too small.
  struct Case {
    const char* what;
    void (*spoil)(ImageConfigRecord&);
  } cases[] = {
      // name, change to a valid record
      {"16 curve points", [](ImageConfigRecord& r) { r.curves[3].pointCount = 16; }},
      {"1 curve point", [](ImageConfigRecord& r) { r.curves[0].pointCount = 1; }},
      {"x falling", [](ImageConfigRecord& r) { r.curves[1].points[1].x = 0; }},
      {"point beyond 255", [](ImageConfigRecord& r) { r.curves[1].points[1].y = 256; }},
      {"low above high", [](ImageConfigRecord& r) { r.levels[2].inputLow = 239; }},
      {"gamma 10", [](ImageConfigRecord& r) { r.levels[0].gamma = 10.0f; }},
      {"gamma infinite", [](ImageConfigRecord& r) { r.levels[0].gamma = std::numeric_limits<float>::infinity(); }},
      {"hue 2 pi", [](ImageConfigRecord& r) { r.hue = 6.2831854; }},
      {"NaN lightness", [](ImageConfigRecord& r) { r.lightness = std::numeric_limits<double>::quiet_NaN(); }},
      {"brightness 101", [](ImageConfigRecord& r) { r.brightness = 101; }},
      {"threshold 0", [](ImageConfigRecord& r) { r.threshold = 0; }},
      {"level mode 4", [](ImageConfigRecord& r) { r.levelMode = 4; }},
      {"balance -101", [](ImageConfigRecord& r) { r.balance[1].highlight = -101; }},
  };
  // Job 1 is recorded before any read and compared after all of them, which proves that neither
  // refused nor accepted reads change a job by themselves.
  const std::vector<std::uint8_t> before = panel::ImageConfigBytes([&] {
    ImageConfigRecord r;
    panel::ImageConfigFromJob(ctx(), 1, &r);
    return r;
  }());
  for (const Case& c : cases) {
    ImageConfigRecord r = Sample();
    c.spoil(r);
    std::vector<std::uint8_t> bytes(602);
    // Copies the record's memory as it stands, which works because the struct has the same packed
    // 602-byte layout as the file.
    std::memcpy(bytes.data(), &r, 602);
    Plant(bytes);
    ImageConfigRecord out;
    std::string error;
    EXPECT_EQ(panel::ReadImageConfig(t.fake.files, kMca, &out, &error), panel::ConfigLoad::kRefused) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::vector<std::uint8_t> good = panel::ImageConfigBytes(Sample());
  // One byte short, one byte too many and an empty stream: the size must match exactly.
  for (std::size_t size : {601u, 603u, 0u}) {
    std::vector<std::uint8_t> bytes = good;
    bytes.resize(size);
    Plant(bytes);
    ImageConfigRecord out;
    std::string error;
    EXPECT_EQ(panel::ReadImageConfig(t.fake.files, kMca, &out, &error), panel::ConfigLoad::kRefused) << size;
  }
  // Edge values of the ranges pass: gamma 0.10 and 9.99, 15 points, 2 apart.
  ImageConfigRecord edge = Sample();
  // The inputs 253 and 255 are exactly 2 apart, the smallest gap accepted, and the next pair may
  // run backwards from 255 to 0.
  edge.levels[0] = {253, 255, 255, 0, 9.99f};
  edge.levels[1].gamma = 0.1f;
  edge.curves[0].pointCount = 15;
  // x climbs in steps of 18 to 252 while y falls from 255 to 3, so only x has to rise along a
  // curve.
  for (int i = 0; i < 15; ++i) edge.curves[0].points[i] = {i * 18, 255 - i * 18};
  Plant(panel::ImageConfigBytes(edge));
  ImageConfigRecord out;
  std::string error;
  EXPECT_EQ(panel::ReadImageConfig(t.fake.files, kMca, &out, &error), panel::ConfigLoad::kLoaded) << error;

  ImageConfigRecord now;
  panel::ImageConfigFromJob(ctx(), 1, &now);
  EXPECT_EQ(panel::ImageConfigBytes(now), before);
  // A path with no file is reported apart from a file whose content is refused.
  EXPECT_EQ(panel::ReadImageConfig(t.fake.files, kMca + "x", &out, &error), panel::ConfigLoad::kNotOpened);
}

TEST(ImageConfig, HundredthsAndPath) {
  EXPECT_EQ(panel::FormatHundredths(75), "0.75");
  EXPECT_EQ(panel::FormatHundredths(150), "1.50");
  EXPECT_EQ(panel::FormatHundredths(999), "9.99");
  // Further decimals are cut, not rounded, so 2.345 gives 234. A character that is no digit counts
  // as a zero in its place: "1.x5" gives 105.
  struct {
    const char* text;
    int value;
  } parsed[] = {
      // text, hundredths
      {"1.5", 150}, {"0.75", 75}, {"2.345", 234}, {"3", 300}, {"9.99", 999}, {"1.", 100}, {"1.x5", 105}, {"", 0},
  };
  for (const auto& p : parsed) EXPECT_EQ(panel::ParseHundredths(p.text), p.value) << p.text;
  // The extension is looked for in lower case and anywhere in the path. "x.MCA" therefore gets a
  // second one, while "look.mcaz" and a folder named "a.mca" count as having it already.
  struct {
    const char* chosen;
    const char* path;
  } paths[] = {
      // chosen, saved as
      {"x.MCA", "x.MCA.mca"},
      {"C:\\look", "C:\\look.mca"},
      {"C:\\look.mcaz", "C:\\look.mcaz"},
      {"C:\\a.mca\\look", "C:\\a.mca\\look"},
  };
  for (const auto& p : paths) EXPECT_EQ(panel::ImageConfigPath(p.chosen), p.path) << p.chosen;
}

// Each bit of the mask is a page, and tabs number the set bits from the lowest. Mask 13 is binary
// 1101, pages 0, 2 and 3, so tab 1 shows page 2 and tab 3 does not exist, giving -1.
TEST(ImageConfig, TabsAndResetAll) {
  EXPECT_EQ(panel::TonePageMask(1), 31);
  EXPECT_EQ(panel::TonePageMask(2), 13);
  EXPECT_EQ(panel::TonePageMask(4), 32);
  EXPECT_EQ(panel::TonePageMask(3), 0);
  // Gray: tabs 0, 1, 2 are BC, Curve, Level; black and white: Threshold only.
  EXPECT_EQ(panel::TabPage(13, 1), panel::kPageCurve);
  EXPECT_EQ(panel::TabPage(13, 2), panel::kPageLevel);
  EXPECT_EQ(panel::TabPage(13, 3), -1);
  EXPECT_EQ(panel::TabPage(32, 0), panel::kPageThreshold);
  EXPECT_EQ(panel::TabCount(31), 5);
  // Only the last reset step may carry the notice, so one Reset All notifies once. Each step's
  // page must also be among the pages that the image type shows.
  for (int type : {1, 2, 4}) {
    const auto steps = panel::ResetAllSteps(type);
    int notices = 0;
    for (const auto& s : steps) notices += s.notice;
    EXPECT_EQ(notices, 1) << type;
    EXPECT_TRUE(steps.back().notice) << type;
    for (const auto& s : steps) EXPECT_TRUE(panel::TonePageMask(type) >> s.page & 1) << type;
  }
}

}  // namespace
