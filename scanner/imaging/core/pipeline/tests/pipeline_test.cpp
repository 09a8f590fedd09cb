// The band pipeline: look-ahead, band counts and the rewritten record, the
// result against its operations called by hand, orientation and band split,
// the extended record's mirrors and curve, the refusals and failed
// allocations.
#include "scanner/imaging/core/pipeline/pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "scanner/imaging/core/descreen/descreen.h"
#include "scanner/imaging/core/filter/filters.h"
#include "scanner/imaging/core/filter/tests/filter_reference.h"
#include "scanner/imaging/core/pipeline/process_state.h"
#include "scanner/imaging/core/pixel/pixel_ops.h"
#include "scanner/imaging/core/scale/scaler.h"
#include "scanner/imaging/core/tone/lum_curve.h"
#include "shared/memory.h"

namespace {

using namespace pixrec;
using filtertest::Image;
using filtertest::Line;

constexpr std::uint32_t kPad = 2;  // bytes past each source line's pixels

std::uint32_t Bpp(std::uint8_t type) { return type == PIXEL_COLOR ? 3 : 1; }
std::uint32_t OutPixelBytes(std::uint8_t type, std::uint32_t width) {
  return type == PIXEL_BW ? (width + 7) / 8 : width * Bpp(type);
}

ImageProcessInfo Record(std::uint8_t type, std::uint16_t flags, std::uint32_t width, std::uint32_t height) {
  ImageProcessInfo r{};
  r.pixelType = type;
  r.flags = flags;
  r.width = width;
  r.bytesPerLine = OutPixelBytes(type, width) + kPad;
  r.totalLines = height + pix::LookAheadLines(flags);
  r.targetWidth = width;
  r.targetLines = height;
  r.blurLevel = 2;
  r.sharpenLevel = 1;
  r.unsharpLevel = 40;
  r.makeClearLevel = 7;
  r.screenLpi = 120;
  r.resolutionY = r.resolutionX = 300;
  r.threshold = 100;
  r.curveLow = 10;
  r.curveHigh = 240;
  r.curveExponent = 1.4f;
  r.curveMix = 0.5f;
  return r;
}

struct Fed {
  std::vector<std::int32_t> results;
  std::vector<std::uint32_t> outLines;
  std::vector<std::uint8_t> positions;
  Image out;  // image order, the output's pixel bytes
  ImageProcessInfo record;
};

// Feeds an image (with its look-ahead lines) to a pipeline band by band as
// a caller does: exact source bands, bottom-up buffers passed by their end,
// the destination's output read from where the record says it lies.
Fed Feed(pix::Pipeline& p, ImageProcessInfo rec, const Image& image, const std::vector<std::uint32_t>& bands,
         bool bottomUp, ImageProcessInfoEx* ex = nullptr) {
  constexpr std::uint8_t kFill = 0xC3;
  rec.bottomUp = bottomUp ? 1 : 0;
  ImageProcessInfo& r = ex ? ex->info : rec;
  if (ex) ex->info = rec;
  Fed fed;
  std::size_t seen = 0;
  // Bands past the image's end are cut to it.
  for (std::size_t k = 0; k < bands.size() && seen < image.size(); ++k) {
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(bands[k], image.size() - seen));
    r.bandLines = n;
    r.bandPosition = k == 0 ? (bands.size() == 1 ? BAND_SINGLE : BAND_FIRST) : BAND_MIDDLE;
    Line src(std::size_t{n} * r.bytesPerLine, kFill);
    for (std::uint32_t i = 0; i < n; ++i)
      std::memcpy(&src[std::size_t{bottomUp ? n - 1 - i : i} * r.bytesPerLine], image[seen + i].data(),
                  image[seen + i].size());
    const std::size_t room = std::size_t{std::max(n, r.targetLines) + 1} * (3 * std::max(r.width, r.targetWidth) + 8);
    Line dst(room, kFill);
    std::uint8_t* s = bottomUp ? src.data() + src.size() : src.data();
    std::uint8_t* d = bottomUp ? dst.data() + dst.size() : dst.data();
    fed.results.push_back(p.Run(s, d, &r, ex, pix::Build::kVector));
    if (fed.results.back() != 1) break;
    fed.outLines.push_back(r.outLines);
    fed.positions.push_back(r.bandPosition);
    const std::size_t bytes = std::size_t{r.outLines} * r.outBytesPerLine;
    const std::uint8_t* at = bottomUp ? dst.data() + dst.size() - bytes : dst.data();
    const bool bits = r.pixelType == PIXEL_GRAY && (r.flags & (IPF_GRAY_TO_BW | IPF_HALFTONE));
    const std::uint32_t pixelBytes = OutPixelBytes(bits ? std::uint8_t{PIXEL_BW} : r.pixelType, r.outWidth);
    for (std::uint32_t i = 0; i < r.outLines; ++i) {
      const std::uint8_t* line = at + std::size_t{bottomUp ? r.outLines - 1 - i : i} * r.outBytesPerLine;
      fed.out.emplace_back(line, line + pixelBytes);
    }
    const bool outside = bottomUp ? std::any_of(dst.begin(), dst.end() - bytes, [](std::uint8_t v) { return v != kFill; })
                                  : std::any_of(dst.begin() + bytes, dst.end(), [](std::uint8_t v) { return v != kFill; });
    EXPECT_FALSE(outside) << "band " << k << " wrote outside its output";
    seen += n;
  }
  fed.record = r;
  return fed;
}

// The same operations called one by one over the whole image as one band
// (with the extended record's curve when one is given).
Image ByHand(const ImageProcessInfo& rec, const Image& image, const ImageProcessInfoEx* ex = nullptr) {
  const std::uint8_t type = rec.pixelType;
  const bool colour = type == PIXEL_COLOR;
  const std::uint32_t bpl = rec.bytesPerLine, width = rec.width;
  std::uint32_t n = static_cast<std::uint32_t>(image.size());
  Line buf(std::size_t{n} * bpl, 0);
  for (std::uint32_t i = 0; i < n; ++i) std::memcpy(&buf[i * bpl], image[i].data(), image[i].size());
  std::uint8_t* b = buf.data();
  if (rec.flags & IPF_INVERT) pix::InvertImg(b, b, bpl, n, 0);
  if (rec.flags & IPF_MIRROR) (colour ? pix::MirrorColor : pix::MirrorGray)(b, b, bpl, width, n, 0);
  if (rec.flags & IPF_LUM_CURVE) {
    std::vector<float> t(256);
    EXPECT_EQ(pix::LumCurveBuild(t.data(), 8, rec.curveLow, rec.curveHigh, rec.curveExponent), 0);
    if (colour)
      pix::PixelLumTuneColor(b, b, bpl, width, n, 0, t.data(), rec.curveMix);
    else
      pix::PixelLumTuneGray(b, b, bpl, width, n, 0, t.data());
  }
  if (ex && (rec.flags & IPF_LUM_CURVE_EX)) {
    std::vector<float> t(256);
    EXPECT_EQ(pix::LumCurveBuildEx(t.data(), 8, ex->curveExParams), 0);
    if (colour)
      pix::PixelLumTuneColorEx(b, b, bpl, width, n, 0, t.data(), ex->curveExMix);
    else
      pix::PixelLumTuneGray(b, b, bpl, width, n, 0, t.data());  // the extended form is the same
  }
  Line history(4 * bpl);
  const auto filter = [&](pix::NeighbourFilter f, std::uint8_t level) {
    const pix::FilterBand band{b, b, bpl, width, n, 0, BAND_SINGLE, history.data(), nullptr};
    EXPECT_EQ(pix::RunNeighbourFilter(f, colour, level, band, pix::Build::kVector), 0);
    --n;
  };
  if (rec.flags & IPF_MEDIAN) filter(pix::NeighbourFilter::kMedian, 0);
  if (rec.flags & IPF_DESCREEN) {
    const pix::FilterBand band{b, b, bpl, width, n, 0, BAND_SINGLE, history.data(), nullptr};
    const std::uint8_t f = pix::DescreenFilterFor(pix::kDescreenTable, rec.screenLpi, rec.resolutionY, rec.resolutionX);
    EXPECT_EQ(pix::RunDescreen(colour, band, f, pix::Build::kVector), 0);
    n -= 2;
  }
  if (rec.flags & IPF_BLUR) filter(pix::NeighbourFilter::kBlur, rec.blurLevel);
  if (rec.flags & IPF_MAKE_CLEAR) filter(pix::NeighbourFilter::kMakeClear, rec.makeClearLevel);
  if (rec.flags & IPF_SHARPEN) filter(pix::NeighbourFilter::kSharpen, rec.sharpenLevel);
  if (rec.flags & IPF_UNSHARP) filter(pix::NeighbourFilter::kUnsharp, rec.unsharpLevel);
  std::uint32_t w = width, lineBytes = bpl;
  Line scaled;
  if ((rec.flags & IPF_SCALE) && (rec.targetWidth != width || rec.targetLines != n)) {
    const std::uint32_t outBpl = static_cast<std::uint32_t>(colour ? LineBytesColor(rec.targetWidth)
                                                                   : LineBytesGray(rec.targetWidth));
    scaled.assign(std::size_t{rec.targetLines} * outBpl, 0);
    pix::Scaler scaler(colour ? pix::ScaleKind::kColor : pix::ScaleKind::kGray);
    const pix::ScaleBand band{b, scaled.data(), bpl, width, n, n, outBpl, rec.targetWidth, rec.targetLines, 0, 3,
                              nullptr};
    EXPECT_EQ(scaler.Scale(band), 0);
    b = scaled.data();
    w = rec.targetWidth;
    n = rec.targetLines;
    lineBytes = outBpl;
  }
  Line bits;
  if (type == PIXEL_GRAY && (rec.flags & (IPF_GRAY_TO_BW | IPF_HALFTONE))) {
    const auto outBpl = static_cast<std::uint32_t>(LineBytesBW(w));
    bits.assign(std::size_t{n} * outBpl, 0);
    if (rec.flags & IPF_GRAY_TO_BW) pix::GrayToBW(b, bits.data(), lineBytes, w, n, outBpl, rec.threshold, 0);
    b = bits.data();
    lineBytes = outBpl;
  }
  Image out;
  const std::uint32_t pixelBytes = bits.empty() ? w * (colour ? 3 : 1) : (w + 7) / 8;
  for (std::uint32_t i = 0; i < n; ++i) out.emplace_back(b + std::size_t{i} * lineBytes, b + std::size_t{i} * lineBytes + pixelBytes);
  return out;
}

// Colour pixels with their bytes in the other order (a bottom-up buffer's).
Image Swapped(Image image) {
  for (Line& l : image) {
    for (std::size_t x = 0; x + 2 < l.size(); x += 3) std::swap(l[x], l[x + 2]);
  }
  return image;
}

TEST(Pipeline, LookAhead) {
  // flags: look-ahead
  const std::uint32_t cases[][2] = {{IPF_BLUR | IPF_DESCREEN, 3}, {IPF_SCALE, 0}, {0x07FF, 7}, {0x3800, 0}, {0xFFFF, 7}};
  for (const auto& c : cases) EXPECT_EQ(pix::LookAheadLines(static_cast<std::uint16_t>(c[0])), c[1]) << c[0];
}

TEST(Pipeline, EmptyFlagWordTouchesNothing) {
  pix::Pipeline p;
  ImageProcessInfo rec = Record(PIXEL_GRAY, 0, 8, 4);
  rec.bandLines = 4;
  rec.outLines = 77;
  const ImageProcessInfo before = rec;
  Line src(40, 1), dst(40, 2);
  EXPECT_EQ(p.Run(src.data(), dst.data(), &rec, nullptr, pix::Build::kVector), 0);
  EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
  EXPECT_EQ(dst, Line(40, 2));
}

TEST(Pipeline, BandsAndTheRecord) {
  pix::Pipeline p;
  const Image image = filtertest::RandomImage(12, 1, 101, 3);
  const Fed blur = Feed(p, Record(PIXEL_GRAY, IPF_BLUR, 12, 100), image, {40, 40, 21}, false);
  EXPECT_EQ(blur.results, (std::vector<std::int32_t>{1, 1, 1}));
  EXPECT_EQ(blur.outLines, (std::vector<std::uint32_t>{39, 40, 21}));
  EXPECT_EQ(blur.positions, (std::vector<std::uint8_t>{BAND_FIRST, BAND_MIDDLE, BAND_LAST}));
  EXPECT_EQ(blur.record.totalLines, 100u);
  EXPECT_FALSE(p.InProgress());

  ImageProcessInfo half = Record(PIXEL_GRAY, IPF_BLUR | IPF_SCALE, 12, 100);
  half.targetLines = 50;
  EXPECT_EQ(Feed(p, half, image, {40, 40, 21}, false).outLines, (std::vector<std::uint32_t>{19, 20, 11}));
  // A first band of only its look-ahead makes no lines; the scaling starts
  // with the next band.
  EXPECT_EQ(Feed(p, half, image, {1, 50, 50}, true).outLines, (std::vector<std::uint32_t>{0, 25, 25}));
  ImageProcessInfo grow = half;
  grow.targetLines = 150;
  const Fed late = Feed(p, grow, image, {1, 50, 50}, true);
  EXPECT_EQ(late.outLines, (std::vector<std::uint32_t>{0, 75, 75}));
  EXPECT_EQ(late.out, Feed(p, grow, image, {101}, true).out);
  // The whole image in a first band runs as a single band.
  const Fed one = Feed(p, Record(PIXEL_GRAY, IPF_MEDIAN, 12, 100), image, {101, 0}, false);
  EXPECT_EQ(one.positions, (std::vector<std::uint8_t>{BAND_SINGLE}));
  EXPECT_EQ(one.outLines, (std::vector<std::uint32_t>{100}));
  // Scaling to the same size copies, its line count from the formula.
  const Fed same = Feed(p, Record(PIXEL_COLOR, IPF_SCALE | IPF_SHARPEN, 12, 100), Image(101, Line(36, 9)), {60, 41},
                        false);
  EXPECT_EQ(same.outLines, (std::vector<std::uint32_t>{59, 41}));
  EXPECT_EQ(same.out, Image(100, Line(36, 9)));
}

TEST(Pipeline, EqualsItsOperationsByHand) {
  const std::uint16_t filters = IPF_MEDIAN | IPF_DESCREEN | IPF_BLUR | IPF_MAKE_CLEAR | IPF_SHARPEN | IPF_UNSHARP;
  // The extended record's curve: dark and light exponents, mixes.
  float exponents[2] = {0.8f, 1.6f}, mixes[2] = {0.25f, 0.75f};
  const struct {
    std::uint8_t type;
    std::uint16_t flags;
    std::uint32_t targetWidth, targetLines;  // 0: unscaled
    bool extended;
  } cases[] = {
      {PIXEL_GRAY, IPF_INVERT | IPF_LUM_CURVE | filters, 0, 0, false},
      {PIXEL_COLOR, IPF_MIRROR | IPF_LUM_CURVE | filters, 0, 0, false},
      {PIXEL_COLOR, IPF_INVERT | IPF_DESCREEN | IPF_UNSHARP | IPF_SCALE, 31, 70, false},
      {PIXEL_GRAY, IPF_MEDIAN | IPF_SCALE | IPF_GRAY_TO_BW, 40, 90, false},
      {PIXEL_GRAY, IPF_LUM_CURVE | IPF_GRAY_TO_BW, 0, 0, false},
      {PIXEL_COLOR, IPF_LUM_CURVE, 0, 0, false},
      {PIXEL_COLOR, IPF_LUM_CURVE_EX, 0, 0, true},
      {PIXEL_COLOR, IPF_INVERT | IPF_LUM_CURVE | IPF_LUM_CURVE_EX | IPF_BLUR | IPF_SCALE, 30, 60, true},
      {PIXEL_GRAY, IPF_LUM_CURVE_EX | IPF_MEDIAN | IPF_GRAY_TO_BW, 0, 0, true},
  };
  for (const auto& c : cases) {
    const std::uint32_t width = 21, height = 45;
    ImageProcessInfo rec = Record(c.type, c.flags, width, height);
    if (c.targetWidth) rec.targetWidth = c.targetWidth, rec.targetLines = c.targetLines;
    ImageProcessInfoEx ex{};
    ex.curveExParams = exponents;
    ex.curveExMix = mixes;
    const Image image = filtertest::RandomImage(width, Bpp(c.type), rec.totalLines, c.flags);
    const Image expected = ByHand(rec, image, c.extended ? &ex : nullptr);
    for (bool bottomUp : {false, true}) {
      const Image fedImage = bottomUp && c.type == PIXEL_COLOR ? Swapped(image) : image;
      for (const auto& bands : std::vector<std::vector<std::uint32_t>>{{rec.totalLines}, {9, 20, 2, 100}, {8, 1, 100}}) {
        pix::Pipeline p;
        const Fed fed = Feed(p, rec, fedImage, bands, bottomUp, c.extended ? &ex : nullptr);
        ASSERT_EQ(fed.results.back(), 1);
        const Image out = bottomUp && c.type == PIXEL_COLOR ? Swapped(fed.out) : fed.out;
        EXPECT_EQ(out, expected) << "flags " << c.flags << " bottom-up " << bottomUp << " bands " << bands.size();
        EXPECT_FALSE(p.InProgress());
      }
    }
  }
}

TEST(Pipeline, ExtendedMirrors) {
  const Image image = filtertest::RandomImage(7, 1, 6, 21);
  ImageProcessInfo rec = Record(PIXEL_GRAY, IPF_MIRROR, 7, 6);
  // mirror mode: expected lines (0 becomes 1 in the record)
  for (std::uint8_t mode : {0, 1, 2, 3, 4}) {
    ImageProcessInfoEx ex{};
    ex.mirrorMode = mode;
    pix::Pipeline p;
    const Fed fed = Feed(p, rec, image, {6}, mode == 3, &ex);
    Image expected = image;
    if (mode <= 1 || mode == 3) {
      for (Line& l : expected) std::reverse(l.begin(), l.end());
    }
    if (mode & 2) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(fed.out, expected) << int(mode);
    EXPECT_EQ(ex.mirrorMode, mode == 0 ? 1 : mode);
  }
}

// The extended curve with exponents 0.8 (dark half) and 1.6 (light half)
// and mixes 0.25 and 0.75: each colour pixel through the curve at its
// luminance (weights by its own channels, the mix of its half), range
// limited, then halfway to the contrast curve. The pixels are ones whose
// contrast entries the curve's fixed points decide.
TEST(Pipeline, ExtendedCurveValues) {
  float exponents[2] = {0.8f, 1.6f}, mixes[2] = {0.25f, 0.75f};
  // pixel in, pixel out (red, green, blue)
  const std::uint8_t pixels[9][2][3] = {
      {{16, 24, 240}, {9, 15, 243}},     {{79, 23, 87}, {69, 15, 79}},       {{4, 9, 9}, {1, 3, 3}},
      {{19, 27, 28}, {10, 15, 16}},      {{117, 172, 166}, {146, 214, 207}}, {{164, 164, 34}, {207, 207, 36}},
      {{98, 143, 157}, {128, 190, 207}}, {{228, 184, 90}, {255, 214, 98}},   {{225, 218, 179}, {243, 237, 199}},
  };
  Image image(3, Line(9)), expected(3, Line(9));
  for (int i = 0; i < 9; ++i)
    for (int k = 0; k < 3; ++k) {
      image[static_cast<std::size_t>(i / 3)][3 * (i % 3) + k] = pixels[i][0][k];
      expected[static_cast<std::size_t>(i / 3)][3 * (i % 3) + k] = pixels[i][1][k];
    }
  for (bool bottomUp : {false, true}) {
    ImageProcessInfoEx ex{};
    ex.curveExParams = exponents;
    ex.curveExMix = mixes;
    pix::Pipeline p;
    const Fed fed =
        Feed(p, Record(PIXEL_COLOR, IPF_LUM_CURVE_EX, 3, 3), bottomUp ? Swapped(image) : image, {2, 1}, bottomUp, &ex);
    EXPECT_EQ(fed.results, (std::vector<std::int32_t>{1, 1})) << bottomUp;
    EXPECT_EQ(bottomUp ? Swapped(fed.out) : fed.out, expected) << bottomUp;
  }
  // Gray pixels take the curve's entry, truncated.
  ImageProcessInfoEx ex{};
  ex.curveExParams = exponents;
  ex.curveExMix = mixes;
  pix::Pipeline p;
  const Image gray = {{0, 1, 10, 64, 100, 127, 128, 160, 200, 254, 255}};
  EXPECT_EQ(Feed(p, Record(PIXEL_GRAY, IPF_LUM_CURVE_EX, 11, 1), gray, {1}, false, &ex).out,
            (Image{{0, 0, 6, 70, 122, 164, 165, 190, 219, 254, 255}}));
  // The plain record has no extended curve: the band is only copied.
  EXPECT_EQ(Feed(p, Record(PIXEL_COLOR, IPF_LUM_CURVE_EX, 3, 3), image, {3}, false).out, image);
}

TEST(Pipeline, SmallCasesOfTheStepOrder) {
  pix::Pipeline p;
  const Image image = filtertest::RandomImage(5, 3, 4, 8);
  ImageProcessInfo rec = Record(PIXEL_COLOR, IPF_INVERT, 5, 4);
  rec.bandLines = 4;
  rec.bandPosition = BAND_SINGLE;
  Line src(4 * rec.bytesPerLine), dst(4 * rec.bytesPerLine, 0);
  for (int i = 0; i < 4; ++i) std::memcpy(&src[i * rec.bytesPerLine], image[i].data(), 15);
  const Line original = src;
  // Invert alone writes the destination; the source stays.
  ASSERT_EQ(p.Run(src.data(), dst.data(), &rec, nullptr, pix::Build::kVector), 1);
  EXPECT_EQ(src, original);
  EXPECT_EQ(dst[0], 255 - src[0]);
  // With a blur the source band is inverted in place first.
  rec = Record(PIXEL_COLOR, IPF_INVERT | IPF_BLUR, 5, 3);
  rec.bandLines = 4;
  rec.bandPosition = BAND_SINGLE;
  ASSERT_EQ(p.Run(src.data(), dst.data(), &rec, nullptr, pix::Build::kVector), 1);
  EXPECT_EQ(src[0], 255 - original[0]);
  // A curve alone runs over the source, which is then copied.
  src = original;
  rec = Record(PIXEL_COLOR, IPF_LUM_CURVE, 5, 4);
  rec.bandLines = 4;
  rec.bandPosition = BAND_SINGLE;
  ASSERT_EQ(p.Run(src.data(), dst.data(), &rec, nullptr, pix::Build::kVector), 1);
  EXPECT_NE(src, original);
  EXPECT_EQ(dst, src);
  // A 1-bit band with filters and scaling: filters do not apply, its look-
  // ahead lines are kept out of the scaling, and bands go through.
  const Image bits = filtertest::RandomImage(2, 1, 31, 4);
  ImageProcessInfo bw = Record(PIXEL_BW, IPF_BLUR | IPF_SCALE, 16, 30);
  EXPECT_EQ(Feed(p, Record(PIXEL_BW, IPF_BLUR, 16, 30), bits, {31}, false).out, bits);
  bw.targetWidth = 32;
  bw.targetLines = 60;
  const Fed scaled = Feed(p, bw, bits, {10, 10, 11}, true);
  EXPECT_EQ(scaled.results, (std::vector<std::int32_t>{1, 1, 1}));
  EXPECT_EQ(scaled.out.size(), 60u);
  // Inverted and mirrored before a reduction: the destination only has
  // room for the smaller output (Feed checks nothing is written outside it).
  ImageProcessInfo shrink = Record(PIXEL_BW, IPF_INVERT | IPF_MIRROR | IPF_SCALE, 16, 31);
  shrink.targetWidth = 8;
  shrink.targetLines = 10;
  const Fed small = Feed(p, shrink, bits, {16, 15}, true);
  EXPECT_EQ(small.results, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(small.out.size(), 10u);
}

// The builder refuses an exponent of 0; the band then goes through the
// table as it was started, the identity: gray pixels unchanged, colour
// pixels as the colour tuning makes them with that table.
TEST(Pipeline, ACurveOfExponentZeroIsTheIdentity) {
  for (const std::uint8_t type : {PIXEL_GRAY, PIXEL_COLOR}) {
    ImageProcessInfo rec = Record(type, IPF_LUM_CURVE, 9, 6);
    rec.curveExponent = 0;
    const Image image = filtertest::RandomImage(9, Bpp(type), 6, 5);
    Image expected = image;
    if (type == PIXEL_COLOR) {
      std::vector<float> identity(256);
      for (int i = 0; i < 256; ++i) identity[i] = static_cast<float>(i);
      for (Line& l : expected)
        pix::PixelLumTuneColor(l.data(), l.data(), 27, 9, 1, 0, identity.data(), rec.curveMix);
    }
    pix::Pipeline p;
    const Fed fed = Feed(p, rec, image, {2, 4}, false);
    EXPECT_EQ(fed.results, (std::vector<std::int32_t>{1, 1})) << +type;
    EXPECT_EQ(fed.out, expected) << +type;
  }
}

TEST(Pipeline, Refusals) {
  const Image image = filtertest::RandomImage(8, 1, 12, 2);
  Line src(256, 1), dst(256, 2);
  const auto refused = [&](ImageProcessInfo rec, std::int32_t code, const char* what, pix::Pipeline* pipeline = nullptr,
                           std::uint8_t* s = nullptr, std::uint8_t* d = nullptr, ImageProcessInfoEx* ex = nullptr) {
    pix::Pipeline own;
    pix::Pipeline& p = pipeline ? *pipeline : own;
    if (ex) ex->info = rec;
    ImageProcessInfo& r = ex ? ex->info : rec;
    const ImageProcessInfo before = r;
    EXPECT_EQ(p.Run(s ? s : src.data(), d ? d : dst.data(), &r, ex, pix::Build::kVector), code) << what;
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << what << ": the record changed";
    EXPECT_EQ(dst, Line(256, 2)) << what;
    EXPECT_FALSE(own.InProgress()) << what;
  };
  ImageProcessInfo ok = Record(PIXEL_GRAY, IPF_BLUR | IPF_DESCREEN, 8, 9);
  ok.bandLines = 12;
  pix::Pipeline p;
  EXPECT_EQ(p.Run(src.data(), nullptr, &ok, nullptr, pix::Build::kVector), 11);
  EXPECT_EQ(p.Run(src.data(), dst.data(), nullptr, nullptr, pix::Build::kVector), 11);
  EXPECT_EQ(p.Run(nullptr, dst.data(), &ok, nullptr, pix::Build::kVector), 11);
  const auto with = [&](auto change) {
    ImageProcessInfo r = ok;
    change(r);
    return r;
  };
  refused(with([](auto& r) { r.width = 0; }), 9, "width 0");
  refused(with([](auto& r) { r.bytesPerLine = 0; }), 9, "bytes per line 0");
  refused(with([](auto& r) { r.bandLines = 0; }), 9, "no lines");
  refused(with([](auto& r) { r.bandLines = 2; }), 9, "first band shorter than the look-ahead");
  refused(with([](auto& r) { r.totalLines = 3; }), 9, "an image of look-ahead only");
  refused(with([](auto& r) { r.flags |= IPF_SCALE, r.targetLines = 0; }), 9, "no target");
  refused(with([](auto& r) { r.pixelType = 3; }), 13, "pixel type 3");
  refused(with([](auto& r) { r.pixelType = 3, r.bottomUp = 1; }), 13, "pixel type 3 bottom-up");
  refused(with([](auto& r) { r.bytesPerLine = 7; }), 13, "lines shorter than their pixels");
  refused(with([](auto& r) { r.bandPosition = BAND_MIDDLE; }), 13, "no image in progress");
  ImageProcessInfoEx ex{};
  refused(with([](auto& r) { r.flags |= IPF_LUM_CURVE_EX; }), 11, "no extended curve", nullptr, nullptr, nullptr, &ex);
  // A later band of another geometry than its image's.
  ImageProcessInfo first = ok;
  first.bandLines = 6;
  ASSERT_EQ(p.Run(src.data(), dst.data(), &first, nullptr, pix::Build::kVector), 1);
  dst.assign(256, 2);
  ImageProcessInfo later = first;
  later.bandPosition = BAND_MIDDLE;
  later.width = 7;
  refused(later, 13, "another width", &p);
  EXPECT_TRUE(p.InProgress());
}

TEST(Pipeline, FailedAllocations) {
  // Every allocation of a run fails once in turn: the call answers 10 (a
  // band's own buffers are had before anything changes; an operation's
  // failure ends the image), and the sanitizers see no leak.
  const ImageProcessInfo rec = [] {
    ImageProcessInfo r = Record(PIXEL_GRAY, IPF_LUM_CURVE | IPF_MEDIAN | IPF_DESCREEN | IPF_SCALE | IPF_HALFTONE, 9, 20);
    r.targetWidth = 20;
    r.targetLines = 41;
    return r;
  }();
  const Image image = filtertest::RandomImage(9, 1, 23, 1);
  for (int nth = 1;; ++nth) {
    pix::Pipeline p;
    mem::FailNth(mem::Kind::kHeap, nth);
    const Fed fed = Feed(p, rec, image, {8, 8, 7}, nth % 2 == 0);
    mem::FailNth(mem::Kind::kHeap, 0);
    if (fed.results == std::vector<std::int32_t>{1, 1, 1}) break;
    ASSERT_EQ(fed.results.back(), 10) << "allocation " << nth;
    if (nth <= 3) {
      EXPECT_EQ(fed.record.totalLines, 23u) << "allocation " << nth;
    }
    ASSERT_LT(nth, 200);
  }
}

}  // namespace
