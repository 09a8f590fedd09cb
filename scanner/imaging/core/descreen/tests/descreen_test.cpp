// The descreen: its filter choice, the stated vectors, every filter against
// the plain model in any band split, orientation and build, the rectangle
// mode and the refusals; the row kernel against its vector form and the
// rank networks behind the vector build.
#include "scanner/imaging/core/descreen/descreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/testsupport/plain_kernels.h"
#include "scanner/imaging/core/descreen/descreen_internal.h"
#include "scanner/imaging/core/descreen/sort_network.h"
#include "scanner/imaging/core/filter/tests/filter_reference.h"
#include "shared/memory.h"

namespace {

using filtertest::Image;
using filtertest::Line;
using pix::Build;

// Every filter number RunDescreen is tested with as valid; Refusals uses 4 as one that is not.
const std::uint8_t kFilters[] = {1, 2, 3, 6, 8, 9, 10, 11, 12, 13};

// Binds a filter's settings into the callback that RunBands invokes for each band. The captures
// are copies, so the callback can outlive the arguments. The last band field is null: no
// rectangle.
filtertest::BandCall Call(std::uint8_t filter, bool colour, std::uint32_t width, bool bottomUp, Build build) {
  return [=](const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bpl, std::uint32_t lines, std::uint8_t position,
             std::uint8_t* history) {
    const pix::FilterBand band{src,      dst,     bpl, width, lines, bottomUp ? std::uint8_t{1} : std::uint8_t{0},
                                 position, history, nullptr};
    return pix::RunDescreen(colour, band, filter, build);
  };
}

// A gray image through one filter as a single band with its two look-ahead lines.
Image Descreened(std::uint8_t filter, const Image& image, Build build = Build::kVector) {
  // Gray images have one byte per pixel, so the line length is also the width. The result has two
  // lines fewer than the input, since the last two serve only as look-ahead.
  const auto width = static_cast<std::uint32_t>(image[0].size());
  const auto run = filtertest::RunBands(image, width, {static_cast<std::uint32_t>(image.size())}, 4, 2, false, false,
                                        Call(filter, false, width, false, build));
  EXPECT_EQ(run.result, 0);
  return run.out;
}

// The cases sit on the class limits. The smaller resolution decides: 1200 x 600 is class 4, and
// with 255 lpi in screen class 5 the table gives 13. The 150 and 200 dpi rows match exact values
// only, so 201 falls back to class 0.
TEST(Descreen, FilterChoice) {
  // resolution y, x, screen lpi: resolution class, screen class, filter
  const struct {
    std::uint16_t y, x;
    std::uint8_t lpi;
    int resolutionClass, screenClass, filter;
  } cases[] = {
      {150, 600, 84, 6, 0, 6},   {299, 299, 85, 0, 1, 6},   {300, 300, 149, 1, 2, 10}, {599, 700, 150, 3, 3, 2},
      {200, 200, 199, 5, 4, 8},  {201, 201, 200, 0, 5, 8},  {250, 250, 120, 0, 2, 8},  {450, 450, 160, 2, 3, 1},
      {550, 550, 120, 3, 2, 2},  {600, 600, 60, 4, 0, 12},  {350, 350, 180, 1, 4, 11}, {1200, 600, 255, 4, 5, 13},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pix::ResolutionClass(c.y, c.x), c.resolutionClass) << c.y << "/" << c.x;
    EXPECT_EQ(pix::ScreenClass(c.lpi), c.screenClass) << int(c.lpi);
    EXPECT_EQ(pix::DescreenFilterFor(pix::kDescreenTable, c.lpi, c.y, c.x), c.filter) << c.y << "/" << int(c.lpi);
  }
}

TEST(Descreen, SpotsOnBlack) {
  // A 200 spot at column 4 of line 3 in a 9 x 8 black image (plus two
  // look-ahead lines).
  Image spot(10, Line(9, 0));
  spot[3][4] = 200;
  Image eight(8, Line(9, 0));
  eight[2][4] = 25;
  eight[3][3] = 25, eight[3][4] = 103, eight[3][5] = 25;
  eight[4][3] = 3, eight[4][4] = 12, eight[4][5] = 3;
  eight[5][4] = 1;
  EXPECT_EQ(Descreened(8, spot), eight);
  // A lone spot has the highest rank of its window, and these filters read only middle ranks, so
  // it vanishes.
  for (std::uint8_t filter : {1, 2, 3, 6}) EXPECT_EQ(Descreened(filter, spot), Image(8, Line(9, 0))) << int(filter);
  // Filter 9 averages the ranked mean, 0 here, with the centre pixel: (0 + 200) / 2 = 100. In the
  // windows around it the spot is again the highest rank and drops out.
  Image half(8, Line(9, 0));
  half[3][4] = 100;
  EXPECT_EQ(Descreened(9, spot), half);
}

// Reflection folds columns -1 and -2 onto 1 and 2, so with the centre weights 1 2 4 2 1 the three
// positions weigh 4, 2 + 2 and 1 + 1 of 18: 56, 56 and 28. In the shortened kernel they weigh 4, 2
// and 0 of 12: 84, 42 and 0.
TEST(Descreen, WideFilterEdgesByBuild) {
  // Filter 11 at the first column, a window of black whose centre row holds
  // 252 in column 0, 1 or 2: reflected (vector build) 56, 56, 28; the
  // shortened kernels (plain build) 84, 42, 0.
  const int vector[3] = {56, 56, 28}, plain[3] = {84, 42, 0};
  for (int column = 0; column < 3; ++column) {
    // Rows 0 to 4 are the window, with the centre at 2; row 5 takes the output.
    pix::PaddedRows rows;
    ASSERT_TRUE(rows.Allocate(6, 12, 1, 4));
    Line centre(12, 0);
    centre[column] = 252;
    // The temporary black line lives until the end of the full expression, so its pointer stays
    // valid during Load.
    for (std::size_t r = 0; r < 6; ++r) rows.Load(r, r == 2 ? centre.data() : Line(12, 0).data(), pix::EdgeRule::kReflect);
    const pix::DescreenRows window{rows.Row(0), rows.Row(1), rows.Row(2), rows.Row(3), rows.Row(4)};
    pix::DescreenRow(11, window, rows.Row(5), 12, 1);
    EXPECT_EQ(rows.Row(5)[0], vector[column]) << column;
    // Runs on the same output row after the kernel, so the first column now holds the plain
    // build's value.
    pix::DescreenPlainEdges(11, window, rows.Row(5), 12, 1);
    EXPECT_EQ(rows.Row(5)[0], plain[column]) << column;
  }
}

TEST(Descreen, MatchesTheModelInEveryBandSplit) {
  // Each split adds up to the 16 input lines. The band of 2 lines only fills the history and gives
  // no output; the band of 1 line in {3, 1, 12} comes after the first, where so short a band is
  // allowed.
  const std::vector<std::vector<std::uint32_t>> splits = {{16}, {6, 5, 5}, {2, 7, 7}, {3, 1, 12}};
  // Widths 1 to 4 are narrower than the five columns the wider filters read, so a window there
  // reaches past both edges at once. Width 21 needs more than one 16-byte block even in gray.
  for (std::uint32_t width : {1u, 2u, 3u, 4u, 7u, 8u, 9u, 21u}) {
    for (bool colour : {false, true}) {
      const std::uint32_t bpp = colour ? 3 : 1;
      const Image image = filtertest::RandomImage(width, bpp, 16, width * 5 + bpp);
      for (Build build : {Build::kVector, Build::kPlain}) {
        for (std::uint8_t filter : kFilters) {
          for (bool bottomUp : {false, true}) {
            const Image expected =
                filtertest::ReferenceDescreen(filter, colour, build == Build::kPlain, bottomUp, image, width, 14);
            for (const auto& split : splits) {
              for (bool inPlace : {false, true}) {
                const auto run = filtertest::RunBands(image, width * bpp, split, 4, 2, bottomUp, inPlace,
                                                      Call(filter, colour, width, bottomUp, build));
                ASSERT_EQ(run.result, 0);
                ASSERT_EQ(run.out, expected) << "filter " << int(filter) << " width " << width << " colour " << colour
                                             << " plain " << (build == Build::kPlain) << " bottom-up " << bottomUp
                                             << " bands " << split.size() << " in place " << inPlace;
              }
            }
            // The row kernels' plain forms in the bands: one split shows
            // that the bands take them (row_kernels_test.cpp compares the
            // kernels themselves).
            testsupport::PlainKernels plain;
            const auto run = filtertest::RunBands(image, width * bpp, splits[1], 4, 2, bottomUp, false,
                                                  Call(filter, colour, width, bottomUp, build));
            ASSERT_EQ(run.result, 0);
            ASSERT_EQ(run.out, expected) << "filter " << int(filter) << " width " << width << " colour " << colour
                                         << " plain " << (build == Build::kPlain) << " bottom-up " << bottomUp
                                         << " plain kernels";
          }
        }
      }
    }
  }
}

// The weights of each filter add up to its divisor, so a flat value must come back exactly, at the
// edges too. For filter 11, 18 * 141 = 2538 and 2538 / 18 = 141; a division one too low would show
// as 140.
TEST(Descreen, FlatImagesStayFlat) {
  for (std::uint32_t width : {1u, 2u, 5u, 8u, 13u}) {
    for (Build build : {Build::kVector, Build::kPlain}) {
      for (bool colour : {false, true}) {
        for (std::uint8_t filter : kFilters) {
          const std::uint32_t bytes = width * (colour ? 3 : 1);
          const auto run = filtertest::RunBands(Image(7, Line(bytes, 141)), bytes, {7}, 4, 2, false, false,
                                                Call(filter, colour, width, false, build));
          EXPECT_EQ(run.out, Image(5, Line(bytes, 141))) << int(filter) << " width " << width;
        }
      }
    }
  }
}

TEST(Descreen, RectangleIsAnImageOfItsOwn) {
  const std::uint32_t width = 14, lines = 11, bpl = width + 3;
  const Image image = filtertest::RandomImage(width, 1, lines, 11);
  // The lines are 3 bytes longer than the image, and the 0xEE there must survive the filter like
  // the pixels around the rectangle.
  Line buffer(std::size_t{bpl} * lines, 0xEE);
  for (std::uint32_t y = 0; y < lines; ++y) std::memcpy(&buffer[y * bpl], image[y].data(), width);
  Image inside;
  for (std::uint32_t y = 1; y <= 8; ++y) inside.emplace_back(image[y].begin() + 2, image[y].begin() + 11);
  const ImageRect rect{2, 1, 10, 8};
  for (std::uint8_t filter : kFilters) {
    Line out = buffer;
    // Source and destination are the same buffer. The rectangle needs no history, and all its 8
    // lines come out, with no look-ahead lines held back.
    const pix::FilterBand band{out.data(), out.data(), bpl, width, lines, 0, pixrec::BAND_RECT, nullptr, &rect};
    ASSERT_EQ(pix::RunDescreen(false, band, filter, Build::kVector), 0);
    const Image expected = filtertest::ReferenceDescreen(filter, false, false, false, inside, 9, 8);
    for (std::uint32_t y = 0; y < lines; ++y) {
      for (std::uint32_t x = 0; x < bpl; ++x) {
        const bool in = y >= 1 && y <= 8 && x >= 2 && x <= 10;
        ASSERT_EQ(out[y * bpl + x], in ? expected[y - 1][x - 2] : buffer[y * bpl + x]) << int(filter) << " at " << x
                                                                                          << "," << y;
      }
    }
  }
  Line out = buffer;
  // Columns 2 and 3 only: a rectangle two pixels wide is refused with 8 and the buffer stays as it
  // was, although whole images of width 1 and 2 are filtered.
  const ImageRect narrow{2, 1, 3, 8};
  const pix::FilterBand band{out.data(), out.data(), bpl, width, lines, 0, pixrec::BAND_RECT, nullptr, &narrow};
  EXPECT_EQ(pix::RunDescreen(false, band, 8, Build::kVector), 8);
  EXPECT_EQ(out, buffer);
}

TEST(Descreen, Refusals) {
  // Input and output start with different values, 9 and 1, so a line written by a refused call
  // would show in out.
  Line img(64, 9), history(64, 0), out(64, 1);
  const auto run = [&](std::uint32_t lines, std::uint8_t position, std::uint8_t* hist, std::uint8_t filter = 8) {
    const pix::FilterBand band{img.data(), out.data(), 8, 8, lines, 0, position, hist, nullptr};
    return pix::RunDescreen(false, band, filter, Build::kVector);
  };
  EXPECT_EQ(run(4, 5, history.data()), 13);
  EXPECT_EQ(run(4, 0, nullptr), 11);
  EXPECT_EQ(run(0, 0, history.data()), 9);
  // One line is too few to start with at position 0, and at position 3 as well; two lines are
  // enough.
  EXPECT_EQ(run(1, 0, history.data()), 9);
  EXPECT_EQ(run(1, 3, history.data()), 9);
  EXPECT_EQ(run(4, 0, history.data(), 4), 13);
  // Two lines only fill the history.
  EXPECT_EQ(run(2, 0, history.data()), 0);
  EXPECT_EQ(out, Line(64, 1));
  // Makes the first heap allocation fail. The call must report 10 and, as the comparison below
  // shows, leave the output alone.
  mem::FailNth(mem::Kind::kHeap, 1);
  EXPECT_EQ(run(4, 3, history.data()), 10);
  mem::FailNth(mem::Kind::kHeap, 0);
  EXPECT_EQ(out, Line(64, 1));
}

// The vector build's rank networks: by the 0-1 principle, a network that
// puts the right values at its ranks for every input of zeros and ones does
// so for every input.
template <typename Net>
void CheckRanks(std::size_t n, std::size_t first, std::size_t last) {
  // Tries all 2^n inputs: 512 for 9 values, 32768 for 15. The shift needs n below 32, and v holds
  // at most 16 values.
  for (std::uint32_t bits = 0; bits < (1u << n); ++bits) {
    __m128i v[16];
    for (std::size_t i = 0; i < n; ++i) v[i] = _mm_set1_epi8(static_cast<char>((bits >> i) & 1));
    pix::ApplyNetwork<Net>(v);
    // Sorted, the zeros come first, so rank r holds 0 exactly when r is below their number. With 9
    // values and 4 ones there are 5 zeros: ranks 2 to 4 must be 0, ranks 5 and 6 must be 1.
    const std::size_t zeros = n - static_cast<std::size_t>(__builtin_popcount(bits));
    for (std::size_t r = first; r <= last; ++r) {
      // All sixteen lanes hold the same value, so looking at the lowest one is enough.
      ASSERT_EQ(_mm_cvtsi128_si32(v[r]) & 1, r < zeros ? 0 : 1) << n << " values, rank " << r << ", input " << bits;
    }
  }
}
struct Net9 {
  // The network has to be a static constexpr member, because ApplyNetwork uses its count as a
  // template argument. Ranks 2 to 6 of 9 are those of filters 6 and 9.
  static constexpr pix::Network kSteps = pix::SelectionNetwork(9, 2, 6);
};
struct Net12 {
  static constexpr pix::Network kSteps = pix::SelectionNetwork(12, 5, 6);
};
struct Net15 {
  // With all 15 ranks chosen no comparator is dropped, so this checks the full sort that the
  // shorter networks are cut from.
  static constexpr pix::Network kSteps = pix::SelectionNetwork(15, 0, 14);
};

TEST(Descreen, RankNetworksSelect) {
  CheckRanks<Net9>(9, 2, 6);
  CheckRanks<Net12>(12, 5, 6);
  CheckRanks<Net15>(15, 0, 14);
  // Deciding two ranks of 12 must take fewer steps than sorting 15 values.
  EXPECT_LT(Net12::kSteps.count, Net15::kSteps.count);
}

// The row kernel, plain and vector, on the same rows of edge values.
TEST(Descreen, RowKernelGivesItsVectorFormsBytes) {
  // The fixed seed gives the same rows in every run, so a failure can be repeated.
  std::mt19937 rng(11);
  for (std::uint32_t width : filtertest::kKernelWidths)
    for (std::uint32_t bpp : {1u, 3u})
      for (int trial = 0; trial < 8; ++trial) {
        filtertest::EdgeValueRows rows(width, bpp, rng);
        const pix::DescreenRows five = {rows.Row(0), rows.Row(1), rows.Row(2), rows.Row(3), rows.Row(4)};
        for (std::uint8_t filter : {1, 2, 3, 6, 8, 9, 10, 11, 12, 13}) {
          const auto plain =
              rows.Out([&](std::uint8_t* o) { pix::DescreenRow(filter, five, o, rows.Bytes(), int(bpp)); });
          // The vector kernel stores whole blocks of 16 bytes and may write up to 15 bytes past
          // rows.Bytes(), so the buffer handed to it needs that much room.
          const auto vector =
              rows.Out([&](std::uint8_t* o) { pix::DescreenRowSse2(filter, five, o, rows.Bytes(), int(bpp)); });
          ASSERT_EQ(plain, vector) << "filter " << int(filter) << " width " << width << " bpp " << bpp << " trial "
                                   << trial;
        }
      }
}

}  // namespace
