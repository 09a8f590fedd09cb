// The diffusion cores: every core and method against the literal model,
// worked examples, line continuity, and the edge cases of each method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/core/table_file.h"
#include "printer/halftone/tests/reference_core.h"
#include "printer/halftone/tests/test_support.h"
#include "tools/httgen/httgen.h"

namespace {

using halftone_test::EnginePtr;
using halftone_test::kModes;
using halftone_test::PlausibleImage;
using halftone_test::RandomPlanes;
using halftone_test::ReferenceCore;
using halftone_test::Start;
using halftone_test::TestImage;
namespace f = halftone::file;

struct Window {
  int line, start, count;
};

// Lines in a page-like order with the breaks the cores must handle: repeats,
// a skipped line, a step back, a jump; windows that start inside the line,
// end early, or hold fewer than four pixels.
std::vector<Window> LineSequence(int width) {
  std::vector<Window> seq;
  const int lines[] = {0, 1, 2, 2, 3, 5, 4, 6, 7, 7, 8, 30, 29, 31, 32, 255, 256, 2047, 2048, 1123, 1124};
  int n = 0;
  for (int line : lines) {
    int start = 0, count = width;
    switch (n++ % 7) {
      case 2: start = 3, count = width - 3; break;
      case 4: start = 0, count = 3; break;
      case 5: start = width - 2, count = 2; break;
      case 6: start = 9, count = width / 2; break;
      default: break;
    }
    seq.push_back({line, start, count});
  }
  return seq;
}

// Method 0 runs in three forms: the lane passes with SSE4.1's multiply where
// the processor has it, with SSE2 only, and the plain passes of processors
// without SSE2. All must give the same dots (the other methods have one form).
struct Form {
  bool lanes, wide;
  const char* name;
};
const Form kForms[] = {{true, true, "SSE4.1 lanes"}, {true, false, "SSE2 lanes"}, {false, false, "plain passes"}};

void Use(halftone::HalftoneEngine& en, const Form& form) {
  en.vectorLanes = en.vectorLanes && form.lanes;
  en.wideMultiply = en.wideMultiply && form.wide;
}

TEST(HalftoneCores, EveryCoreMethodAndModeMatchesTheModel) {
  const int width = 48;
  for (const Form& form : kForms)
    for (const std::vector<std::uint8_t>* image : {&PlausibleImage(), &TestImage()})
      for (int core = 0; core < 4; ++core)
        for (int method = 0; method < 4; ++method)
          for (int mode : kModes) {
            EnginePtr en = Start(*image, core, method, mode, width, 1, 4);
            ASSERT_TRUE(en);
            Use(*en, form);
            ReferenceCore model(*en);
            const int planes = halftone::PlaneCount(core);
            std::vector<std::uint8_t> out(halftone::OutputBytes(*en)), expect(out.size());
            std::uint32_t seed = 1;
            for (const Window& w : LineSequence(width)) {
              const std::vector<std::uint8_t> in = RandomPlanes(seed++, planes, width);
              // Whatever the line held before must not show through.
              std::fill(out.begin(), out.end(), static_cast<std::uint8_t>(0xA5));
              halftone::RunCore(*en, in.data(), out.data(), static_cast<std::uint16_t>(w.line),
                                static_cast<std::uint16_t>(w.start), static_cast<std::uint16_t>(w.count));
              model.Line(in.data(), expect.data(), static_cast<std::uint16_t>(w.line), w.start, w.count);
              ASSERT_EQ(out, expect) << "core " << core << " method " << method << " mode " << mode << " line "
                                     << w.line << (image == &TestImage() ? " test table" : " plausible table") << ", "
                                     << form.name;
              for (int j = 0; j < planes; ++j)
                for (int r = 0; r < 2; ++r)
                  for (int q = -1; q < en->dotsPerPixel * width + 7; ++q)
                    ASSERT_EQ(halftone::ErrorCell(*en, j, r, q), model.ErrorRow(j, r)[q + 1])
                        << "error row " << r << " of plane " << j << " at " << q << ", core " << core << " method "
                        << method << " mode " << mode << " line " << w.line << ", " << form.name;
            }
          }
}

TEST(HalftoneCores, LinesRepeatingThePlanesOfTheLastMatchTheModel) {
  // A row's lines halftone the same planes: the second finds its scratch
  // made by the first. A changed window, a change of a single byte or a
  // reset in between must make it anew. One line has a white stretch.
  struct Step {
    int line, start, count;
    bool fresh;  // new planes, else the last ones again
  };
  const int width = 40;
  // line, first pixel, pixels, new planes
  const Step steps[] = {{10, 0, width, true},  {11, 0, width, false}, {12, 0, width, false}, {13, 5, 30, false},
                        {14, 5, 30, false},    {15, 0, width, true},  {15, 0, width, false}, {40, 0, width, false},
                        {41, 0, width, false}, {42, 0, 3, true},      {43, 0, 3, false},     {44, 0, width, false}};
  for (const Form& form : kForms)
    for (int core = 0; core < 4; ++core)
      for (int mode : kModes) {
        EnginePtr en = Start(PlausibleImage(), core, 0, mode, width, 1, 4);
        ASSERT_TRUE(en);
        Use(*en, form);
        ReferenceCore model(*en);
        const int planes = halftone::PlaneCount(core);
        std::vector<std::uint8_t> out(halftone::OutputBytes(*en)), expect(out.size()), in;
        std::uint32_t seed = 5;
        for (const Step& s : steps) {
          if (s.fresh) in = RandomPlanes(seed++, planes, width);
          if (s.line == 12) in[static_cast<std::size_t>(planes - 1) * width + width - 1] ^= 1;
          if (s.line == 15 && s.fresh)  // a white stretch in every plane
            for (int j = 0; j < planes; ++j) std::fill_n(in.begin() + j * width + 4, 32, 0);
          std::fill(out.begin(), out.end(), static_cast<std::uint8_t>(0xA5));
          halftone::RunCore(*en, in.data(), out.data(), static_cast<std::uint16_t>(s.line),
                            static_cast<std::uint16_t>(s.start), static_cast<std::uint16_t>(s.count));
          model.Line(in.data(), expect.data(), static_cast<std::uint16_t>(s.line), s.start, s.count);
          ASSERT_EQ(out, expect) << "core " << core << " mode " << mode << " line " << s.line << ", " << form.name;
          for (int j = 0; j < planes; ++j)
            for (int r = 0; r < 2; ++r)
              for (int q = -1; q < en->dotsPerPixel * width + 7; ++q)
                ASSERT_EQ(halftone::ErrorCell(*en, j, r, q), model.ErrorRow(j, r)[q + 1])
                    << "error row " << r << " of plane " << j << " at " << q << ", core " << core << " mode " << mode
                    << " line " << s.line << ", " << form.name;
        }
      }
}

// Every core and method on the plausible table, pinned: a change in any
// decision shows here even where the model changed along with the kernels.
TEST(HalftoneCores, GoldenDigests) {
  struct Case {
    int core, method, mode;
    std::uint64_t digest;
  };
  // core, method, mode, FNV-1a of every output line of the sequence
  const Case cases[] = {
#include "printer/halftone/tests/golden_digests.inc"
  };
  const int width = 64;
  for (const Form& form : kForms)
    for (const Case& c : cases) {
      EnginePtr en = Start(PlausibleImage(), c.core, c.method, c.mode, width, 2, 6);
      Use(*en, form);
      std::vector<std::uint8_t> out(halftone::OutputBytes(*en));
      std::uint64_t digest = 1469598103934665603ull;
      std::uint32_t seed = 77;
      // Through Convert, each window's line number taken as a row and called
      // as often as the mode has lines per row.
      for (const Window& w : LineSequence(width)) {
        const std::vector<std::uint8_t> in = RandomPlanes(seed++, halftone::PlaneCount(c.core), width);
        for (int sub = 0; sub < en->linesPerRow; ++sub) {
          halftone::Convert(en.get(), in.data(), out.data(), static_cast<std::uint16_t>(w.line),
                            static_cast<std::uint16_t>(w.start), static_cast<std::uint16_t>(w.count));
          digest = halftone_test::Fnv1a(out.data(), out.size(), digest);
        }
      }
      EXPECT_EQ(digest, c.digest) << "{" << c.core << ", " << c.method << ", " << c.mode << ", 0x" << std::hex << digest
                                  << "ull}, " << form.name;
    }
}

// An image with all pattern bytes 0 (threshold walk and weight walk start at
// 0, thresholds 0 for classes 0..2 and 4096 for class 3) and black amounts
// v x 256, on the test weight sets: set n = (n & 15, n >> 4, 1, rest).
std::vector<std::uint8_t> WorkedExampleImage() {
  std::vector<std::uint8_t> image = TestImage();
  std::memset(&image[f::kPattern], 0, f::kPatternBytes);
  const std::uint32_t black = f::kBaseHigh + static_cast<std::uint32_t>(f::ReadLe32(&image[f::kDirB]));
  for (int v = 0; v < 256; ++v) {
    image[black + 2 * v] = static_cast<std::uint8_t>(v);
    image[black + 2 * v + 1] = 0;
  }
  return image;
}

TEST(HalftoneCores, WorkedExampleBlackFullDiffusion) {
  // Pixels 100, 100, 2, 100: the dark ones take weight sets 0, 1 and 2 of
  // the table, the light one (weight class 2) the second fixed set without
  // moving the walk. Products shift with sign: -13770 x 1 >> 7 is -108.
  const std::vector<std::uint8_t> image = WorkedExampleImage();
  EnginePtr en = Start(image, 0, 0, 0, 8);
  ASSERT_TRUE(en);
  const std::uint8_t in[8] = {100, 100, 2, 100, 0, 0, 0, 0};
  std::uint8_t out[1];

  halftone::RunCore(*en, in, out, 1, 0, 4);  // odd: left to right, writes the second row
  EXPECT_EQ(out[0], 0x90);
  const std::int32_t afterLine1[] = {0, -108, -1126, -2525, 0, -393};  // positions -1 .. 4
  for (int q = -1; q < 5; ++q) EXPECT_EQ(halftone::ErrorCell(*en, 0, 1, q), afterLine1[q + 1]) << q;
  EXPECT_EQ(en->planes[0].curAverage[0], 75);

  halftone::RunCore(*en, in, out, 2, 0, 4);  // even: right to left, reads that row
  EXPECT_EQ(out[0], 0x90);
  const std::int32_t afterLine2[] = {-382, -72, -763, -5555, -2587, 0};
  for (int q = -1; q < 5; ++q) EXPECT_EQ(halftone::ErrorCell(*en, 0, 0, q), afterLine2[q + 1]) << q;
}

TEST(HalftoneCores, DotPositionsFollowThePassDirection) {
  // Simple diffusion, F = 2, one pixel (5) of amount 3000: the second dot of
  // the pass crosses 4096. Left to right that is position 11 (byte 1, 0x10),
  // right to left position 10 (0x20).
  std::vector<std::uint8_t> image = WorkedExampleImage();
  const std::uint32_t black = f::kBaseHigh + static_cast<std::uint32_t>(f::ReadLe32(&image[f::kDirB]));
  image[black + 2 * 50] = 3000 >> 8;
  image[black + 2 * 50 + 1] = 3000 & 255;
  std::uint8_t in[8] = {};
  in[5] = 50;
  struct Case {
    int line;
    std::uint8_t byte1;
  };
  for (const Case c : {Case{1, 0x10}, Case{2, 0x20}}) {
    EnginePtr en = Start(image, 0, 1, 2, 8);
    std::uint8_t out[2];
    halftone::RunCore(*en, in, out, static_cast<std::uint16_t>(c.line), 5, 1);
    EXPECT_EQ(out[0], 0) << "line " << c.line;
    EXPECT_EQ(out[1], c.byte1) << "line " << c.line;
  }
}

TEST(HalftoneCores, LineContinuityKeepsOrResetsErrors) {
  struct Case {
    int core, before, line;
    bool keeps;
  };
  // core, line before, line now, whether the errors of the line before stay
  const Case cases[] = {
      {0, 0, 1, true},  {1, 0, 1, true},  {2, 0, 1, true},  {3, 0, 1, true},
      {0, 3, 5, false}, {1, 3, 5, false}, {2, 3, 5, false}, {3, 3, 5, true},
      {0, 5, 4, false}, {1, 5, 4, true},  {2, 5, 4, false}, {3, 5, 4, true},
      {0, 6, 6, true},  {1, 6, 6, true},  {2, 6, 6, true},  {3, 9, 200, true},
      {1, 6, 4, false},
  };
  // A reset line halftones exactly as the first line of a fresh engine.
  const int width = 64;
  for (const Case& c : cases) {
    EnginePtr running = Start(PlausibleImage(), c.core, 0, 3, width, 0, 4);
    EnginePtr fresh = Start(PlausibleImage(), c.core, 0, 3, width, 0, 4);
    const int planes = halftone::PlaneCount(c.core);
    std::vector<std::uint8_t> out(halftone::OutputBytes(*running)), first(out.size());
    for (int line = c.before - 2; line <= c.before; ++line) {
      if (line < 0) continue;
      halftone::RunCore(*running, RandomPlanes(line + 10, planes, width).data(), out.data(),
                        static_cast<std::uint16_t>(line), 0, width);
    }
    const std::vector<std::uint8_t> in = RandomPlanes(99, planes, width);
    halftone::RunCore(*running, in.data(), out.data(), static_cast<std::uint16_t>(c.line), 0, width);
    halftone::RunCore(*fresh, in.data(), first.data(), static_cast<std::uint16_t>(c.line), 0, width);
    if (c.core == 3) {
      EXPECT_NE(out, first) << "core 3 never resets, line " << c.before << " -> " << c.line;
    } else {
      EXPECT_EQ(out == first, !c.keeps) << "core " << c.core << " line " << c.before << " -> " << c.line;
    }
  }
}

TEST(HalftoneCores, ZeroPlanesGiveNoDots) {
  const int width = 32;
  for (int core = 0; core < 4; ++core)
    for (int method = 0; method < 4; ++method)
      for (int mode : kModes) {
        EnginePtr en = Start(PlausibleImage(), core, method, mode, width, 3, 2);
        const std::vector<std::uint8_t> in(static_cast<std::size_t>(halftone::PlaneCount(core)) * width, 0);
        std::vector<std::uint8_t> out(halftone::OutputBytes(*en), 0xFF);
        for (int line = 0; line < 6; ++line) {
          halftone::RunCore(*en, in.data(), out.data(), static_cast<std::uint16_t>(line), 0, width);
          ASSERT_EQ(halftone_test::CountBits(out.data(), out.size()), 0)
              << "core " << core << " method " << method << " mode " << mode << " line " << line;
        }
      }
}

TEST(HalftoneCores, EdgeRuleIgnoresErrorsUnderADarkStretch) {
  struct Case {
    int dark, light;
    bool ignores;
  };
  // byte of the line before, byte of this line, whether this line ignores the errors from above
  const Case cases[] = {{200, 5, true}, {21, 5, true}, {20, 5, false}, {200, 13, true}, {200, 14, false}};
  const int width = 64;
  for (const Case& c : cases) {
    EnginePtr running = Start(PlausibleImage(), 0, 0, 0, width, 1, 2);
    EnginePtr fresh = Start(PlausibleImage(), 0, 0, 0, width, 1, 2);
    std::vector<std::uint8_t> out(width / 8), alone(width / 8);
    const std::vector<std::uint8_t> dark(width, static_cast<std::uint8_t>(c.dark));
    const std::vector<std::uint8_t> light(width, static_cast<std::uint8_t>(c.light));
    halftone::RunCore(*running, dark.data(), out.data(), 1, 0, width);
    halftone::RunCore(*running, light.data(), out.data(), 2, 0, width);
    // The fresh engine's first line reads only zeros.
    halftone::RunCore(*fresh, light.data(), alone.data(), 2, 0, width);
    // Line 2 writes the first row: what it sends on shows what it took in.
    bool same = out == alone;
    for (int q = -1; q <= width; ++q) same = same && halftone::ErrorCell(*running, 0, 0, q) == halftone::ErrorCell(*fresh, 0, 0, q);
    EXPECT_EQ(same, c.ignores) << "dark " << c.dark << " light " << c.light;
  }
}

TEST(HalftoneCores, SimpleDiffusionNeverSetsCyanAndMagentaTogetherInLightAreas) {
  const int width = 64;
  for (int core : {1, 2}) {
    EnginePtr en = Start(PlausibleImage(), core, 1, 0, width, 0, 0);
    const int planes = halftone::PlaneCount(core);
    std::vector<std::uint8_t> out(halftone::OutputBytes(*en));
    int bothLight = 0, bothDark = 0;
    for (int line = 0; line < 200; ++line) {
      std::vector<std::uint8_t> in = RandomPlanes(static_cast<std::uint32_t>(line), planes, width);
      // The left half light in cyan and magenta, the right half not.
      for (int x = 0; x < width / 2; ++x) {
        in[x] = static_cast<std::uint8_t>(in[x] % 64);
        in[width + x] = static_cast<std::uint8_t>(in[width + x] % 64);
      }
      halftone::RunCore(*en, in.data(), out.data(), static_cast<std::uint16_t>(line), 0, width);
      for (int x = 0; x < width; ++x) {
        const int bit = 0x80 >> (x & 7);
        const bool cyan = out[x >> 3] & bit, magenta = out[width / 8 + (x >> 3)] & bit;
        if (cyan && magenta) (x < width / 2 ? bothLight : bothDark)++;
      }
    }
    EXPECT_EQ(bothLight, 0) << "core " << core;
    EXPECT_GT(bothDark, 0) << "core " << core;
  }
}

TEST(HalftoneCores, SixPlaneSimpleDiffusionPutsLightInkOnlyBesideDark) {
  const int width = 64;
  EnginePtr en = Start(PlausibleImage(), 3, 1, 0, width, 1, 0);
  std::vector<std::uint8_t> out(halftone::OutputBytes(*en));
  int light = 0;
  for (int line = 0; line < 100; ++line) {
    const std::vector<std::uint8_t> in = RandomPlanes(static_cast<std::uint32_t>(line) + 500, 6, width);
    halftone::RunCore(*en, in.data(), out.data(), static_cast<std::uint16_t>(line), 0, width);
    for (int b = 0; b < width / 8; ++b) {
      // Light cyan (plane 4) never where cyan (0) is, light magenta (5) never where magenta (1) is.
      EXPECT_EQ(out[b] & out[4 * width / 8 + b], 0) << "line " << line;
      EXPECT_EQ(out[width / 8 + b] & out[5 * width / 8 + b], 0) << "line " << line;
      light += __builtin_popcount(out[4 * width / 8 + b]);
    }
  }
  EXPECT_GT(light, 0);
}

TEST(HalftoneCores, OrderedDitherWalksTheMatrixByPixel) {
  // Test matrices: matrix 1 cell (r, c) = 16 r + c, matrix 2 = 255 - that.
  // Line 19 uses row 3 (48..63): a byte of 50 sets columns 0 and 1, so
  // pixel 16 starts the columns over.
  const int width = 48;
  struct Case {
    int core, method, mode, start, value;
  };
  // core, method, mode (F does not matter), first pixel, plane byte
  const Case cases[] = {{0, 2, 0, 0, 50}, {0, 2, 8, 5, 50}, {2, 2, 8, 0, 60}, {3, 3, 4, 7, 200}, {1, 3, 0, 0, 208}};
  for (const Case& c : cases) {
    EnginePtr en = Start(TestImage(), c.core, c.method, c.mode, width);
    const int planes = halftone::PlaneCount(c.core);
    std::vector<std::uint8_t> in(static_cast<std::size_t>(planes) * width, static_cast<std::uint8_t>(c.value));
    std::vector<std::uint8_t> out(halftone::OutputBytes(*en));
    halftone::RunCore(*en, in.data(), out.data(), 19, static_cast<std::uint16_t>(c.start),
                      static_cast<std::uint16_t>(width - c.start));
    for (int j = 0; j < planes; ++j)
      for (int x = 0; x < width; ++x) {
        const int cell = httgen::test::MatrixCell(c.method - 2, 3, x % 16);
        const bool expected = x >= c.start && cell < c.value;
        // One bit per pixel; planes width / 8 bytes apart whatever F is.
        const bool got = out[j * width / 8 + x / 8] & (0x80 >> (x % 8));
        ASSERT_EQ(got, expected) << "core " << c.core << " method " << c.method << " plane " << j << " pixel " << x;
      }
    EXPECT_EQ(halftone_test::CountBits(out.data() + planes * width / 8, out.size() - planes * width / 8), 0);
  }
}

TEST(HalftoneCores, ShortLinesAverageOnlyTheirOwnPixels) {
  // Fewer than four pixels from the very start of the rows: nothing before
  // position 0 is read (the sanitizer watches), the average is theirs.
  struct Case {
    int start;
    std::vector<std::uint8_t> pixels;
    int average;
  };
  // first pixel, pixel bytes, average every one of them gets
  const Case cases[] = {{0, {10, 20, 31}, 20}, {0, {7}, 7}, {0, {100, 1}, 50}, {5, {9, 9, 200}, 72}};
  for (const Case& c : cases) {
    EnginePtr en = Start(PlausibleImage(), 0, 0, 0, 8);
    std::vector<std::uint8_t> in(8, 0);
    std::copy(c.pixels.begin(), c.pixels.end(), in.begin() + c.start);
    std::uint8_t out[1];
    halftone::RunCore(*en, in.data(), out, 1, static_cast<std::uint16_t>(c.start),
                      static_cast<std::uint16_t>(c.pixels.size()));
    for (std::size_t i = 0; i < c.pixels.size(); ++i) EXPECT_EQ(en->planes[0].curAverage[c.start + i], c.average);
  }
}

TEST(HalftoneCores, ThreeColourCoreReadsPastItsLastThresholdRowSafely) {
  // Core 1 starts its threshold walk at 8 x the pattern byte: with a byte of
  // 255 and light pixels (class 3, the last row) at F = 8 the first pixel
  // reads 16 entries past the table's rows, into the pad.
  std::vector<std::uint8_t> image = PlausibleImage();
  image[f::kPattern + 41] = 255;
  const int width = 16;
  EnginePtr en = Start(image, 1, 0, 8, width, 0, 8);
  ReferenceCore model(*en);
  const std::vector<std::uint8_t> in(3 * width, 1);
  std::vector<std::uint8_t> out(halftone::OutputBytes(*en)), expect(out.size());
  for (int line : {40, 41}) {
    halftone::RunCore(*en, in.data(), out.data(), static_cast<std::uint16_t>(line), 0, width);
    model.Line(in.data(), expect.data(), static_cast<std::uint16_t>(line), 0, width);
    EXPECT_EQ(out, expect) << line;
  }
}

TEST(HalftoneCores, FourPlaneLinesPastBothWalkWrapsMatchTheModel) {
  // At one dot per pixel the four-plane core moves its threshold walk on by
  // 4 a pixel (back to 0 past 1984) and its weight walk by up to 16 (back to
  // 0 past 14000): lines of 2400 pixels wrap both, more than once, in both
  // pass directions and in both builds of the pass.
  const int width = 2400;
  int modesRun = 0;
  for (const Form& form : kForms)
    for (const std::vector<std::uint8_t>* image : {&PlausibleImage(), &TestImage()})
      for (int mode : kModes) {
        EnginePtr en = Start(*image, 2, 0, mode, width, 1, 4);
        ASSERT_TRUE(en);
        if (en->dotsPerPixel != 1) continue;
        ++modesRun;
        Use(*en, form);
        ReferenceCore model(*en);
        std::vector<std::uint8_t> out(halftone::OutputBytes(*en)), expect(out.size());
        const Window windows[] = {{5, 0, width}, {6, 0, width}, {7, 1001, width - 1001}, {8, 3, 1500}};
        std::uint32_t seed = 11;
        for (const Window& w : windows) {
          const std::vector<std::uint8_t> in = RandomPlanes(seed++, 4, width);
          halftone::RunCore(*en, in.data(), out.data(), static_cast<std::uint16_t>(w.line),
                            static_cast<std::uint16_t>(w.start), static_cast<std::uint16_t>(w.count));
          model.Line(in.data(), expect.data(), static_cast<std::uint16_t>(w.line), w.start, w.count);
          ASSERT_EQ(out, expect) << "mode " << mode << " line " << w.line << ", " << form.name;
          for (int j = 0; j < 4; ++j)
            for (int r = 0; r < 2; ++r)
              for (int q = -1; q < width + 7; ++q)
                ASSERT_EQ(halftone::ErrorCell(*en, j, r, q), model.ErrorRow(j, r)[q + 1])
                    << "error row " << r << " of plane " << j << " at " << q << ", mode " << mode << " line " << w.line
                    << ", " << form.name;
        }
      }
  EXPECT_GT(modesRun, 0);
}

}  // namespace
