// Pixel operations: inversion, mirrors, gray to 1 bit, the threshold
// matrices and their row phase, truncation and pixel insertion.
#include "scanner/imaging/core/pixel/pixel_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "scanner/imaging/core/pixel/pixel_internal.h"
#include "shared/memory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using pixrec::IPR_BAD_PARAM;
using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NO_MEMORY;
using pixrec::IPR_NULL_POINTER;
using pixrec::IPR_OK;

TEST(InvertImg, ComplementsEveryByteOfEveryLine) {
  // Worked bytes: 0x7F becomes 0x80 and 0x9A becomes 0x65. The fourth byte of each line is
  // complemented like the rest.
  const Bytes src = {0x00, 0x7F, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A};  // two lines of 4, padding included
  Bytes dst(8, 0xEE);
  ASSERT_EQ(pix::InvertImg(src.data(), dst.data(), 4, 2, 1), IPR_OK);
  EXPECT_EQ(dst, (Bytes{0xFF, 0x80, 0x00, 0xED, 0xCB, 0xA9, 0x87, 0x65}));
  // The second run works in place and passes the other orientation, yet must give the same bytes.
  Bytes in = src;
  ASSERT_EQ(pix::InvertImg(in.data(), in.data(), 4, 2, 0), IPR_OK);
  EXPECT_EQ(in, dst);
}

TEST(InvertImg, ChecksAddressesBeforeSizes) {
  std::uint8_t b[4] = {};
  // Null pointer and zero sizes together: the pointer code must win, which pins the order of the
  // checks.
  EXPECT_EQ(pix::InvertImg(b, nullptr, 0, 0, 0), IPR_NULL_POINTER);
  EXPECT_EQ(pix::InvertImg(b, b, 0, 1, 0), IPR_BAD_SIZE);
  EXPECT_EQ(pix::InvertImg(b, b, 4, 0, 0), IPR_BAD_SIZE);
}

TEST(MirrorBW, ReversesBitsInPlaceAndIntoAnotherBuffer) {
  // With width 3 only the top three bits, 110, are pixels; the 0xAA bytes are markers that must
  // survive the in-place run.
  std::uint8_t line[4] = {0b11000000, 0xAA, 0xAA, 0xAA};
  std::uint8_t out[4] = {0x55, 0x55, 0x55, 0x55};
  ASSERT_EQ(pix::MirrorBW(line, out, 4, 3, 1, 0), IPR_OK);
  EXPECT_EQ(out[0], 0b01100000);
  EXPECT_EQ(out[1], 0x55);  // past the width's bytes: untouched
  ASSERT_EQ(pix::MirrorBW(line, line, 4, 3, 1, 0), IPR_OK);
  EXPECT_EQ(line[0], 0b01100000);
  EXPECT_EQ(line[1], 0xAA);
}

TEST(MirrorBW, WideLinesMatchBitByBitReversal) {
  const std::uint32_t width = 21;
  // Width 21 takes two whole bytes and five bits of the third, so mirrored pixels cross byte
  // boundaries and the partial byte is used too.
  const Bytes src = {0b10110010, 0b01110001, 0b11010000, 0x00};
  Bytes copy(4, 0), inPlace = src;
  ASSERT_EQ(pix::MirrorBW(src.data(), copy.data(), 4, width, 1, 0), IPR_OK);
  ASSERT_EQ(pix::MirrorBW(inPlace.data(), inPlace.data(), 4, width, 1, 0), IPR_OK);
  // An independent bit reader, so the expected values do not rest on the helpers under test.
  auto bit = [](const Bytes& b, std::uint32_t x) { return (b[x / 8] >> (7 - x % 8)) & 1; };
  for (std::uint32_t x = 0; x < width; ++x) {
    EXPECT_EQ(bit(copy, x), bit(src, width - 1 - x)) << x;
    EXPECT_EQ(bit(inPlace, x), bit(src, width - 1 - x)) << x;
  }
  EXPECT_EQ(copy[2] & 0x07, 0);  // the partial byte's unused bits are clear
}

TEST(MirrorGrayColor, KeepTheMiddleAndThePixelsBytes) {
  // Five pixels in an 8-byte line: the 3 stays in the middle and the three 9s are padding that
  // must not move.
  Bytes gray = {1, 2, 3, 4, 5, 9, 9, 9};
  ASSERT_EQ(pix::MirrorGray(gray.data(), gray.data(), 8, 5, 1, 0), IPR_OK);
  EXPECT_EQ(gray, (Bytes{5, 4, 3, 2, 1, 9, 9, 9}));
  const Bytes colour = {1, 2, 3, 4, 5, 6, 7, 8};
  Bytes out(8, 0);
  ASSERT_EQ(pix::MirrorColor(colour.data(), out.data(), 8, 2, 1, 0), IPR_OK);
  // The two pixels change places, but 4, 5, 6 keep their order. The last two bytes stay 0 because
  // the copy writes pixels only, not the source's padding 7 and 8.
  EXPECT_EQ(out, (Bytes{4, 5, 6, 1, 2, 3, 0, 0}));
  EXPECT_EQ(pix::MirrorColor(colour.data(), out.data(), 5, 2, 1, 0), IPR_BAD_PARAM);  // line too short
}

TEST(MirrorV, ExchangesLinesAndKeepsTheMiddleOne) {
  Bytes img = {1, 1, 2, 2, 3, 3};
  ASSERT_EQ(pix::MirrorV(img.data(), img.data(), 2, 2, 3), IPR_OK);
  EXPECT_EQ(img, (Bytes{3, 3, 2, 2, 1, 1}));
  Bytes out(6, 0);
  // The image is already mirrored at this point, so mirroring it into another buffer must bring
  // back the original order.
  ASSERT_EQ(pix::MirrorV(img.data(), out.data(), 2, 2, 3), IPR_OK);
  EXPECT_EQ(out, (Bytes{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(pix::MirrorV(img.data(), out.data(), 2, 0, 3), IPR_BAD_SIZE);
}

TEST(GrayToBW, SetsBitsAtOrAboveTheThreshold) {
  const Bytes src = {127, 128, 255, 0};
  std::uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  ASSERT_EQ(pix::GrayToBW(src.data(), out, 4, 3, 1, 4, 128, 0), IPR_OK);
  // 127 misses the threshold, 128 meets it exactly and 255 passes: bits 011, or 0x60. The fourth
  // source byte lies past width 3 and has no say.
  EXPECT_EQ(out[0], 0x60);
  EXPECT_EQ(out[1], 0xEE);
  // Bottom-up: the source's last line in memory is the output's last too.
  const Bytes two = {0, 0, 0, 0, 255, 255, 255, 255};
  std::uint8_t bits[8] = {};
  ASSERT_EQ(pix::GrayToBW(two.data(), bits, 4, 4, 2, 4, 128, 1), IPR_OK);
  EXPECT_EQ(bits[0], 0x00);
  // Four white pixels fill the upper half of the byte; the lower half lies past the width and is
  // clear.
  EXPECT_EQ(bits[4], 0xF0);
  EXPECT_EQ(pix::GrayToBW(src.data(), out, 4, 33, 1, 4, 128, 0), IPR_BAD_PARAM);  // 33 bits need 5 bytes
}

TEST(GrayToHalftone, UsesTheMatrixRowOfThePhase) {
  const Bytes hundreds(16, 100), sixties(16, 60), white(16, 255), black(16, 0);
  std::uint8_t out[2];
  // The phase starts at row 0 and is shared by the next three calls, so each expected value
  // depends on the calls before it.
  pix::HalftonePhase phase;
  ASSERT_EQ(pix::GrayToHalftone(hundreds.data(), out, 16, 16, 1, 2, 0, 0, phase), IPR_OK);
  // Those cells are in columns 3, 4 and 5, hence bits 4, 3 and 2: 0x10 + 0x08 + 0x04 = 0x1C. The
  // next cell, 111, is already too high.
  EXPECT_EQ(out[0], 0x1C);  // cells 15, 3 and 39 of row 0 are at most 100
  // One line per call: rows 1 and then 2 of pattern 7, which is pattern 0.
  ASSERT_EQ(pix::GrayToHalftone(sixties.data(), out, 16, 16, 1, 2, 7, 0, phase), IPR_OK);
  // They sit in columns 3 and 4, giving 0x10 + 0x08; their neighbour 67 is above 60.
  EXPECT_EQ(out[0], 0x18);  // row 1: 51 and 59
  ASSERT_EQ(pix::GrayToHalftone(sixties.data(), out, 16, 16, 1, 2, 0, 0, phase), IPR_OK);
  // The smallest cell of row 2 is 75.
  EXPECT_EQ(out[0], 0x00);  // row 2: nothing at or below 60
  EXPECT_EQ(phase.row, 3);
  for (std::uint8_t pattern = 0; pattern < 5; ++pattern) {
    pix::HalftonePhase p;
    // Each round converts two lines with one phase, so the white lines meet the even rows and the
    // black ones the odd rows.
    for (int r = 0; r < 8; ++r) {
      ASSERT_EQ(pix::GrayToHalftone(white.data(), out, 16, 16, 1, 2, pattern, 0, p), IPR_OK);
      // The AND is 0xFF only if both bytes are full; the OR further down is 0 only if both are
      // empty.
      EXPECT_EQ(out[0] & out[1], 0xFF);
      ASSERT_EQ(pix::GrayToHalftone(black.data(), out, 16, 16, 1, 2, pattern, 0, p), IPR_OK);
      EXPECT_EQ(out[0] | out[1], 0x00);
    }
  }
}

TEST(HalftoneMatrices, HoldEveryRankOnce) {
  std::set<int> clustered, others;
  // Two sets of 64 thresholds: 3, 7, ..., 255 for pattern 0, and for the others 4 to 128 in steps
  // of 4, then 131 to 255. The step from 128 to 131 falls between k = 31 and k = 32.
  for (int k = 0; k < 64; ++k) {
    clustered.insert(4 * k + 3);
    others.insert(k < 32 ? 4 * (k + 1) : 4 * k + 3);
  }
  // Each entry is the rank, counted from 0, of the first cell of a row: row 1 starts with 243 = 4
  // * 60 + 3, hence 60.
  const int offsets[8] = {0, 60, 18, 47, 33, 29, 51, 14};  // the line screen's rows
  for (std::uint8_t pattern = 0; pattern < 5; ++pattern) {
    const auto& m = pix::HalftoneMatrix(pattern);
    std::set<int> seen;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) seen.insert(m[r][c]);
    // A matrix has 64 cells and each expected set 64 members, so equality also rules out repeated
    // thresholds.
    EXPECT_EQ(seen, pattern == 0 ? clustered : others) << "pattern " << int{pattern};
  }
  const auto& line = pix::HalftoneMatrix(2);
  const auto& turned = pix::HalftoneMatrix(3);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      // One column to the right adds 8 ranks, wrapping at 64. Row 1, column 1: (8 + 60) % 64 = 4,
      // and rank 4 stands for threshold 4 * 5 = 20.
      const int rank = (8 * c + offsets[r]) % 64;
      EXPECT_EQ(line[r][c], rank < 32 ? 4 * (rank + 1) : 4 * rank + 3) << r << "," << c;
      EXPECT_EQ(turned[r][c], line[c][r]);
    }
}

TEST(TruncateImg, CopiesTheTopLeftPartOnlyWhenSmaller) {
  // 4 x 3 gray, bytes per line 4; lines 0x10.., 0x20.., 0x30..
  const Bytes src = {0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x23, 0x30, 0x31, 0x32, 0x33};
  // TruncateImg returns 1 whether it copies or not, so the untouched 0xEE bytes are the real
  // evidence for the two refused calls.
  Bytes dst(12, 0xEE);
  EXPECT_EQ(pix::TruncateImg(src.data(), 4, 4, 3, 1, 0, dst.data(), 4, 4, 3), 1);  // same size
  // Fewer lines do not help: a width of 5 against 4 is enough to refuse the copy.
  EXPECT_EQ(pix::TruncateImg(src.data(), 4, 4, 3, 1, 0, dst.data(), 8, 5, 2), 1);  // wider
  EXPECT_EQ(dst, Bytes(12, 0xEE));
  // Bottom-up: image line 0 is the last in memory, in both buffers.
  ASSERT_EQ(pix::TruncateImg(src.data(), 4, 4, 3, 1, 1, dst.data(), 0, 2, 2), 1);
  // The image's top two lines are the last two in memory, 0x30 and 0x20, and are stored bottom-up
  // again. Width 2 is padded to 4-byte lines, so columns 2 and 3 come along from the source
  // instead of being zeroed.
  EXPECT_EQ(Bytes(dst.begin(), dst.begin() + 8), (Bytes{0x20, 0x21, 0x22, 0x23, 0x30, 0x31, 0x32, 0x33}));
  EXPECT_EQ(pix::TruncateImg(src.data(), 4, 4, 3, 1, 0, nullptr, 4, 2, 2), IPR_NULL_POINTER);
}

TEST(TruncateImg, NeverReadsPastAShortSourceLine) {
  // Gray 6 x 2 with bytes per line 6; width 5 keeps 8-byte lines.
  const Bytes src = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  Bytes dst(16, 0xEE);
  ASSERT_EQ(pix::TruncateImg(src.data(), 6, 6, 2, 1, 0, dst.data(), 0, 5, 2), 1);
  // Each line takes min(8, 6) = 6 bytes and two zeros. The sixth byte lies past width 5 but within
  // the source line, so it is copied; reading eight would have pulled 7 and 8 into the first line.
  EXPECT_EQ(dst, (Bytes{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}));
}

TEST(InsertPixel, InsertsMeansAndDropsTheLastPixels) {
  const struct {
    std::vector<std::uint32_t> positions;
    Bytes out;
  } cases[] = {
      {{2}, {10, 20, 25, 30}},
      {{3, 1}, {10, 20, 30, 40}},  // 3 is not below width - 1, and the run stops there
      {{1, 2}, {10, 15, 20, 25}},
      {{0, 1}, {10, 15, 20, 30}},  // 0 is skipped
  };
  // First case traced: 10 and 20 are copied, the mean (20 + 30) / 2 = 25 goes in before column 2,
  // 30 follows and 40 falls off. Positions count source columns, so in the third case 2 still
  // means the pixel 30 although a pixel was inserted earlier.
  for (const auto& c : cases) {
    // Source and destination are the same buffer; this works because InsertPixel builds each line
    // in a buffer of its own and then copies it back.
    Bytes line = {10, 20, 30, 40};
    ASSERT_EQ(pix::InsertPixel(line.data(), line.data(), 4, 4, 1, static_cast<std::uint32_t>(c.positions.size()),
                               c.positions.data()),
              1);
    EXPECT_EQ(line, c.out) << "first position " << c.positions[0];
  }
}

TEST(InsertPixel, ColourAndCrowdedPositionsStayInTheLine) {
  // Three colour pixels per 9-byte line, two lines.
  const Bytes src = {0, 10, 20, 100, 110, 120, 200, 210, 220, 1, 1, 1, 3, 3, 3, 5, 5, 5};
  Bytes dst(18, 0);
  const std::uint32_t one[] = {1};
  ASSERT_EQ(pix::InsertPixel(src.data(), dst.data(), 9, 3, 2, 1, one), 1);
  // 9 bytes / 3 pixels gives 3 bytes per pixel, and each byte is averaged with its counterpart: 0
  // and 100 give 50, 10 and 110 give 60. The positions apply afresh to the second line, where 1
  // and 3 give 2.
  EXPECT_EQ(dst, (Bytes{0, 10, 20, 50, 60, 70, 100, 110, 120, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
  // Positions 1..3 on width 5 would insert more pixels than the line holds.
  Bytes gray = {0, 10, 20, 30, 40};
  const std::uint32_t many[] = {1, 2, 3};
  ASSERT_EQ(pix::InsertPixel(gray.data(), gray.data(), 5, 5, 1, 3, many), 1);
  // 0, 5, 10, 15 and 20 already fill the five places, so the mean for position 3 is dropped.
  EXPECT_EQ(gray, (Bytes{0, 5, 10, 15, 20}));
}

TEST(InsertPixel, RefusesBadArgumentsAndAMissingLineBuffer) {
  Bytes line = {10, 20, 30, 40};
  const std::uint32_t pos[] = {2};
  EXPECT_EQ(pix::InsertPixel(nullptr, line.data(), 4, 4, 1, 1, pos), IPR_NULL_POINTER);
  EXPECT_EQ(pix::InsertPixel(line.data(), line.data(), 4, 4, 1, 1, nullptr), IPR_NULL_POINTER);
  // The width is tested before it divides the line length.
  EXPECT_EQ(pix::InsertPixel(line.data(), line.data(), 4, 0, 1, 1, pos), IPR_BAD_SIZE);
  mem::FailNth(mem::Kind::kHeap, 1);
  EXPECT_EQ(pix::InsertPixel(line.data(), line.data(), 4, 4, 1, 1, pos), IPR_NO_MEMORY);
  mem::ResetCounts();
  // The line buffer is requested before the first write to the destination, so a failed request
  // leaves the image as it was.
  EXPECT_EQ(line, (Bytes{10, 20, 30, 40}));
}

}  // namespace
