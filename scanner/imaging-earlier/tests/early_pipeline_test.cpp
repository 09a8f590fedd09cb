// The earlier build's band pipeline and film frame entry: the record's
// presets and flags it ignores, bottom-up buffers by their last byte,
// band splits and orientation, the short record, failed allocations, its
// descreen choice, and the 60-dpi film frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scanner/imaging-earlier/core/early_state.h"
#include "scanner/imaging/core/film/film_frames.h"
#include "scanner/imaging/core/pixel/pixel_ops.h"
#include "scanner/imaging/tests/film_testkit.h"
#include "shared/image_process_info.h"
#include "shared/memory.h"

namespace {

using namespace pixrec;
using Bytes = std::vector<std::uint8_t>;

// Rows are padded to whole 4-byte units in each format: a 1-bit row of 40 pixels takes (40 + 31) /
// 32 = 2 words, so 8 bytes; 10 gray pixels take 12 bytes, and 101 colour pixels round up from 303
// to 304.
std::uint32_t LineBytes(std::uint8_t type, std::uint32_t width) {
  return type == PIXEL_BW ? (width + 31) / 32 * 4 : (width * (type == PIXEL_COLOR ? 3 : 1) + 3) & ~3u;
}

// The record describes an image that keeps its size, so scaling tests overwrite targetWidth and
// targetLines. Only totalLines counts the look-ahead lines the flags ask for; targetLines does
// not. The band fields and bottomUp stay zero, and whoever calls Run sets them for each band.
ImageProcessInfo Record(std::uint8_t type, std::uint16_t flags, std::uint32_t width, std::uint32_t height) {
  ImageProcessInfo r{};
  r.pixelType = type;
  r.flags = flags;
  r.width = width;
  r.bytesPerLine = LineBytes(type, width);
  r.totalLines = height + pix::LookAheadLines(flags);
  r.targetWidth = width;
  r.targetLines = height;
  r.blurLevel = 2;
  r.sharpenLevel = 1;
  r.screenLpi = 120;
  r.resolutionY = r.resolutionX = 300;
  r.threshold = 100;
  return r;
}

// Repeatable bytes without a short period: i * 29 alone would repeat every 256 bytes, but i / 13
// has by then grown by 19 or 20, so a line that is swapped, lost or repeated shows up in a
// comparison.
Bytes Pattern(std::size_t bytes, unsigned seed) {
  Bytes b(bytes);
  for (std::size_t i = 0; i < bytes; ++i) b[i] = static_cast<std::uint8_t>((i * 29 + seed * 7 + i / 13) & 0xFF);
  return b;
}

// Feeds the lines of `image` (with its look-ahead lines; image order) band
// by band, bottom-up buffers by their last byte; the output in image order,
// or empty when a band failed (its result in *failed).
Bytes Feed(pix::Pipeline& p, ImageProcessInfo rec, const Bytes& image, std::vector<std::uint32_t> bands, bool up,
           std::int32_t* failed = nullptr) {
  // Fills each output buffer beforehand, so that bytes changed outside the area reported by Run
  // can be found afterwards.
  constexpr std::uint8_t kFill = 0xC3;
  rec.bottomUp = up ? 1 : 0;
  const std::uint32_t lines = static_cast<std::uint32_t>(image.size() / rec.bytesPerLine);
  Bytes out;
  std::uint32_t seen = 0;
  for (std::size_t k = 0; seen < lines; ++k) {
    // The last entry of bands repeats until the lines run out, and the final band is cut to what
    // is left: over 20 lines, {7} gives 7, 7 and 6, and {5, 1} gives 5 and then single lines.
    const std::uint32_t n = std::min(bands[std::min(k, bands.size() - 1)], lines - seen);
    rec.bandLines = n;
    // The closing band of a split image is sent as BAND_MIDDLE, never as BAND_LAST, so the
    // pipeline has to find the end itself by counting lines up to totalLines.
    rec.bandPosition = k == 0 ? (n == lines ? BAND_SINGLE : BAND_FIRST) : BAND_MIDDLE;
    Bytes src(std::size_t{n} * rec.bytesPerLine);
    // Bottom-up reverses the lines inside a band only; the bands themselves still arrive from the
    // top of the image downwards.
    for (std::uint32_t i = 0; i < n; ++i)
      std::memcpy(&src[std::size_t{up ? n - 1 - i : i} * rec.bytesPerLine],
                  &image[std::size_t{seen + i} * rec.bytesPerLine], rec.bytesPerLine);
    // Room for more than the expected output: at least the band plus the whole target in lines,
    // each at three bytes per pixel of the wider width. An overrun then lands in filled bytes,
    // where the check below sees it.
    const std::size_t room = std::size_t{n + rec.targetLines + 2} * (3 * std::max(rec.width, rec.targetWidth) + 8);
    Bytes dst(room, kFill);
    const std::int32_t r = p.Run(up ? &src.back() : src.data(), up ? &dst.back() : dst.data(), &rec, nullptr,
                                 pix::Build::kVector);
    // Any result but 1 ends the feed. A caller that passes failed expects this and gets the code
    // there; without it the test fails on the spot.
    if (r != 1) {
      if (failed) *failed = r;
      else ADD_FAILURE() << "band " << k << " result " << r;
      return {};
    }
    const std::size_t bytes = std::size_t{rec.outLines} * rec.outBytesPerLine;
    // A bottom-up band is written backwards from the last byte of the buffer, so its output
    // occupies the tail and everything before it must still hold the fill.
    const std::size_t at = up ? dst.size() - bytes : 0;
    for (std::size_t i = 0; i < dst.size(); ++i)
      if (i < at || i >= at + bytes) {
        EXPECT_EQ(dst[i], kFill) << "written outside the band's output, byte " << i;
      }
    // Lines are put back into image order here, which lets a bottom-up run be compared byte for
    // byte with a top-down one.
    for (std::uint32_t i = 0; i < rec.outLines; ++i) {
      const std::uint8_t* line = &dst[at + std::size_t{up ? rec.outLines - 1 - i : i} * rec.outBytesPerLine];
      out.insert(out.end(), line, line + rec.outBytesPerLine);
    }
    seen += n;
  }
  return out;
}

// The options take the address of scaling, so it must be declared before pipeline: members are
// built in this order and destroyed in reverse. One pipeline serves a whole test, so later feeds
// also show whether an earlier image left state behind.
struct Fixture : ::testing::Test {
  pixcore::EarlyScaling scaling;
  pix::Pipeline pipeline{pixcore::EarlyPipelineOptions(&scaling)};
};

// The 0xDEAD values prove that the three output fields are written, and comparing the whole record
// proves that nothing else in it is. The result is 0, not 1, and the destination keeps its 9s.
TEST_F(Fixture, FlagWordZeroWritesOnlyThePresets) {
  ImageProcessInfo rec = Record(PIXEL_GRAY, 0, 10, 4);
  rec.bandLines = 4;
  rec.outBytesPerLine = rec.outWidth = rec.outLines = 0xDEAD;
  Bytes src(48, 5), dst(48, 9);
  ImageProcessInfo want = rec;
  want.outBytesPerLine = 12, want.outWidth = 10, want.outLines = 4;
  EXPECT_EQ(pipeline.Run(src.data(), dst.data(), &rec, nullptr, pix::Build::kVector), 0);
  EXPECT_EQ(0, std::memcmp(&rec, &want, sizeof rec));
  EXPECT_EQ(dst, Bytes(48, 9));
}

TEST_F(Fixture, FlagsTheEarlierBuildIgnores) {
  // The luminance curve alone: a copy.
  const Bytes image = Pattern(12 * 6, 1);
  EXPECT_EQ(Feed(pipeline, Record(PIXEL_GRAY, IPF_LUM_CURVE, 10, 6), image, {6}, false), image);
  // A 1-bit image keeps its size under IPF_SCALE; the inversion still runs.
  ImageProcessInfo rec = Record(PIXEL_BW, IPF_SCALE | IPF_INVERT, 40, 5);
  rec.targetWidth = 80, rec.targetLines = 10;
  const Bytes bits = Pattern(8 * 5, 2);
  Bytes inverted = bits;
  for (auto& b : inverted) b = static_cast<std::uint8_t>(~b);
  // Source and destination share one storage order, so the same expected bytes hold both ways up.
  // Whole lines are compared, so the three padding bytes of each 8-byte line must be inverted too.
  for (bool up : {false, true}) {
    ImageProcessInfo r = rec;
    r.bottomUp = up;
    r.bandLines = 5;
    r.bandPosition = BAND_SINGLE;
    Bytes src = bits, dst(40, 0);
    ASSERT_EQ(pipeline.Run(up ? &src.back() : src.data(), up ? &dst.back() : dst.data(), &r, nullptr,
                           pix::Build::kVector),
              1);
    EXPECT_EQ(r.outWidth, 40u);
    EXPECT_EQ(r.outBytesPerLine, 8u);
    EXPECT_EQ(r.outLines, 5u);
    EXPECT_EQ(dst, inverted);
  }
}

TEST_F(Fixture, BottomUpOutputLinesAndRefusals) {
  // Width 101 from 202: gray 104, colour 304; 1-bit keeps its 16.
  struct Case {
    std::uint8_t type;
    std::uint32_t bytes;
  } cases[] = {{PIXEL_GRAY, 104}, {PIXEL_COLOR, 304}, {PIXEL_BW, 16}};
  // The 1-bit source already has the target width because that format is not scaled. Eight lines
  // in bands of 3 arrive as 3, 3 and 2.
  for (const Case& c : cases) {
    const std::uint32_t width = c.type == PIXEL_BW ? 101 : 202;
    ImageProcessInfo rec = Record(c.type, IPF_SCALE | IPF_INVERT, width, 8);
    rec.targetWidth = 101, rec.targetLines = 8;
    const Bytes image = Pattern(std::size_t{rec.bytesPerLine} * 8, 3);
    const Bytes top = Feed(pipeline, rec, image, {3}, false);
    EXPECT_EQ(top.size(), std::size_t{c.bytes} * 8) << int{c.type};
    EXPECT_EQ(Feed(pipeline, rec, image, {3}, true), top) << "bottom-up";
  }
  // Each refusal has a single cause: first a pixelType of 3 with good pointers, then a null source
  // with a good record, then a width of 0.
  ImageProcessInfo rec = Record(3, IPF_INVERT, 8, 2);
  rec.bottomUp = 1, rec.bandLines = 2, rec.bandPosition = BAND_SINGLE;
  Bytes src(32, 0), dst(32, 0);
  EXPECT_EQ(pipeline.Run(&src.back(), &dst.back(), &rec, nullptr, pix::Build::kVector), IPR_BAD_PARAM);
  rec = Record(PIXEL_GRAY, IPF_INVERT, 8, 2);
  rec.bandLines = 2, rec.bandPosition = BAND_SINGLE;
  EXPECT_EQ(pipeline.Run(nullptr, dst.data(), &rec, nullptr, pix::Build::kVector), IPR_NULL_POINTER);
  rec.width = 0;
  EXPECT_EQ(pipeline.Run(src.data(), dst.data(), &rec, nullptr, pix::Build::kVector), IPR_BAD_SIZE);
}

// Two bands of 3 lines reach the total of 6. Run then rewrites bandPosition in the caller's record
// and closes both its own state and that of the gray scaler, although BAND_LAST was never passed.
TEST_F(Fixture, ABandReachingTheTotalIsTheLast) {
  ImageProcessInfo rec = Record(PIXEL_GRAY, IPF_SCALE, 10, 6);
  rec.targetWidth = 20, rec.targetLines = 12;
  Bytes src = Pattern(72, 4), dst(480, 0);
  rec.bandLines = 3, rec.bandPosition = BAND_FIRST;
  ASSERT_EQ(pipeline.Run(src.data(), dst.data(), &rec, nullptr, pix::Build::kVector), 1);
  rec.bandLines = 3, rec.bandPosition = BAND_MIDDLE;
  ASSERT_EQ(pipeline.Run(src.data() + 36, dst.data(), &rec, nullptr, pix::Build::kVector), 1);
  EXPECT_EQ(rec.bandPosition, BAND_LAST);
  EXPECT_FALSE(pipeline.InProgress());
  EXPECT_FALSE(scaling.gray.InProgress());
}

TEST_F(Fixture, SameSizeIsCopiedAndSplitsEqualOneBand) {
  const Bytes image = Pattern(std::size_t{LineBytes(PIXEL_GRAY, 30)} * 20, 5);
  EXPECT_EQ(Feed(pipeline, Record(PIXEL_GRAY, IPF_SCALE, 30, 20), image, {20}, false), image);

  struct Case {
    std::uint8_t type;
    std::uint16_t flags;
    std::uint32_t tw, th;
  } cases[] = {{PIXEL_GRAY, IPF_SCALE | IPF_BLUR | IPF_INVERT, 57, 51},
               {PIXEL_COLOR, IPF_SCALE | IPF_SHARPEN | IPF_MIRROR, 19, 44},
               {PIXEL_GRAY, IPF_SCALE | IPF_DESCREEN | IPF_GRAY_TO_BW, 61, 40},
               {PIXEL_COLOR, IPF_MEDIAN | IPF_UNSHARP, 30, 20}};
  for (const Case& c : cases) {
    ImageProcessInfo rec = Record(c.type, c.flags, 30, 20);
    rec.targetWidth = c.tw, rec.targetLines = c.th;
    const Bytes in = Pattern(std::size_t{rec.bytesPerLine} * rec.totalLines, 6);
    const Bytes one = Feed(pipeline, rec, in, {rec.totalLines}, false);
    ASSERT_FALSE(one.empty()) << c.flags;
    // With one-line bands, a filter that needs neighbouring lines can only get them from what the
    // pipeline kept between calls.
    for (const auto& split : std::vector<std::vector<std::uint32_t>>{{5, 1}, {7}, {11, 2}})
      for (bool up : {false, true})
        EXPECT_EQ(Feed(pipeline, rec, in, split, up), one) << c.flags << " bands of " << split[0] << " up " << up;
  }
}

TEST_F(Fixture, GrayScaledThenConvertedToBits) {
  ImageProcessInfo rec = Record(PIXEL_GRAY, IPF_SCALE | IPF_GRAY_TO_BW, 30, 10);
  rec.targetWidth = 70, rec.targetLines = 25;
  const Bytes in = Pattern(std::size_t{rec.bytesPerLine} * 10, 7);
  const Bytes bits = Feed(pipeline, rec, in, {4}, false);
  // Dropping the conversion flag yields the scaled gray image, which is thresholded separately at
  // the record's 100. Its lines are 72 bytes for 70 pixels, against 12 bytes for 70 bits.
  rec.flags = IPF_SCALE;
  const Bytes gray = Feed(pipeline, rec, in, {10}, false);
  ASSERT_EQ(bits.size(), std::size_t{12} * 25);
  Bytes want(bits.size(), 0);
  ASSERT_EQ(pix::GrayToBW(gray.data(), want.data(), 72, 70, 25, 12, 100, 0), IPR_OK);
  for (std::size_t y = 0; y < 25; ++y)  // the 9 bytes of pixels of each line
    EXPECT_EQ(0, std::memcmp(&bits[y * 12], &want[y * 12], 9)) << y;
}

TEST_F(Fixture, ReadsOnlyTheLeadingFiftyTwoBytes) {
  for (std::uint16_t flags : {std::uint16_t{IPF_LUM_CURVE | IPF_SCALE}, std::uint16_t{IPF_DESCREEN | IPF_BLUR},
                              std::uint16_t{IPF_HALFTONE | IPF_SCALE | IPF_MIRROR}}) {
    ImageProcessInfo full = Record(PIXEL_GRAY, flags, 16, 8);
    full.targetWidth = 24, full.targetLines = 12;
    full.bandLines = full.totalLines;
    full.bandPosition = BAND_SINGLE;
    // A heap block of exactly 52 bytes has nothing of the record behind it, so a memory checker
    // can report any access beyond them; a full record on the stack would hide it.
    auto* rec = static_cast<ImageProcessInfo*>(std::malloc(52));
    std::memcpy(rec, &full, 52);
    Bytes src = Pattern(std::size_t{16} * full.totalLines, 8), dst(2048, 0);
    EXPECT_EQ(pipeline.Run(src.data(), dst.data(), rec, nullptr, pix::Build::kVector), 1) << flags;
    std::free(rec);
  }
}

TEST_F(Fixture, FailedAllocationsEndTheImage) {
  ImageProcessInfo rec = Record(PIXEL_COLOR, IPF_SCALE | IPF_BLUR, 30, 20);
  rec.targetWidth = 45, rec.targetLines = 33;
  const Bytes in = Pattern(std::size_t{rec.bytesPerLine} * rec.totalLines, 9);
  const Bytes whole = Feed(pipeline, rec, in, {6}, true);
  // Fails the first allocation, then the second, and so on until a feed succeeds. Each failure
  // must give IPR_NO_MEMORY, and the final success on the same pipeline must equal the undisturbed
  // output, so a broken-off image may leave nothing behind.
  for (int nth = 1;; ++nth) {
    mem::FailNth(mem::Kind::kHeap, nth);
    // Starts as success because Feed writes to it only when a band fails.
    std::int32_t r = 1;
    const Bytes out = Feed(pipeline, rec, in, {6}, true, &r);
    mem::FailNth(mem::Kind::kHeap, 0);
    if (r == 1) {
      EXPECT_EQ(out, whole);
      break;
    }
    ASSERT_EQ(r, IPR_NO_MEMORY) << nth;
  }
}

TEST(EarlyDescreen, FilterChoice) {
  using pixcore::kEarlyDescreenTable;
  EXPECT_EQ(pix::DescreenFilterFor(kEarlyDescreenTable, 180, 300, 300), 6);
  EXPECT_EQ(pix::DescreenFilterFor(kEarlyDescreenTable, 160, 600, 600), 3);
  EXPECT_EQ(pix::DescreenFilterFor(kEarlyDescreenTable, 190, 600, 600), 10);
  // 90 against the smaller 150 is the same ratio, 0.6, as 180 against 300 in the first case, and
  // both choose 6. Filter numbers do not rise with the ratio: 160 at 600 gives 3, 190 at 600 gives
  // 10.
  EXPECT_EQ(pix::DescreenFilterFor(kEarlyDescreenTable, 90, 150, 600), 6) << "the smaller resolution decides";
  EXPECT_EQ(pix::DescreenFilterFor(kEarlyDescreenTable, 220, 300, 300), 9);
}

TEST(EarlyFilm, SixtyDotsPerInchOnly) {
  const int slides[6] = {1, 2, 1, 2, 1, 2};
  const film_test::Picture p = film_test::AlderSlides(60, slides).picture;
  ImageRect out[6], theirs[6];
  const ImageRect untouched{-7, -7, -7, -7};
  std::fill(std::begin(out), std::end(out), untouched);
  // Each refused call spoils one argument of the good call further down: resolution, width, line
  // count, source, result array, or a stride one byte short of its pixels. All must return -2 and
  // leave the -7 markers alone, so they have to run before the successful call fills the array.
  EXPECT_EQ(pixcore::EarlyPositiveFramesAlder(p.data.data(), p.bytesPerLine, p.width, p.lines, 75, out, 0), -2);
  EXPECT_EQ(pixcore::EarlyPositiveFramesAlder(p.data.data(), p.bytesPerLine, 479, p.lines, 60, out, 0), -2);
  EXPECT_EQ(pixcore::EarlyPositiveFramesAlder(p.data.data(), p.bytesPerLine, p.width, 599, 60, out, 0), -2);
  EXPECT_EQ(pixcore::EarlyPositiveFramesAlder(nullptr, p.bytesPerLine, p.width, p.lines, 60, out, 0), -2);
  EXPECT_EQ(pixcore::EarlyPositiveFramesAlder(p.data.data(), p.bytesPerLine, p.width, p.lines, 60, nullptr, 0), -2);
  EXPECT_EQ(pixcore::EarlyPositiveFramesAlder(p.data.data(), p.width * 3 - 1, p.width, p.lines, 60, out, 0), -2);
  for (const ImageRect& r : out) EXPECT_EQ(0, std::memcmp(&r, &untouched, sizeof r));
  ASSERT_EQ(pixcore::EarlyPositiveFramesAlder(p.data.data(), p.bytesPerLine, p.width, p.lines, 60, out, 0), 6);
  ASSERT_EQ(pix::PositiveFramesAlder(p.data.data(), p.bytesPerLine, p.width, p.lines, 60, theirs, 0), 6);
  EXPECT_EQ(0, std::memcmp(out, theirs, sizeof out));
}

}  // namespace
