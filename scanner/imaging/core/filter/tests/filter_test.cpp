// The neighbourhood filters: the stated vectors, every filter and level
// against the plain model in any band split, orientation and build, the
// rectangle mode, the refusals, and the single-line filters.
#include "scanner/imaging/core/filter/filters.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/testsupport/plain_kernels.h"
#include "scanner/imaging/core/filter/filter_internal.h"
#include "scanner/imaging/core/filter/tests/filter_reference.h"
#include "shared/memory.h"

namespace {

using filtertest::Image;
using filtertest::Line;
using pix::Build;
using pix::NeighbourFilter;

struct Case {
  NeighbourFilter filter;
  std::uint8_t level;
};
// Every kernel and mode, and the levels that map to another row.
const Case kCases[] = {
    {NeighbourFilter::kBlur, 1},      {NeighbourFilter::kBlur, 2},      {NeighbourFilter::kBlur, 3},
    {NeighbourFilter::kBlur, 9},      {NeighbourFilter::kSharpen, 1},   {NeighbourFilter::kSharpen, 3},
    {NeighbourFilter::kSharpen, 7},   {NeighbourFilter::kUnsharp, 16},  {NeighbourFilter::kUnsharp, 0},
    {NeighbourFilter::kUnsharp, 229}, {NeighbourFilter::kMakeClear, 5}, {NeighbourFilter::kMakeClear, 12},
    {NeighbourFilter::kMakeClear, 140}, {NeighbourFilter::kMedian, 0},
};

filtertest::BandCall Call(NeighbourFilter f, bool colour, std::uint8_t level, std::uint32_t width, bool bottomUp,
                          Build build) {
  // Everything is captured by value because the returned callable outlives this function's
  // parameters. The rectangle stays null, as these calls work in bands.
  return [=](const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bpl, std::uint32_t lines, std::uint8_t position,
             std::uint8_t* history) {
    const pix::FilterBand band{src, dst, bpl, width, lines, bottomUp ? std::uint8_t{1} : std::uint8_t{0}, position,
                               history, nullptr};
    return pix::RunNeighbourFilter(f, colour, level, band, build);
  };
}

// One gray image through a filter as a single band with its look-ahead line.
Image Filtered(NeighbourFilter f, std::uint8_t level, const Image& image) {
  // A gray pixel is one byte, so the line's size is its width.
  const auto width = static_cast<std::uint32_t>(image[0].size());
  // The single band holds back its look-ahead line, so the result has one line less than the
  // image; callers add a line at the bottom for that.
  const auto run = filtertest::RunBands(image, width, {static_cast<std::uint32_t>(image.size())}, 2, 1, false, false,
                                        Call(f, false, level, width, false, Build::kVector));
  EXPECT_EQ(run.result, 0);
  return run.out;
}

TEST(NeighbourFilters, FlatImagesStayFlat) {
  for (bool colour : {false, true}) {
    for (Build build : {Build::kVector, Build::kPlain}) {
      for (const Case& c : kCases) {
        const std::uint32_t width = 6, bpp = colour ? 3 : 1;
        // Any weights that add up to their divisor must return 77, so a wrong weight or divisor
        // shows here without a model.
        const Image flat(5, Line(width * bpp, 77));
        const auto run = filtertest::RunBands(flat, width * bpp, {5}, 2, 1, false, false,
                                              Call(c.filter, colour, c.level, width, false, build));
        // Five lines in give four out. A refused call fails here as well, because its output would
        // be empty.
        EXPECT_EQ(run.out, Image(4, Line(width * bpp, 77))) << int(c.filter) << " level " << int(c.level);
      }
    }
  }
}

TEST(NeighbourFilters, DotOnBlack) {
  // A 255 dot at column 4 of line 2 in a 9 x 5 black image (plus the
  // look-ahead line); the expected lines 1 to 3, columns 2 to 6.
  Image dot(6, Line(9, 0));
  // The expected values are the weights times 255, truncated. Level 1 gives 255 / 9 = 28 and level
  // 3 gives 255 / 15 = 17; level 2 gives 255 * 2 / 63 = 8 at a corner and 255 * 9 / 63 = 36 at the
  // centre. Sharpening with strength 16 gives 16 * 255 / 8 = 510, clamped to 255, while the
  // neighbours turn negative and become 0.
  dot[2][4] = 255;
  const struct {
    NeighbourFilter filter;
    std::uint8_t level;
    std::uint8_t around[3][5];
  } cases[] = {
      {NeighbourFilter::kBlur, 1, {{0, 28, 28, 28, 0}, {0, 28, 28, 28, 0}, {0, 28, 28, 28, 0}}},
      {NeighbourFilter::kBlur, 2, {{8, 16, 24, 16, 8}, {12, 24, 36, 24, 12}, {8, 16, 24, 16, 8}}},
      {NeighbourFilter::kBlur, 3, {{17, 17, 17, 17, 17}, {17, 17, 17, 17, 17}, {17, 17, 17, 17, 17}}},
      {NeighbourFilter::kSharpen, 2, {{0, 0, 0, 0, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    const Image out = Filtered(c.filter, c.level, dot);
    ASSERT_EQ(out.size(), 5u);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(out[1 + y][2 + x], c.around[y][x]) << int(c.filter) << " level " << int(c.level) << " at " << x << "," << y;
    }
    EXPECT_EQ(out[0], Line(9, 0));
    EXPECT_EQ(out[4], Line(9, 0));
  }
}

TEST(NeighbourFilters, LevelsPickStrengths) {
  // Unsharp gain by level.
  const int gains[][2] = {{16, 16}, {100, 100}, {101, 15}, {0, 15}, {129, 0}, {130, 1}, {229, 7}, {255, 7}};
  // Levels 16 and 100 are their own gain, while 0 and 101 both fall back to 15. From 129 on, the
  // listed gains start again at 0 and end at 7.
  for (const auto& g : gains) EXPECT_EQ(pix::UnsharpGain(g[0]), g[1]) << "level " << g[0];
  // Make-clear and sharpen rows: level, colour, mode, strength.
  const struct {
    NeighbourFilter filter;
    std::uint8_t level;
    bool colour;
    pix::KernelMode mode;
    int strength;
  } rows[] = {
      {NeighbourFilter::kMakeClear, 1, false, pix::KernelMode::kSharpen3x3, 10},
      {NeighbourFilter::kMakeClear, 13, false, pix::KernelMode::kSharpen3x3, 10},
      {NeighbourFilter::kMakeClear, 0, false, pix::KernelMode::kSharpen3x3, 10},
      {NeighbourFilter::kMakeClear, 129, false, pix::KernelMode::kSharpen3x3, 20},
      {NeighbourFilter::kMakeClear, 6, false, pix::KernelMode::kSharpenCross, 6},
      {NeighbourFilter::kMakeClear, 140, false, pix::KernelMode::kSharpenCross, 40},
      {NeighbourFilter::kSharpen, 2, false, pix::KernelMode::kSharpen3x3, 16},
      {NeighbourFilter::kSharpen, 7, false, pix::KernelMode::kSharpen3x3, 19},
      {NeighbourFilter::kSharpen, 7, true, pix::KernelMode::kSharpen3x3, 16},
  };
  for (const auto& r : rows) {
    // The choice is tested directly because clamping can hide a wrong strength in the pixels.
    // Colour is part of the lookup: sharpen level 7 means 19 in gray but 16 in colour.
    const pix::FilterChoice c = pix::ChooseFilter(r.filter, r.colour, r.level);
    EXPECT_EQ(c.mode, r.mode) << int(r.filter) << " level " << int(r.level);
    EXPECT_EQ(c.strength, r.strength) << int(r.filter) << " level " << int(r.level);
  }
  // Unsharp 16 on a centre of 120 with four neighbours of 100: m = 104, 136.
  Image cross(4, Line(3, 100));
  cross[1][1] = 120;
  // With the corners at 120, a kernel that averaged all nine pixels would find a mean of 1000 / 9
  // = 111 and give 129 instead of 136.
  for (int y : {0, 2}) cross[y][0] = cross[y][2] = 120;  // corners do not count
  EXPECT_EQ(Filtered(NeighbourFilter::kUnsharp, 16, cross)[1][1], 136);
}

TEST(NeighbourFilters, MatchTheModelInEveryBandSplit) {
  // The splits all add up to 10 lines and so give 9 outputs. They include a first band of one
  // line, which yields nothing by itself, and a last band of one line, which has to lean on the
  // history.
  const std::vector<std::vector<std::uint32_t>> splits = {{10}, {4, 4, 2}, {1, 2, 7}, {3, 3, 3, 1}};
  // Widths 1 and 2 are narrower than the windows, so both ends of a line meet in one pixel. In
  // gray, 17 and 33 bytes run one byte past a 16-byte group.
  for (std::uint32_t width : {1u, 2u, 5u, 17u, 33u}) {
    for (bool colour : {false, true}) {
      const std::uint32_t bpp = colour ? 3 : 1;
      const Image image = filtertest::RandomImage(width, bpp, 10, width * 7 + bpp);
      for (Build build : {Build::kVector, Build::kPlain}) {
        for (const Case& c : kCases) {
          const pix::FilterChoice choice = pix::ChooseFilter(c.filter, colour, c.level);
          for (bool bottomUp : {false, true}) {
            // One expected image serves all splits, because the result must not depend on how the
            // lines are cut into bands. Orientation is passed to the model since it decides which
            // byte counts as red in the colour ranking.
            const Image expected = filtertest::ReferenceNeighbour(choice, colour, build == Build::kPlain, bottomUp,
                                                                  image, width, 9);
            for (const auto& split : splits) {
              for (bool inPlace : {false, true}) {
                const auto run = filtertest::RunBands(image, width * bpp, split, 2, 1, bottomUp, inPlace,
                                                      Call(c.filter, colour, c.level, width, bottomUp, build));
                ASSERT_EQ(run.result, 0);
                ASSERT_EQ(run.out, expected) << "filter " << int(c.filter) << " level " << int(c.level) << " width "
                                             << width << " colour " << colour << " plain " << (build == Build::kPlain)
                                             << " bottom-up " << bottomUp << " bands " << split.size()
                                             << " in place " << inPlace;
              }
            }
            // The row kernels' plain forms in the bands: one split shows
            // that the bands take them (row_kernels_test.cpp compares the
            // kernels themselves).
            testsupport::PlainKernels plain;
            // The object declared above lives to the end of this pass of the orientation loop, so
            // it does not cover the split runs of the next pass.
            const auto run = filtertest::RunBands(image, width * bpp, splits[1], 2, 1, bottomUp, false,
                                                  Call(c.filter, colour, c.level, width, bottomUp, build));
            ASSERT_EQ(run.result, 0);
            ASSERT_EQ(run.out, expected) << "filter " << int(c.filter) << " level " << int(c.level) << " width "
                                         << width << " colour " << colour << " plain " << (build == Build::kPlain)
                                         << " bottom-up " << bottomUp << " plain kernels";
          }
        }
      }
    }
  }
}

TEST(NeighbourFilters, PlainColourMedianCopiesWholePixels) {
  // Per channel the centre's median is (5, 5, 250), a pixel the window does
  // not hold; by luminance (keys 0 x3, 5, 25, 255 x4) it is the pixel of key 25.
  Image image(3, Line(9, 0));
  // The bottom line supplies three of the four white pixels. Together with the one above-left they
  // fill ranks 5 to 8, which puts key 25 at rank 4, the middle.
  for (int x = 0; x < 3; ++x) {
    for (int ch = 0; ch < 3; ++ch) image[2][x * 3 + ch] = 255;
  }
  image[0][0] = image[0][1] = image[0][2] = 255;  // above-left: white (key 255)
  image[1][3] = 5, image[1][4] = 5, image[1][5] = 5;  // centre: key 5
  image[1][0] = 0, image[1][1] = 0, image[1][2] = 250;  // left: key 25
  const pix::FilterChoice median = pix::ChooseFilter(NeighbourFilter::kMedian, true, 0);
  const Image plain = filtertest::ReferenceNeighbour(median, true, true, false, image, 3, 2);
  const auto run = filtertest::RunBands(image, 9, {3}, 2, 1, false, false,
                                        Call(NeighbourFilter::kMedian, true, 0, 3, false, Build::kPlain));
  ASSERT_EQ(run.out, plain);
  EXPECT_EQ(Line(run.out[1].begin() + 3, run.out[1].begin() + 6), (Line{0, 0, 250}));
  const auto vector = filtertest::RunBands(image, 9, {3}, 2, 1, false, false,
                                           Call(NeighbourFilter::kMedian, true, 0, 3, false, Build::kVector));
  // The vector build ranks channels separately: red and green have 5 in the middle, from the
  // centre pixel, and blue has 250, from the left one.
  EXPECT_EQ(Line(vector.out[1].begin() + 3, vector.out[1].begin() + 6), (Line{5, 5, 250}));
}

TEST(NeighbourFilters, RectangleIsAnImageOfItsOwn) {
  const std::uint32_t width = 14, lines = 11, bpl = width + 2;
  const Image image = filtertest::RandomImage(width, 1, lines, 5);
  // The fill value in the two bytes after each line's pixels shows whether the filter strays into
  // the padding.
  Line buffer(std::size_t{bpl} * lines, 0xEE);
  for (std::uint32_t y = 0; y < lines; ++y) std::memcpy(&buffer[y * bpl], image[y].data(), width);
  const ImageRect given{10, 8, 2, 1};  // corners swapped
  for (const Case& c : kCases) {
    Line out = buffer;
    ImageRect rect = given;
    // The source is also the destination, and no history is passed, since a rectangle is filtered
    // in a single call.
    const pix::FilterBand band{out.data(), out.data(), bpl, width, lines, 0, pixrec::BAND_RECT, nullptr, &rect};
    ASSERT_EQ(pix::RunNeighbourFilter(c.filter, false, c.level, band, Build::kVector), 0);
    EXPECT_EQ(rect.left, 10) << "the caller's rectangle is left as it was";
    Image inside;
    // The model sees the cut-out alone, so pixels at the rectangle's border repeat themselves
    // instead of taking neighbours from the surrounding image. The end iterator 11 is exclusive.
    for (std::uint32_t y = 1; y <= 8; ++y) inside.emplace_back(image[y].begin() + 2, image[y].begin() + 11);
    const Image expected =
        filtertest::ReferenceNeighbour(pix::ChooseFilter(c.filter, false, c.level), false, false, false, inside, 9, 8);
    for (std::uint32_t y = 0; y < lines; ++y) {
      for (std::uint32_t x = 0; x < bpl; ++x) {
        const bool in = y >= 1 && y <= 8 && x >= 2 && x <= 10;
        // Outside the rectangle, padding included, the bytes must equal the untouched buffer.
        const std::uint8_t want = in ? expected[y - 1][x - 2] : buffer[y * bpl + x];
        ASSERT_EQ(out[y * bpl + x], want) << int(c.filter) << " at " << x << "," << y;
      }
    }
  }
  // One column, or one line: nothing to filter.
  Line out = buffer;
  // The first rectangle has equal left and right, the second equal top and bottom. Both must be
  // answered with 8 and leave the pixels alone.
  const ImageRect column{5, 5, 5, 20}, row{0, 3, 13, 3};
  for (const ImageRect* r : {&column, &row}) {
    const pix::FilterBand band{out.data(), out.data(), bpl, width, lines, 0, pixrec::BAND_RECT, nullptr, r};
    EXPECT_EQ(pix::RunNeighbourFilter(NeighbourFilter::kBlur, false, 1, band, Build::kVector), 8);
  }
  EXPECT_EQ(out, buffer);
  // No rectangle: the whole image, its last line below itself; bottom-up,
  // the image's first line is the buffer's last.
  const pix::FilterBand whole{out.data(), out.data(), bpl, width, lines, 1, pixrec::BAND_RECT, nullptr, nullptr};
  // This run filters out in place and relies on it still holding the original pixels, which the
  // comparison just above has established.
  ASSERT_EQ(pix::RunNeighbourFilter(NeighbourFilter::kBlur, false, 2, whole, Build::kVector), 0);
  const Image flipped(image.rbegin(), image.rend());
  // All 11 lines are expected: in this mode no look-ahead line is held back.
  const Image expected = filtertest::ReferenceNeighbour(pix::ChooseFilter(NeighbourFilter::kBlur, false, 2), false,
                                                        false, true, flipped, width, lines);
  // The model's line y is compared with buffer line lines - 1 - y, undoing the flip.
  for (std::uint32_t y = 0; y < lines; ++y)
    EXPECT_EQ(Line(&out[(lines - 1 - y) * bpl], &out[(lines - 1 - y) * bpl] + width), expected[y]) << y;
}

TEST(NeighbourFilters, Refusals) {
  Line img(64, 9), history(32, 0);
  const auto run = [&](const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bpl, std::uint32_t width,
                       std::uint32_t lines, std::uint8_t position, std::uint8_t* hist) {
    const pix::FilterBand band{src, dst, bpl, width, lines, 0, position, hist, nullptr};
    return pix::RunNeighbourFilter(NeighbourFilter::kSharpen, false, 1, band, Build::kVector);
  };
  // The codes also fix the order of the checks. A null buffer with width 0 gives 11, so the
  // pointers are tested before the size; zero lines with position 7 gives 9, so the size is tested
  // before the position.
  EXPECT_EQ(run(img.data(), img.data(), 8, 8, 4, 5, history.data()), 13);
  EXPECT_EQ(run(img.data(), nullptr, 8, 0, 4, 0, history.data()), 11);
  EXPECT_EQ(run(img.data(), img.data(), 8, 8, 0, 7, history.data()), 9);
  EXPECT_EQ(run(img.data(), img.data(), 8, 8, 4, 0, nullptr), 11);
  EXPECT_EQ(run(img.data(), img.data(), 8, 9, 4, 0, history.data()), 13);  // 9 pixels in 8 bytes
  // The refused calls that had img as their destination must not have changed it.
  EXPECT_EQ(img, Line(64, 9));
  // A first band of one line fills the history and writes nothing.
  Line out(8, 1);
  // With one look-ahead line, a first band of one line has no output yet. Its pixels must be kept
  // in the history for the next band, which the check below confirms.
  EXPECT_EQ(run(img.data(), out.data(), 8, 8, 1, 0, history.data()), 0);
  EXPECT_EQ(out, Line(8, 1));
  EXPECT_EQ(Line(history.begin(), history.begin() + 8), Line(8, 9));
  // No working memory: 10, nothing written.
  mem::FailNth(mem::Kind::kHeap, 1);
  // All arguments are valid here, so the failed allocation is what the call reports. The source
  // holds 9 and the destination 1, so even one copied line would be noticed.
  EXPECT_EQ(run(img.data(), out.data(), 8, 8, 4, 3, history.data()), 10);
  mem::FailNth(mem::Kind::kHeap, 0);
  EXPECT_EQ(out, Line(8, 1));
}

TEST(LineFilters, BlurAndSharpen) {
  Line line = {0, 0, 255, 0};
  // Success is 1 for the line filters, unlike the 0 of the band filters.
  EXPECT_EQ(pix::BlurLine(line.data(), 4, 4, 1), 1);
  // Pixel 1 is (0 + 0 + 255) >> 2 = 63 and pixel 2 is 510 >> 2 = 127. The last pixel takes itself
  // as its right neighbour: (255 + 0 + 0) >> 2 = 63.
  EXPECT_EQ(line, (Line{0, 63, 127, 63}));
  line = {0, 0, 255, 0};
  EXPECT_EQ(pix::SharpenLine(line.data(), 4, 4, 1), 1);
  // The bright pixel becomes 8 * 255 / 6 = 340, clamped to 255, and its neighbours become -255 /
  // 6, clamped to 0.
  EXPECT_EQ(line, (Line{0, 0, 255, 0}));
  // A kind other than 1 or 2 is answered as done, with the line left as it is.
  EXPECT_EQ(pix::SharpenLine(line.data(), 4, 4, 3), 1);
  EXPECT_EQ(line, (Line{0, 0, 255, 0}));
  // Colour channels on their own; a one-pixel line is its own neighbour.
  Line colour = {0, 100, 40, 255, 100, 40};
  EXPECT_EQ(pix::BlurLine(colour.data(), 2, 6, 2), 1);
  // Neighbours are three bytes apart. The first channel gives 255 >> 2 = 63 and (0 + 510 + 255) >>
  // 2 = 191, while the two flat channels keep 100 and 40.
  EXPECT_EQ(colour, (Line{63, 100, 40, 191, 100, 40}));
  Line one = {90};
  EXPECT_EQ(pix::SharpenLine(one.data(), 1, 1, 1), 1);
  // With both neighbours equal to the pixel, (720 - 180) / 6 returns 90.
  EXPECT_EQ(one, Line{90});
  // Two lines 5 bytes apart, the fifth byte of each not a pixel.
  Line two = {0, 0, 255, 0, 7, 0, 255, 0, 0, 7};
  // The stride of 5 steps over the extra byte, so the 7s neither change nor blend into pixel 3.
  EXPECT_EQ(pix::BlurLineEX(two.data(), 4, 5, 2, 1), 1);
  EXPECT_EQ(two, (Line{0, 63, 127, 63, 7, 63, 127, 63, 0, 7}));
  // No lines to filter counts as success, decided before any memory is requested.
  EXPECT_EQ(pix::SharpenLineEX(two.data(), 4, 5, 0, 1), 1);
  // Refusals.
  EXPECT_EQ(pix::BlurLine(nullptr, 4, 4, 1), 11);
  EXPECT_EQ(pix::BlurLine(line.data(), 0, 4, 1), 9);
  EXPECT_EQ(pix::SharpenLineEX(line.data(), 4, 0, 1, 1), 9);
  EXPECT_EQ(pix::BlurLine(line.data(), 4, 3, 1), 13);
  // Two colour pixels need 6 bytes, so a line of 5 is refused; the check is on bytes rather than
  // pixels.
  EXPECT_EQ(pix::BlurLine(colour.data(), 2, 5, 2), 13);
  mem::FailNth(mem::Kind::kHeap, 1);
  EXPECT_EQ(pix::BlurLine(line.data(), 4, 4, 1), 10);
  mem::FailNth(mem::Kind::kHeap, 0);
  // The working copy is allocated before the first pixel is written, so a failed call leaves the
  // line whole.
  EXPECT_EQ(line, (Line{0, 0, 255, 0}));
}

}  // namespace
