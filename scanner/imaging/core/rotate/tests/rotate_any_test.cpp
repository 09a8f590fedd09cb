// Rotations by any angle: geometry against an exact bilinear reference,
// bands against one call, the band start and its refusals, right angles
// through the exact copies, and the 1-bit threshold.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scanner/imaging/core/rotate/rotate_any.h"
#include "scanner/imaging/core/rotate/rotate_internal.h"
#include "scanner/imaging/tests/rotate_testkit.h"
#include "shared/image_process_info.h"
#include "shared/memory.h"

namespace {

using pixrec::IPR_BAD_PARAM;
using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NO_MEMORY;
using pixrec::IPR_NULL_POINTER;
using pixrec::IPR_OK;
using rotate_test::BandStart;
using rotate_test::MapRight;
using rotate_test::Pattern;
using rotate_test::Picture;
using rotate_test::Smooth;
using Bytes = std::vector<std::uint8_t>;

enum class Family { kFull, kInner, kRequested };

pix::Turn TurnOf(float angle) {
  pix::Turn t{};
  EXPECT_TRUE(pix::TurnOfAngle(angle, &t));
  return t;
}

// One image through a family's rotation in bands of the given sizes (one
// band: position 3), into `out`; the first refused band's result, else 0.
struct Rotator {
  // Has to stay declared before the turners, whose initialisers read it.
  std::uint8_t type;
  Family family;
  std::uint32_t boxWidth = 0, boxHeight = 0;  // requested size
  // Own turners instead of the process-wide ones, so each Rotator starts from a line count of
  // zero.
  pix::AnyTurner turner{type};
  pix::QuarterTurner quarter{type};

  Rotator(std::uint8_t t, Family f, std::uint32_t w = 0, std::uint32_t h = 0)
      : type(t), family(f), boxWidth(w), boxHeight(h) {}

  // Each family takes both turners, because a right angle is handed to the exact copies and their
  // separate count.
  std::uint8_t Band(const pix::RotateBand& band, float angle) {
    switch (family) {
      case Family::kFull:
        return pix::RotateFull(band, angle, turner, quarter);
      case Family::kInner:
        return pix::RotateInner(band, angle, turner, quarter);
      default:
        return pix::RotateRequested(band, boxWidth, boxHeight, angle, turner, quarter);
    }
  }

  // Sends the bands from the top of the image down. Their sizes should add up to the source height
  // for a complete picture.
  std::uint8_t Run(const Picture& src, Picture& out, float angle, const std::vector<std::uint32_t>& bands) {
    // One buffer serves all the bands of an image: a band's first output pixels may need the
    // source line before it, which its own buffer does not hold.
    Bytes carry(src.stride);
    std::uint32_t first = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
      // Five bands get the positions 0, 1, 1, 1, 2, and two bands get 0 and 2.
      const std::uint8_t position = bands.size() == 1 ? 3 : i == 0 ? 0 : i + 1 == bands.size() ? 2 : 1;
      const pix::RotateBand band{{BandStart(src, first, bands[i]), out.Data(), src.stride, src.width, bands[i],
                                  src.height, out.stride, static_cast<std::uint8_t>(src.bottomUp ? 1 : 0), position},
                                 carry.data()};
      // Stops here, since the line count would no longer match `first` after a refused band.
      if (const std::uint8_t r = Band(band, angle)) return r;
      first += bands[i];
    }
    return IPR_OK;
  }
};

// The box a family writes, worked out apart from the rotation so that tests can size their
// outputs. For requested sizes it is the fitted box, which can be smaller than bw x bh.
pix::RotateBox BoxOf(Family family, const Picture& src, float angle, std::uint32_t bw = 0, std::uint32_t bh = 0) {
  const pix::Turn t = TurnOf(angle);
  switch (family) {
    case Family::kFull:
      return pix::FullBox(src.width, src.height, t);
    case Family::kInner:
      return pix::InnerBox(src.width, src.height, t);
    default:
      return pix::FittedBox(src.width, src.height, bw, bh, angle, t);
  }
}

// Bilinear value of channel c at (u, v) in exact arithmetic.
double Bilinear(const Picture& p, double u, double v, int c) {
  // The positions must not be negative, as they are cast to unsigned. The caller makes sure of it
  // by asking only for positions inside the source.
  const auto x0 = static_cast<std::uint32_t>(std::floor(u)), y0 = static_cast<std::uint32_t>(std::floor(v));
  const double fx = u - x0, fy = v - y0;
  // On the last column or line the neighbour is the pixel itself, so nothing past the picture is
  // read.
  const std::uint32_t x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
  return p.At(x0, y0, c) * (1 - fx) * (1 - fy) + p.At(x1, y0, c) * fx * (1 - fy) + p.At(x0, y1, c) * (1 - fx) * fy +
         p.At(x1, y1, c) * fx * fy;
}

// Compares each output pixel with a double-precision reference at the position the inverse mapping
// gives, for both line orders and for angles in different quadrants, one of them negative.
TEST(RotateFull, SamplesTheInverseMappingAndLeavesTheRestWhite) {
  for (std::uint8_t type : {pixrec::PIXEL_GRAY, pixrec::PIXEL_COLOR}) {
    for (bool up : {false, true}) {
      for (float angle : {30.0f, 200.0f, -7.0f}) {
        const Picture src = Smooth(type, 61, 43, up);
        const pix::Turn t = TurnOf(angle);
        const pix::RotateBox box = BoxOf(Family::kFull, src, angle);
        // Filled with 0, so any white found later was put there by the rotation.
        Picture out(type, box.width, box.height, up, 0);
        Rotator r(type, Family::kFull);
        ASSERT_EQ(r.Run(src, out, angle, {src.height}), IPR_OK);
        // Three kinds of error are counted apart: values too far from the reference, inside pixels
        // still white, and outside pixels that are not white. The test relies on the smooth
        // picture having no 0xFF of its own.
        int far = 0, unwritten = 0, background = 0;
        for (std::int32_t Y = 0; Y < box.height; ++Y)
          for (std::int32_t X = 0; X < box.width; ++X) {
            // Taking off the offsets puts the origin where the source's top-left pixel lands,
            // which is what the inverse mapping expects.
            const double x = X - box.offX, y = Y - box.offY;
            const double u = x * t.cosA + y * t.sinA, v = y * t.cosA - x * t.sinA;
            // Positions close to the edge are judged by neither test, since rounding decides there
            // whether a pixel is written. For example, u = -0.2 is neither inside nor outside.
            const bool inside = u > 0.01 && v > 0.01 && u < src.width - 1.01 && v < src.height - 1.01;
            const bool outside = u < -0.5 || v < -0.5 || u > src.width - 0.5 || v > src.height - 0.5;
            for (int c = 0; c < src.Channels(); ++c) {
              const int got = out.At(X, Y, c);
              if (inside && got == 0xFF) ++unwritten;
              // The kernel cuts the sum down to a whole number, which alone can cost almost 1
              // (99.9 is stored as 99). The rest of the 1.5 allows for single-precision stepping.
              if (inside && got != 0xFF && std::fabs(got - Bilinear(src, u, v, c)) > 1.5) ++far;
              if (outside && got != 0xFF) ++background;
            }
          }
        EXPECT_EQ(far + unwritten + background, 0)
            << int(type) << (up ? " up " : " down ") << angle << ": " << far << " far, " << unwritten
            << " unwritten, " << background << " outside written";
      }
    }
  }
}

TEST(RotateAny, LinesShorterThanTheirPixelsAreRefusedUnwritten) {
  // source width, source bytes per line, output bytes per line (a gray
  // picture turned by 7 degrees into its full box, or a requested 10 x 8)
  const struct {
    // The source is 20 gray pixels wide, so 8 bytes per line can't hold it. In the second case 4
    // output bytes can't hold a row of the full box, which is wider than the source at 7 degrees.
    std::uint32_t srcBytes, dstBytes;
    bool requested;
  } cases[] = {{8, 64, false}, {20, 4, false}, {8, 64, true}};
  for (const auto& c : cases) {
    // The output is far larger than either box needs, and its 0x33 fill shows up any write, the
    // white background included.
    Bytes src(c.srcBytes * 12, 50), dst(64 * 64, 0x33), carry(64);
    const pix::RotateBand band{{src.data(), dst.data(), c.srcBytes, 20, 12, 12, c.dstBytes, 0, 4}, carry.data()};
    pix::AnyTurner turner(pixrec::PIXEL_GRAY);
    pix::QuarterTurner quarter(pixrec::PIXEL_GRAY);
    const std::uint8_t r = c.requested ? pix::RotateRequested(band, 10, 8, 7.0f, turner, quarter)
                                       : pix::RotateFull(band, 7.0f, turner, quarter);
    EXPECT_EQ(r, IPR_BAD_PARAM) << c.srcBytes << " " << c.dstBytes;
    EXPECT_EQ(dst, Bytes(64 * 64, 0x33));
  }
}

// Splitting an image must not change a single output byte. Positions are stepped in single
// precision, so this holds only if every band starts a row's stepping from the same pixel.
TEST(RotateAny, BandsWriteWhatOneCallWrites) {
  // Each split adds up to the 23 source lines. One-line bands stand only in the middle, because a
  // first band of one line is refused.
  const std::vector<std::vector<std::uint32_t>> splits = {{5, 1, 1, 9, 7}, {2, 21}, {12, 11}};
  for (Family family : {Family::kFull, Family::kInner, Family::kRequested}) {
    for (std::uint8_t type : {pixrec::PIXEL_BW, pixrec::PIXEL_GRAY, pixrec::PIXEL_COLOR}) {
      if (family == Family::kInner && type == pixrec::PIXEL_BW) continue;  // no such export
      for (bool up : {false, true}) {
        // The angles cover all four quadrants. 359.99 and 0.3 are almost level but still go
        // through the sampling, not the right-angle copies.
        for (float angle : {7.0f, 33.3f, 123.4f, 250.0f, 359.99f, 0.3f}) {
          const Picture src = Pattern(type, 37, 23, up, static_cast<std::uint32_t>(angle * 10) + type);
          const std::uint32_t bw = 30, bh = 16;
          const pix::RotateBox box = BoxOf(family, src, angle, bw, bh);
          if (box.width <= 0) continue;  // the inner box of this aspect does not exist at every angle
          // A requested rotation whitens all the requested rows, even those below the fitted box,
          // so the output has to have room for them.
          const std::uint32_t rows = family == Family::kRequested ? bh : static_cast<std::uint32_t>(box.height);
          Picture whole(type, static_cast<std::uint32_t>(box.width), rows, up, 0x11);
          Rotator one(type, family, bw, bh);
          ASSERT_EQ(one.Run(src, whole, angle, {23}), IPR_OK);
          for (const auto& split : splits) {
            // The fill differs from the one of `whole`, so a byte that neither run writes makes
            // the comparison fail instead of passing unseen.
            Picture banded(type, static_cast<std::uint32_t>(box.width), rows, up, 0x22);
            Rotator r(type, family, bw, bh);
            ASSERT_EQ(r.Run(src, banded, angle, split), IPR_OK);
            // After the last band the count has reached the source height, whatever the split.
            EXPECT_EQ(r.turner.Lines(), 23u);
            EXPECT_TRUE(banded.bytes == whole.bytes)
                << "family " << int(family) << " type " << int(type) << (up ? " up " : " down ") << angle
                << " split of " << split.size();
          }
        }
      }
    }
  }
}

TEST(RotateFull, QuarterTurnsOfTheScanDialogFollowTheMapping) {
  const Picture src = Pattern(pixrec::PIXEL_COLOR, 11, 6, true, 42);
  for (int q = 1; q <= 3; ++q) {
    // Only the size of this box is used. 360 - 90q and 90q either both swap width and height or
    // both keep them, so the size fits the turn made below.
    const pix::RotateBox box = pix::FullBox(src.width, src.height, TurnOf(360.0f - 90 * q));
    Picture out(pixrec::PIXEL_COLOR, box.width, box.height, true, 0x5A);
    pix::AnyTurner turner(pixrec::PIXEL_COLOR);
    pix::QuarterTurner quarter(pixrec::PIXEL_COLOR);
    // The whole image goes in one call without a carry line, which a right angle doesn't need
    // since nothing is sampled between lines.
    const pix::RotateBand band{
        {src.bytes.data(), out.Data(), src.stride, src.width, src.height, src.height, out.stride, 1, 4}, nullptr};
    ASSERT_EQ(pix::RotateFull(band, 90.0f * q, turner, quarter), IPR_OK) << q;
    int wrong = 0;
    for (std::uint32_t y = 0; y < src.height; ++y)
      for (std::uint32_t x = 0; x < src.width; ++x) {
        std::uint32_t X, Y;
        // The expected place comes from the test kit's own mapping, so an error in the copies
        // can't hide in the check.
        MapRight(90 * q, src.width, src.height, x, y, &X, &Y);
        for (int c = 0; c < 3; ++c) wrong += out.At(X, Y, c) != src.At(x, y, c);
      }
    EXPECT_EQ(wrong, 0) << q;
  }
}

TEST(RotateAny, BandStartRefusalsAndSelfContainedCalls) {
  const Picture src = Pattern(pixrec::PIXEL_GRAY, 20, 10, false, 5);
  const pix::RotateBox box = BoxOf(Family::kFull, src, 30);
  Picture out(pixrec::PIXEL_GRAY, box.width, box.height, false, 0x5A);
  // The fill as it stands before any call, kept for the comparisons after the refusals and after
  // the failed allocation.
  const Bytes untouched = out.bytes;
  Bytes carry(src.stride);
  pix::AnyTurner turner(pixrec::PIXEL_GRAY);
  pix::QuarterTurner quarter(pixrec::PIXEL_GRAY);
  pix::RotateBand band{{src.bytes.data(), out.Data(), src.stride, src.width, 1, src.height, out.stride, 0, 0},
                       carry.data()};
  // A first band of one line, a missing carry line, a missing buffer.
  EXPECT_EQ(pix::RotateFull(band, 30, turner, quarter), IPR_BAD_SIZE);
  // Each step repairs the fault before it, so every call has one reason to be refused.
  band.lines = 10;
  band.carry = nullptr;
  EXPECT_EQ(pix::RotateFull(band, 30, turner, quarter), IPR_NULL_POINTER);
  band.carry = carry.data();
  band.src = nullptr;
  EXPECT_EQ(pix::RotateFull(band, 30, turner, quarter), IPR_NULL_POINTER);
  band.src = src.bytes.data();
  for (float bad : {NAN, INFINITY}) EXPECT_EQ(pix::RotateFull(band, bad, turner, quarter), IPR_BAD_PARAM);
  // None of the refusals may write to the output, not even the white background.
  EXPECT_EQ(out.bytes, untouched);

  // Position 200 acts as 4: no carry line wanted, and the count stays at 1
  // (here after an image of two bands had taken it to 20).
  ASSERT_EQ(pix::RotateFull(band, 30, turner, quarter), IPR_OK);
  // The same ten lines are sent again as a last band. The count goes on from 10 to 20 although the
  // source is only 10 lines high.
  band.position = 2;
  ASSERT_EQ(pix::RotateFull(band, 30, turner, quarter), IPR_OK);
  EXPECT_EQ(turner.Lines(), 20u);
  // Both start from the same fill, so comparing all their bytes at the end is fair.
  Picture four(pixrec::PIXEL_GRAY, box.width, box.height, false, 0), other(four);
  band.carry = nullptr;
  band.position = 200;
  band.dst = other.Data();
  ASSERT_EQ(pix::RotateFull(band, 30, turner, quarter), IPR_OK);
  EXPECT_EQ(turner.Lines(), 1u);
  band.position = 4;
  band.dst = four.Data();
  ASSERT_EQ(pix::RotateFull(band, 30, turner, quarter), IPR_OK);
  EXPECT_EQ(four.bytes, other.bytes);

  // Position 4's private carry line is an allocation: no memory gives 10.
  Picture failed(pixrec::PIXEL_GRAY, box.width, box.height, false, 0x5A);
  band.dst = failed.Data();
  // Makes the first heap allocation from here fail. It is switched off right after the call so
  // that the checks can allocate again.
  mem::FailNth(mem::Kind::kHeap, 1);
  EXPECT_EQ(pix::RotateFull(band, 30, turner, quarter), IPR_NO_MEMORY);
  mem::FailNth(mem::Kind::kHeap, 0);
  // `failed` has the size and fill that `untouched` was copied from, so equality means the
  // allocation is tried before anything is written.
  EXPECT_EQ(failed.bytes, untouched);
}

TEST(RotateAny, NonFiniteAnglesAreRefusedByEveryFamily) {
  for (Family family : {Family::kFull, Family::kInner, Family::kRequested}) {
    for (std::uint8_t type : {pixrec::PIXEL_BW, pixrec::PIXEL_GRAY, pixrec::PIXEL_COLOR}) {
      const Picture src = Pattern(type, 8, 6, false, 1);
      // No box can be worked out for such an angle, so any output size will do.
      Picture out(type, 12, 12, false, 0x5A);
      Rotator r(type, family, 12, 12);
      EXPECT_EQ(r.Run(src, out, NAN, {6}), IPR_BAD_PARAM) << int(family) << " " << int(type);
      // Run stops at the first refused band, so this checks the opening band of a split image and
      // not the second one.
      EXPECT_EQ(r.Run(src, out, -INFINITY, {3, 3}), IPR_BAD_PARAM) << int(family) << " " << int(type);
    }
  }
}

TEST(RotateRequested, WhitensTheRequestedRowsAndFitsTheBoxToTheSource) {
  const Picture src = Smooth(pixrec::PIXEL_GRAY, 80, 60, false);
  // The fill of 0 is neither white nor left in place by a correct run: the rows must be whitened
  // and the box then written over.
  Picture out(pixrec::PIXEL_GRAY, 70, 50, false, 0);
  Rotator r(pixrec::PIXEL_GRAY, Family::kRequested, 70, 50);
  ASSERT_EQ(r.Run(src, out, 15, {60}), IPR_OK);
  const pix::RotateBox box = BoxOf(Family::kRequested, src, 15, 70, 50);
  ASSERT_LT(box.width, 70);  // 70 x 50 turned by 15 degrees needs more than 80 x 60
  int written = 0, whiteOutside = 0;
  for (std::uint32_t Y = 0; Y < 50; ++Y)
    for (std::uint32_t X = 0; X < 70; ++X) {
      // The fitted box sits in the output's top-left corner, not centred in the requested 70 x 50.
      const bool inBox = X < static_cast<std::uint32_t>(box.width) && Y < static_cast<std::uint32_t>(box.height);
      if (inBox) written += out.At(X, Y) != 0xFF;
      if (!inBox) whiteOutside += out.At(X, Y) == 0xFF;
    }
  // Every pixel of the box must differ from white, which works because the smooth picture holds no
  // 0xFF.
  EXPECT_EQ(written, box.width * box.height);  // the fitted box shows no background
  EXPECT_EQ(whiteOutside, 70 * 50 - box.width * box.height);
  // Right angles go to the clipped copies: the top-left part that fits.
  Picture turned(pixrec::PIXEL_GRAY, 30, 20, false, 0);
  Rotator q(pixrec::PIXEL_GRAY, Family::kRequested, 30, 20);
  ASSERT_EQ(q.Run(src, turned, 90, {60}), IPR_OK);
  // At 90 degrees a 30 x 20 box takes 20 source columns and 30 lines. Source (0, 0) lands at (29 -
  // 0, 0) and source (19, 29) at (29 - 29, 19), the two opposite corners checked here.
  EXPECT_EQ(turned.At(29, 0), src.At(0, 0));
  EXPECT_EQ(turned.At(0, 19), src.At(19, 29));
}

TEST(TurnStrip, ABitSumOfExactlyAHalfIsSet) {
  // A turn with cos 0.5 and sin 0 samples output column X at source column
  // X / 2: odd columns fall halfway between two source bits.
  const pix::Turn half{60, 0.5f, 0.0f, -1};
  const Bytes line0 = {0b10100000}, line1 = {0x00};
  std::uint8_t out = 0;
  const pix::StripSource source{line0.data(), line1.data(), 1, 1, 1, 8, 2};
  pix::TurnStrip(pixrec::PIXEL_BW, half, pix::Settle::kStrict, source, {&out, 1, {4, 1, 0, 0}});
  // Columns 0, 0|1, 1, 1|2: bits 1, 1 (1 + 0 at a half), 0, 1 (0 + 1 at a half).
  EXPECT_EQ(out >> 4, 0b1101);
}

TEST(RotateInner, FillsItsBoxWithoutBackground) {
  for (float angle : {12.0f, 100.0f, 191.0f, 300.0f}) {
    const Picture src = Smooth(pixrec::PIXEL_COLOR, 90, 70, true);
    const pix::RotateBox box = BoxOf(Family::kInner, src, angle);
    // A box of zeros means that no inner rectangle exists; the loops below would then check
    // nothing and pass.
    ASSERT_GT(box.width, 0) << angle;
    Picture out(pixrec::PIXEL_COLOR, box.width, box.height, true, 0);
    Rotator r(pixrec::PIXEL_COLOR, Family::kInner);
    ASSERT_EQ(r.Run(src, out, angle, {30, 40}), IPR_OK);
    int white = 0;
    for (std::int32_t Y = 0; Y < box.height; ++Y)
      for (std::int32_t X = 0; X < box.width; ++X) white += out.At(X, Y, 0) == 0xFF;
    EXPECT_EQ(white, 0) << angle;
  }
}

}  // namespace
