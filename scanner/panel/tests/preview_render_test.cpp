// The ToneSettings fill, the job tables and RenderPreview: turns and mirrors
// against plain loops, the job look (identical when only the shown pixels
// are converted), the film look, threshold, automatic brightness/contrast.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/preview_render.h"
#include "scanner/panel/core/tone_tables.h"
#include "scanner/panel/tests/core_libraries.h"
#include "tools/satgen/satgen.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Draws previews with known pixels through the renderer and compares the result with values worked
// out in the tests themselves. The fixture holds a context with default settings; a test binds the
// core libraries, sets a preview and a job, and then draws through a helper that returns rows top
// first. Preview and output are both stored bottom row first, so the helpers flip rows in one
// place. Tests that count library calls read a state shared by the whole program and reset it
// before they start.
void Pattern(std::int32_t x, std::int32_t y, std::uint8_t* p) {
  // Each channel mixes x and y in its own way, so a pixel taken from a wrong place or with swapped
  // channels rarely passes: (10, 3) gives 73, 16, 9.
  p[0] = static_cast<std::uint8_t>(x * 7 + y);
  p[1] = static_cast<std::uint8_t>(y * 5 + (x >> 3));
  p[2] = static_cast<std::uint8_t>(x ^ y);
}

struct Render : ::testing::Test {
  panel_test::TestContext t;
  panel::ScanContext& ctx() { return *t.context; }
  void SetUp() override { ASSERT_TRUE(t.LoadDefaults()); }
  // Reads the whole record first and writes it back with its flag, so only the turns, the mirror
  // and the source change.
  void Common(int turns, int mirror, int source = panel::kSourceReflective) {
    panel::CommonInfoRecord common;
    std::uint8_t flag;
    ctx().GetCommonInfo(&common, &flag);
    common.quarterTurns = static_cast<std::uint16_t>(turns);
    common.mirror = static_cast<std::uint16_t>(mirror);
    common.sourceType = static_cast<std::uint16_t>(source);
    ctx().SetCommonInfo(common, flag);
  }
  // The options arrive as the option block with at least one byte after it; that byte is handed
  // back unchanged because the setter takes it separately.
  void Engine(std::uint32_t filmColour) {
    std::uint8_t bytes[panel::kEngineOptionsSent];
    ctx().GetEngineOptions(bytes);
    panel::EngineOptionBlock e;
    std::memcpy(&e, bytes, sizeof e);
    e.filmColorProcessing = filmColour;
    ctx().SetEngineOptions(e, bytes[sizeof e]);
  }
  // Renders `w` x `h` output pixels; the rows top first, 3 bytes a pixel.
  Bytes Draw(panel::RenderRequest r, std::int32_t w, std::int32_t h, int expect = 1) {
    const std::uint32_t rowBytes = panel::PreviewRowBytes(w);
    // The fill of 0xEE makes a pixel the renderer never wrote differ from the black it must draw
    // outside the picture.
    Bytes buffer(static_cast<std::size_t>(rowBytes) * h, 0xEE);
    r.width = w;
    r.height = h;
    r.buffer = buffer.data();
    r.bufferBytes = buffer.size();
    EXPECT_EQ(panel::PreviewRenderer(ctx()).RenderPreview(r), expect);
    Bytes out;
    for (std::int32_t y = 0; y < h; ++y) {
      // Output row 0 is the last one in the buffer. Only 3 * w bytes are taken, which drops the
      // padding at the row's end.
      const std::uint8_t* row = buffer.data() + static_cast<std::size_t>(h - 1 - y) * rowBytes;
      out.insert(out.end(), row, row + 3 * w);
    }
    return out;
  }
  // Takes coordinates counted from the top: in a preview 30 rows high, y = 0 is stored row 29. The
  // pointer goes into the preview buffer and is good until the preview is replaced.
  const std::uint8_t* At(std::int32_t x, std::int32_t y) {
    return ctx().previewBuffer.View() + static_cast<std::size_t>(ctx().previewImage.height - 1 - y) *
                                            panel::PreviewRowBytes(ctx().previewImage.width) + 3 * x;
  }
};

// The preview as displayed, by plain loops: turned clockwise, then mirrored.
struct Shown {
  std::int32_t w, h;
  // Pointers into the preview buffer, one for each displayed pixel, row by row; nothing is copied.
  std::vector<const std::uint8_t*> px;
  const std::uint8_t* operator()(std::int32_t x, std::int32_t y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

TEST_F(Render, TurnsAndMirrorsMatchPlainLoops) {
  ASSERT_TRUE(panel_test::BindCoreLibraries(t));
  struct Setup {
    std::int32_t pw, ph;
    int dpi;
    double zoom;
    std::int32_t x, y;
  };
  // A preview larger than the window (the origin mirrors with the picture),
  // and one narrower (the picture keeps to its edge).
  const Setup setups[] = {{600, 500, 60, 1.0, 20, 30}, {600, 500, 60, 2.0, 17, 9}, {40, 30, 30, 1.0, 0, 0}};
  for (const Setup& s : setups) {
    ctx().SetPreviewResolution(s.dpi);
    panel_test::SetPreview(ctx(), s.pw, s.ph, Pattern);
    for (int q = 0; q < 4; ++q)
      for (int m = 0; m < 4; ++m) {
        Common(q, m);
        const bool odd = q & 1;
        // One or three quarter turns swap width and height.
        Shown d{odd ? s.ph : s.pw, odd ? s.pw : s.ph, {}};
        for (std::int32_t v = 0; v < d.h; ++v)
          for (std::int32_t u = 0; u < d.w; ++u) {
            // Works back from the displayed pixel, so the mirror, applied last for display, is
            // undone first. Bit 0 of m mirrors left to right, bit 1 top to bottom.
            std::int32_t a = (m & 1) ? d.w - 1 - u : u, b = (m & 2) ? d.h - 1 - v : v;
            std::int32_t px = a, py = b;  // stored pixel of displayed (a, b)
            // Clockwise by one turn, the stored bottom left corner comes to the top left: with 40
            // x 30 stored pixels, displayed (0, 0) is stored (0, 29).
            if (q == 1) px = b, py = s.ph - 1 - a;
            if (q == 2) px = s.pw - 1 - a, py = s.ph - 1 - b;
            if (q == 3) px = s.pw - 1 - b, py = a;
            d.px.push_back(At(px, py));
          }
        const std::int32_t ow = odd ? 352 : 256, oh = odd ? 256 : 352;
        panel::RenderRequest r;
        r.left = s.x;
        r.top = s.y;
        r.zoom = s.zoom;
        r.turn = r.originMirror = true;
        const Bytes out = Draw(r, ow, oh);
        // A narrow picture sits at the top after 0 or 1 turns, at the bottom after 2 or 3.
        const std::int32_t top = s.pw < 256 && q >= 2 ? oh - d.h : 0;
        int wrong = 0;
        for (std::int32_t j = 0; j < oh; ++j)
          for (std::int32_t i = 0; i < ow; ++i) {
            // The cast drops the fraction, so at zoom 2 each preview pixel covers two output
            // pixels: from origin 17, columns 4 and 5 both show 19.
            const std::int32_t u = s.x + static_cast<std::int32_t>(i / s.zoom);
            const std::int32_t v = s.y + static_cast<std::int32_t>((j - top) / s.zoom);
            static const std::uint8_t black[3] = {0, 0, 0};
            // The test of j comes first because v can be negative above the picture. For 40 x 30
            // turned twice, top is 352 - 30 = 322, and row 321 gives v = -1.
            const std::uint8_t* want = j >= top && u < d.w && v < d.h ? d(u, v) : black;
            if (std::memcmp(&out[(static_cast<std::size_t>(j) * ow + i) * 3], want, 3) != 0) ++wrong;
          }
        EXPECT_EQ(wrong, 0) << s.pw << " zoom " << s.zoom << " turns " << q << " mirror " << m;
      }
  }
}

TEST_F(Render, RefusesWhatItCannotDraw) {
  ASSERT_TRUE(panel_test::BindCoreLibraries(t));
  panel::RenderRequest r;
  Draw(r, 10, 10, 0);  // no preview yet
  panel_test::SetPreview(ctx(), 20, 20, Pattern);
  r.zoom = 0;
  Draw(r, 10, 10, 0);
  r.zoom = 1;
  Draw(r, 0, 10, 0);
  // Ten rows of ten pixels need at least 300 bytes, so 10 bytes must be refused before anything is
  // written. The call bypasses Draw, which would supply a buffer of the right size.
  Bytes small(10);
  r.width = r.height = 10;
  r.buffer = small.data();
  r.bufferBytes = small.size();
  EXPECT_EQ(panel::PreviewRenderer(ctx()).RenderPreview(r), 0);
  // Comes last, with zoom, preview and buffer all good again, so the missing job is the only
  // reason left to refuse.
  ctx().ClearJobs();
  Draw(r, 10, 10, 0);
}

TEST_F(Render, JobLookOfShownPixelsEqualsTheWholeJobImage) {
  ASSERT_TRUE(panel_test::BindCoreLibraries(t));
  ctx().SetPreviewResolution(60);
  panel_test::SetPreview(ctx(), 300, 400, Pattern);
  ASSERT_EQ(panel::SetJobArea(ctx(), 1, 1, 4, 5, 0, -1), 1);  // pixels 60..240 x 60..300
  // Changes the job's look, so that its pixels can differ from the plain preview around it.
  ctx().SetJobBrightContrast(20, 30, -1, 0);
  ctx().SetJobHsl(10, 0.6, 15, -1, 0);
  for (double zoom : {1.0, 2.0, 0.5}) {
    panel::PreviewRenderer renderer(ctx());
    // MakeJobImage is called here without a drawing before it, so the area is set by hand as left,
    // top, right and bottom in preview pixels; 240 - 60 gives the width of 180.
    std::memcpy(renderer.clipped, std::array<std::int32_t, 4>{60, 60, 240, 300}.data(), 16);
    ASSERT_EQ(renderer.MakeJobImage(false), 1);
    const panel::PanelImage& job = renderer.JobImage();
    ASSERT_EQ(job.view.width, 180);
    panel::RenderRequest r;
    // The window starts left of and above the job, so it takes in both converted pixels and
    // untouched preview.
    r.left = 40;
    r.top = 50;
    r.zoom = zoom;
    r.jobTables = true;
    const Bytes out = Draw(r, 256, 352);
    int wrong = 0, inside = 0;
    for (std::int32_t j = 0; j < 352; ++j)
      for (std::int32_t i = 0; i < 256; ++i) {
        const std::int32_t x = 40 + static_cast<std::int32_t>(i / zoom), y = 50 + static_cast<std::int32_t>(j / zoom);
        // At zoom 0.5 the window reaches past the 300 x 400 preview; those pixels are not
        // compared.
        if (x >= 300 || y >= 400) continue;
        const bool in = x >= 60 && x < 240 && y >= 60 && y < 300;
        inside += in;
        const std::uint8_t* want = in ? job.view.Row(y - 60) + 3 * (x - 60) : At(x, y);
        if (std::memcmp(&out[(static_cast<std::size_t>(j) * 256 + i) * 3], want, 3) != 0) ++wrong;
      }
    // Guards against a comparison that never meets the job. The fewest are at zoom 0.5, with 90 x
    // 120 = 10,800 pixels.
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(wrong, 0) << zoom;
  }
}

TEST_F(Render, BlackAndWhiteJobAtThreshold128) {
  ASSERT_TRUE(panel_test::BindCoreLibraries(t, true));
  panel_test::SetPreview(ctx(), 60, 50, Pattern);
  ASSERT_EQ(panel::SetJobArea(ctx(), 0.5, 0.5, 1.5, 1.5, 0, -1), 1);  // pixels 15..45
  ctx().SetJobImageType(panel::kTypeBlackWhite, -1, 0);
  ctx().SetJobThreshold(128, -1, 0);
  panel::RenderRequest r;
  r.jobTables = r.threshold = true;
  const Bytes out = Draw(r, 60, 50);
  for (std::int32_t y = 0; y < 50; ++y)
    for (std::int32_t x = 0; x < 60; ++x) {
      const std::uint8_t* got = &out[(static_cast<std::size_t>(y) * 60 + x) * 3];
      if (x >= 15 && x < 45 && y >= 15 && y < 45) {
        // The middle byte alone decides, and the threshold itself counts as white: 127 gives 0 and
        // 128 gives 255 in all three channels.
        const std::uint8_t v = At(x, y)[1] >= 128 ? 255 : 0;
        ASSERT_TRUE(got[0] == v && got[1] == v && got[2] == v) << x << "," << y;
      } else {
        ASSERT_EQ(std::memcmp(got, At(x, y), 3), 0) << x << "," << y;
      }
    }
}

TEST_F(Render, GrayJobClearsColourMatchingAndFadedCompensation) {
  ASSERT_TRUE(panel_test::BindCoreLibraries(t, true));
  panel_test::SetPreview(ctx(), 60, 50, Pattern);
  ctx().SetJobFadedColor(1, -1, 1);
  ctx().SetJobColorMatching(2, -1, 1);
  // Comes after the two colour settings, so both are in force when the job turns gray and must be
  // gone once it has been drawn.
  ctx().SetJobImageType(panel::kTypeGray, -1, 0);
  panel::RenderRequest r;
  r.jobTables = true;
  Draw(r, 60, 50);
  EXPECT_EQ(ctx().GetJobFadedColor(0), 0);
  EXPECT_EQ(ctx().GetJobColorMatching(0), 0);
}

TEST_F(Render, FadedCompensationKeepsTheAnalysedLevels) {
  ASSERT_TRUE(panel_test::BindCoreLibraries(t));
  // The channels cover different parts of the scale, 40 to 99, 60 to 109 and 90 to 198, so the
  // analysis has levels to find.
  panel_test::SetPreview(ctx(), 60, 50, [](std::int32_t x, std::int32_t y, std::uint8_t* p) {
    p[0] = static_cast<std::uint8_t>(40 + x);
    p[1] = static_cast<std::uint8_t>(60 + y);
    p[2] = static_cast<std::uint8_t>(90 + x + y);
  });
  ctx().SetJobFadedColor(1, -1, 1);
  // Starts from empty levels, so whatever is found after the first call was stored by its
  // analysis.
  std::memset(ctx().Job(-1)->restoration, 0, sizeof ctx().Job(-1)->restoration);
  ASSERT_EQ(panel::MakeJobTables(ctx(), -1, 0), 1);
  ToneLevelRecord kept[4];
  std::memcpy(kept, ctx().Job(-1)->restoration, sizeof kept);
  EXPECT_NE(kept[0].inputHigh, 0);
  // A scan request's tables read the stored levels; the job keeps them.
  ASSERT_EQ(panel::MakeJobTables(ctx(), -1, 1), 1);
  EXPECT_EQ(std::memcmp(kept, ctx().Job(-1)->restoration, sizeof kept), 0);
  // There is no job 5, and the call must say so instead of building tables.
  EXPECT_EQ(panel::MakeJobTables(ctx(), 5, 0), 0);
}

TEST_F(Render, NegativeFilmLookShowsAPositive) {
  ASSERT_TRUE(panel_test::BindCoreLibraries(t));
  Common(0, 0, panel::kSourceNegative);
  // A negative gray wedge: bright film base, dark where the scene was bright.
  panel_test::SetPreview(ctx(), 64, 20, [](std::int32_t x, std::int32_t, std::uint8_t* p) {
    // Falls from 230 at the left edge to 41 at x = 63.
    const int v = 230 - 3 * x;
    p[0] = static_cast<std::uint8_t>(v * 0.55);
    p[1] = static_cast<std::uint8_t>(v * 0.75);
    p[2] = static_cast<std::uint8_t>(v);
  });
  // Dividing by the preview's 30 dpi turns pixels into inches, so the job covers the whole
  // preview.
  ASSERT_EQ(panel::SetJobArea(ctx(), 0, 0, 64.0 / 30, 20.0 / 30, 0, -1), 1);
  panel::RenderRequest r;
  const Bytes out = Draw(r, 64, 20);
  const auto green = [&](int x) { return out[(10 * 64 + x) * 3 + 1]; };
  // The stored green is 168 at x = 2 and 37 at x = 60, so the order must come out reversed.
  EXPECT_LT(green(2), green(60));
}

TEST_F(Render, FilmColourProcessingOnTheWholeJobImage) {
  ASSERT_TRUE(panel_test::BindCoreLibraries(t));
  Common(0, 0, panel::kSourceNegative);
  Engine(1);
  panel_test::SetPreview(ctx(), 64, 40, Pattern);
  ASSERT_EQ(panel::SetJobArea(ctx(), 0, 0, 1, 1, 0, -1), 1);
  // An empty table stands for the absent sat121.bin. This state outlives a single test, so the
  // counters are reset as well.
  panel_test::CoreState().saturationTable.clear();
  panel_test::CoreState().enhanceCalls = panel_test::CoreState().denoiseCalls = 0;
  panel::PreviewRenderer renderer(ctx());
  // With film colour processing, the job cannot be converted from the shown pixels alone, so the
  // renderer has to build the whole job image.
  EXPECT_FALSE(renderer.PointwiseJobLook());
  Bytes buffer(panel::PreviewRowBytes(64) * 40);
  panel::RenderRequest r;
  r.jobTables = true;
  r.width = 64;
  r.height = 40;
  // At zoom 2 the window shows only 20 rows of the preview, yet all 30 rows of the job must be
  // processed.
  r.zoom = 2;
  r.buffer = buffer.data();
  r.bufferBytes = buffer.size();
  ASSERT_EQ(renderer.RenderPreview(r), 1);
  // The second drawing processes the 30 rows again, which makes 60 calls, but must not add a
  // second notice.
  ASSERT_EQ(renderer.RenderPreview(r), 1);
  // The rows of the whole 30 x 30 job image are denoised; without
  // sat121.bin the library's saturation step (and its own message) is left
  // out and the panel holds one notice for the opening.
  EXPECT_EQ(panel_test::CoreState().denoiseCalls, 60);
  EXPECT_EQ(panel_test::CoreState().enhanceCalls, 0);
  EXPECT_TRUE(ctx().SaturationNoticePending());
  EXPECT_TRUE(ctx().TakeSaturationNotice());
  // The notice was taken above; drawing again in the same opening must not raise it anew.
  ASSERT_EQ(renderer.RenderPreview(r), 1);
  EXPECT_FALSE(ctx().TakeSaturationNotice());
  // The table is looked for once per opening: a new opening finds it.
  t.fake.facts.files.insert(std::string(panel_test::kInstall) + "\\sat121.bin");
  panel_test::CoreState().saturationTable = satgen::BuildTable(satgen::Mode::kPlausible);
  ASSERT_EQ(renderer.RenderPreview(r), 1);
  // The file is there now, but this opening has already settled that it is missing.
  EXPECT_EQ(panel_test::CoreState().enhanceCalls, 0);
  const panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  // Loading the device information counts as a new opening. The film option is set again after it,
  // because the drawing below depends on it.
  ASSERT_EQ(ctx().LoadDeviceInfo(&launch), 1);
  Engine(1);
  ASSERT_EQ(renderer.RenderPreview(r), 1);
  EXPECT_EQ(panel_test::CoreState().enhanceCalls, 1);
  EXPECT_FALSE(ctx().SaturationNoticePending());
  // A black-and-white job can again be converted pixel by pixel, although the film option is still
  // on.
  ctx().SetJobImageType(panel::kTypeBlackWhite, -1, 0);
  EXPECT_TRUE(renderer.PointwiseJobLook());
}

TEST_F(Render, AutoBrightContrastOfFlatGray) {
  ASSERT_TRUE(panel_test::BindCoreLibraries(t, true));
  struct Case {
    int gray;
    double brightness, contrast;
  };
  // The expected brightness fits 128 - gray, limited to -100..100: 100 gives 28, 255 gives -127
  // and so -100, 2 gives 126 and so 100. Gray 0 stands apart with 0.5 and no contrast.
  for (const Case& c : {Case{100, 28, 100}, Case{0, 0.5, 0}, Case{255, -100, 100}, Case{2, 100, 100}}) {
    panel_test::SetPreview(ctx(), 60, 50, [&](std::int32_t, std::int32_t, std::uint8_t* p) {
      std::memset(p, c.gray, 3);
    });
    ASSERT_EQ(panel::SetJobArea(ctx(), 0.5, 0.5, 1.5, 1.5, 0, -1), 1);
    // No case expects -1, so a result that was never written fails the test.
    double b = -1, k = -1;
    ASSERT_EQ(panel::PreviewRenderer(ctx()).AutoBrightContrast(&b, &k, 0x8000), 1);
    EXPECT_DOUBLE_EQ(b, c.brightness) << c.gray;
    EXPECT_DOUBLE_EQ(k, c.contrast) << c.gray;
  }
}

TEST_F(Render, ToneSettingsFromTheJob) {
  panel::JobRecord& j = *ctx().Job(-1);
  j.depth = 4;
  j.colorMatching = 2;
  // Wider than one byte on purpose: the settings keep only the low byte, 0x34.
  j.threshold = 0x1234;
  j.invert = 1;
  j.fadedColor = 1;
  j.brightness = 12.5;
  j.toneExtra[0] = 0xAB;
  j.restoration[0].inputHigh = 77;
  std::uint8_t bytes[panel::kEngineOptionsSent];
  ctx().GetEngineOptions(bytes);
  panel::EngineOptionBlock e;
  std::memcpy(&e, bytes, sizeof e);
  e.defaultCurve = 5;
  e.grayBalanceTable = 1;
  e.lutProcess = 0;
  e.negativeGainTable = 7;
  e.filmColorProcessing = 9;
  ctx().SetEngineOptions(e, 0);
  ToneSettings s;
  // The fill of 0xCC shows up any checked field that FillToneSettings leaves unwritten.
  std::memset(&s, 0xCC, sizeof s);
  ASSERT_EQ(panel::FillToneSettings(ctx(), -1, &s), 1);
  // The checks go by byte offset, not by member, because they pin the layout of the structure as
  // well as its values.
  const auto* b = reinterpret_cast<const std::uint8_t*>(&s);
  const auto u16 = [&](int at) { return b[at] | b[at + 1] << 8; };
  const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(u16(0), 2);
  EXPECT_EQ(u16(2), 4);
  EXPECT_EQ(u16(4), 1);
  EXPECT_EQ(u16(6), 2);
  EXPECT_EQ(b[8], 0x34);
  EXPECT_EQ(b[9], 1);
  EXPECT_EQ(u32(10), 0);
  EXPECT_EQ(u32(14), 1);
  EXPECT_EQ(b[19], 1);
  EXPECT_EQ(b[20], 1);
  double brightness;
  // Offset 22 is not a multiple of 8, so the double is copied out instead of being read in place.
  std::memcpy(&brightness, b + 22, 8);
  EXPECT_EQ(brightness, 12.5);
  EXPECT_EQ(u16(110 + 2), 0);  // restoration levels are the analysis's for display
  // A reflective source takes its default curves from the device record's reflective set; the film
  // source further down must switch to the film set.
  EXPECT_EQ(std::memcmp(b + 646, &ctx().DeviceRecord().reflectiveCurves, 488), 0);
  EXPECT_EQ(b[1152], 0xAB);
  EXPECT_EQ(u32(1674), 1);
  EXPECT_EQ(u32(1678), 0);
  EXPECT_EQ(u32(1682), 7);
  EXPECT_EQ(u32(1686), 9);
  EXPECT_EQ(b[1160], 0);
  for (std::uint16_t type : {panel::kTypeGray, panel::kTypeBlackWhite}) {
    j.imageType = type;
    panel::FillToneSettings(ctx(), -1, &s);
    EXPECT_EQ(s.channelMode, type == panel::kTypeGray ? 1 : 0);
  }
  // Values 1 to 5 map to the set one lower, while 0 and the out-of-range 7 both fall back to set
  // 5.
  const std::pair<int, int> sets[] = {{0, 5}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {7, 5}};
  for (const auto& p : sets) EXPECT_EQ(panel::FilmParameterSet(static_cast<std::uint16_t>(p.first)), p.second);
  Common(0, 0, panel::kSourceNegative);
  panel::FillToneSettings(ctx(), -1, &s);
  EXPECT_EQ(std::memcmp(&s.defaultCurves, &ctx().DeviceRecord().filmCurves, 488), 0);
  // An index without a job is refused.
  EXPECT_EQ(panel::FillToneSettings(ctx(), 9, &s), 0);
}

}  // namespace
