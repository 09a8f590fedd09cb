// PixCoreS.dll under Wine: the names the scan dialog binds, the ordinal
// table, and the built operations answering through their exports with
// stdcall words (bytes in the low 8 bits, floats as floats).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/tests/dll_binding.h"
#include "shared/win/proc_lookup.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every export in ordinal order: 1-51 as in the earlier build, then the rest.
const char* const kOrdinals[90] = {
    "GetExtraLineNum", "DoImageProcess", "InvertImg", "MirrorGray", "MirrorColor", "MirrorBW", "GrayToBW",
    "GrayToHalftone", "BlurGray", "BlurColor", "SharpenGray", "SharpenColor", "UnsharpmaskGray", "UnsharpmaskColor",
    "MakeClearGray", "MakeClearColor", "DescreenGray", "DescreenColor", "ScalingGray", "ScalingColor", "MedianGray",
    "MedianColor", "EraseImageShiftGray", "EraseImageShiftColor", "HueSaturation", "RotateBandImg", "RotateDIBBandImg",
    "RotateGrayBandImg", "RotateGrayDIBBandImg", "GetRotateSize", "RotationGray", "RotationColor", "Rotation90Gray",
    "Rotation90Color", "GetRotateSmallSize", "RotationSmallGray", "RotationSmallColor", "AutoCropColor",
    "RotateAngleColor", "RotateAngleGray", "AutoTypeColor", "AutoDescreenColor", "DetectLpiColor",
    "TPOPositiveAutoRegion", "TPONegativeAutoRegion", "GetRotateSmallSizeEx", "RotationSmallGrayEx",
    "RotationSmallColorEx", "TPONegativeAutoRegionAlder", "TPOPositiveAutoRegionAlder", "AutoCropColorEx",
    // 52 on
    "DoImageProcessEx", "DoIPSpecific", "DoIPSpecificEx", "MirrorV", "TruncateImg", "InsertPixel", "LumCurveParam",
    "LumCurveParamEx", "LumCurveBuild", "LumCurveBuildEx", "PixelLumTuneGray", "PixelLumTuneGrayEx",
    "PixelLumTuneColor", "PixelLumTuneColorEx", "ScalingBW", "BlurLine", "SharpenLine", "BlurLineEX", "SharpenLineEX",
    "EnhanceSaturation", "DenoiseRow", "Rotation90BW", "GetRotateExternSize", "RotationBW", "RotationSmallBWEx",
    "AutoDetectInfoColor", "GetMultiCropRectColor", "GetMultiCropRectColorEx", "AutoMultiCropColor",
    "DelRectListElement", "DelAutoCropRectListElement", "TPOPositiveAutoRegionBirch", "TPONegativeAutoRegionBirch",
    "TPOPositiveAutoRegionCedar", "TPONegativeAutoRegionCedar", "TPOAutoRegionEntry", "AutoCropColorPro",
    "DelAutoDetectInfoRectListElement", "DelAutoDetectInfoList"};

// The scan dialog's 88 names, in its binding order.
const char* const kBound[88] = {"GetExtraLineNum",
                                "DoImageProcess",
                                "DoImageProcessEx",
                                "DoIPSpecific",
                                "DoIPSpecificEx",
                                "InvertImg",
                                "MirrorGray",
                                "MirrorColor",
                                "MirrorV",
                                "MirrorBW",
                                "GrayToBW",
                                "GrayToHalftone",
                                "BlurGray",
                                "BlurColor",
                                "BlurLine",
                                "BlurLineEX",
                                "SharpenGray",
                                "SharpenColor",
                                "SharpenLine",
                                "SharpenLineEX",
                                "UnsharpmaskGray",
                                "UnsharpmaskColor",
                                "MakeClearGray",
                                "MakeClearColor",
                                "DescreenGray",
                                "DescreenColor",
                                "ScalingGray",
                                "ScalingColor",
                                "MedianGray",
                                "MedianColor",
                                "EraseImageShiftGray",
                                "EraseImageShiftColor",
                                "HueSaturation",
                                "RotateBandImg",
                                "RotateDIBBandImg",
                                "RotateGrayBandImg",
                                "RotateGrayDIBBandImg",
                                "GetRotateSize",
                                "RotationBW",
                                "RotationGray",
                                "RotationColor",
                                "Rotation90BW",
                                "Rotation90Gray",
                                "Rotation90Color",
                                "GetRotateSmallSize",
                                "RotationSmallGray",
                                "RotationSmallColor",
                                "AutoCropColor",
                                "AutoCropColorEx",
                                "AutoCropColorPro",
                                "RotateAngleColor",
                                "RotateAngleGray",
                                "AutoTypeColor",
                                "AutoDescreenColor",
                                "DetectLpiColor",
                                "TPOAutoRegionEntry",
                                "TPOPositiveAutoRegion",
                                "TPOPositiveAutoRegionBirch",
                                "TPOPositiveAutoRegionCedar",
                                "TPONegativeAutoRegion",
                                "TPONegativeAutoRegionBirch",
                                "TPONegativeAutoRegionCedar",
                                "GetRotateSmallSizeEx",
                                "GetRotateExternSize",
                                "RotationSmallBWEx",
                                "RotationSmallGrayEx",
                                "RotationSmallColorEx",
                                "TPONegativeAutoRegionAlder",
                                "TPOPositiveAutoRegionAlder",
                                "LumCurveParam",
                                "LumCurveParamEx",
                                "LumCurveBuild",
                                "LumCurveBuildEx",
                                "PixelLumTuneGray",
                                "PixelLumTuneGrayEx",
                                "PixelLumTuneColor",
                                "PixelLumTuneColorEx",
                                "GetMultiCropRectColor",
                                "DelRectListElement",
                                "DelAutoCropRectListElement",
                                "GetMultiCropRectColorEx",
                                "AutoMultiCropColor",
                                "AutoDetectInfoColor",
                                "DelAutoDetectInfoRectListElement",
                                "DelAutoDetectInfoList",
                                "DenoiseRow",
                                "EnhanceSaturation",
                                "TruncateImg"};

using pixcores_test::Bind;

// Gives the bare address without a function type, which is enough to test for presence and to
// compare a name with an ordinal.
void* Named(const char* name) { return qwin::ProcAddress<void*>(pixcores_test::PixCoreS(), name); }
// The macro puts the number into the low word of a string pointer, the form in which Windows takes
// an ordinal in place of a name.
void* AtOrdinal(int ordinal) { return qwin::ProcAddress<void*>(pixcores_test::PixCoreS(), MAKEINTRESOURCEA(ordinal)); }

TEST(PixCoreSDll, BindsEveryNameAndOrdinal) {
  // Stops here if the library didn't load, since each lookup below would then fail as well.
  ASSERT_NE(pixcores_test::PixCoreS(), nullptr);
  for (const char* name : kBound) EXPECT_NE(Named(name), nullptr) << name;
  // These two exports are not among the 88 names of the scan dialog. Together with them, all 90
  // names of the ordinal table are known to be present, so the comparison below can't pass by
  // matching null with null.
  EXPECT_NE(Named("ScalingBW"), nullptr);
  EXPECT_NE(Named("InsertPixel"), nullptr);
  // Ordinals count from 1 and the array from 0, so InvertImg at index 2 must be ordinal 3. A new
  // export therefore has to go at the end, or callers bound by number would reach another
  // function.
  for (int i = 0; i < 90; ++i) EXPECT_EQ(AtOrdinal(i + 1), Named(kOrdinals[i])) << "ordinal " << i + 1;
  // Proves that the table ends at 90. An added export makes this fail until the list above is
  // extended.
  EXPECT_EQ(AtOrdinal(91), nullptr);
}

TEST(PixCoreSDll, PixelOperations) {
  ASSERT_NE(pixcores_test::PixCoreS(), nullptr);
  auto invert = Bind<PFN_InvertImg>("InvertImg");
  Bytes line = {0x00, 0x7F, 0xFF, 0x00};
  Bytes out(4, 0);
  EXPECT_EQ(invert(line.data(), out.data(), 4, 1, 0), 0);
  // Each byte becomes 255 minus itself, so 0x7F (127) turns into 0x80 (128).
  EXPECT_EQ(out, (Bytes{0xFF, 0x80, 0x00, 0xFF}));
  EXPECT_EQ(invert(line.data(), out.data(), 0, 1, 0), 9);
  // The size is zero here too, yet the answer is 11 and not 9: the null address takes precedence
  // over the empty size.
  EXPECT_EQ(invert(line.data(), nullptr, 0, 0, 0), 11);

  auto mirror = Bind<PFN_MirrorBW>("MirrorBW");
  std::uint8_t bits[4] = {0b11000000, 0, 0, 0}, copy[4] = {};
  // The copy has to be made first, because the next call mirrors the bits in place and overwrites
  // the source.
  EXPECT_EQ(mirror(bits, copy, 4, 3, 1, 0), 0);
  EXPECT_EQ(mirror(bits, bits, 4, 3, 1, 0), 0);
  // Only the three pixels of the width are reversed, 110 to 011. They stay at the high end of the
  // byte.
  EXPECT_EQ(copy[0], 0b01100000);
  EXPECT_EQ(bits[0], 0b01100000);

  // Only the low byte of a byte argument counts: 0x180 is threshold 128.
  auto toBW = Bind<PFN_GrayToBW>("GrayToBW");
  // The width is 3, so the fourth byte is only padding of the line.
  const Bytes gray = {127, 128, 255, 0};
  std::uint8_t bw[4] = {};
  EXPECT_EQ(toBW(gray.data(), bw, 4, 3, 1, 4, 0x180, 0), 0);
  // 127 is below the threshold and gives 0, while 128 and 255 give 1. The bits 011 from the top of
  // the byte make 0x60, so a value equal to the threshold counts as white.
  EXPECT_EQ(bw[0], 0x60);

  // The process's row phase starts at 0 with the library.
  auto halftone = Bind<PFN_GrayToHalftone>("GrayToHalftone");
  // The row phase lives in the library and carries over from call to call, so the expected bytes
  // hold only in this order and only if nothing in the process has halftoned before.
  const Bytes hundreds(8, 100), sixties(8, 60);
  std::uint8_t h[4] = {};
  EXPECT_EQ(halftone(hundreds.data(), h, 8, 8, 1, 4, 0, 0), 0);
  EXPECT_EQ(h[0], 0x1C);
  // One line was done by the call before, so this one is screened with row 1.
  EXPECT_EQ(halftone(sixties.data(), h, 8, 8, 1, 4, 7, 0), 0);
  EXPECT_EQ(h[0], 0x18);
  // Rows 2 and 3 next; 0x101 is bottom-up, so the last line in memory takes row 2.
  const Bytes two(16, 60);
  // Two lines of four bytes each: rows[0] starts the first line in memory and rows[4] the last.
  std::uint8_t rows[8] = {};
  EXPECT_EQ(halftone(two.data(), rows, 8, 8, 2, 4, 0, 0x101), 0);
  EXPECT_EQ(rows[4], 0x00);
  EXPECT_EQ(rows[0], 0xC1);

  auto insert = Bind<PFN_InsertPixel>("InsertPixel");
  Bytes pixels = {10, 20, 30, 40};
  const std::uint32_t at2[] = {2}, at31[] = {3, 1};
  // The second list runs downwards, 3 before 1. The call still answers 1 but must leave the line
  // as it was, so only the pixels show that nothing was inserted.
  EXPECT_EQ(insert(pixels.data(), pixels.data(), 4, 4, 1, 2, at31), 1);
  EXPECT_EQ(pixels, (Bytes{10, 20, 30, 40}));
  EXPECT_EQ(insert(pixels.data(), pixels.data(), 4, 4, 1, 1, at2), 1);
  // The new pixel at index 2 is the mean of its neighbours, (20 + 30) / 2 = 25. The line keeps its
  // length of four, so 30 moves right and 40 drops out.
  EXPECT_EQ(pixels, (Bytes{10, 20, 25, 30}));
  EXPECT_EQ(insert(nullptr, pixels.data(), 4, 4, 1, 1, at2), 11);
}

TEST(PixCoreSDll, TruncatedLinesArePaddedToFourBytes) {
  auto truncate = Bind<PFN_TruncateImg>("TruncateImg");
  const Bytes src(64, 0x77);
  // pixel type, width: the destination's second line starts 4, 8 or 16 bytes in.
  const struct {
    std::uint32_t type, width;
    std::size_t stride;
  } cases[] = {{0, 1, 4}, {1, 5, 8}, {2, 5, 16}};
  // A width of 5 takes 5 bytes in type 1, padded to 8, and 15 bytes in type 2, padded to 16.
  for (const auto& c : cases) {
    Bytes dst(64, 0);
    EXPECT_EQ(truncate(src.data(), 16, 6, 4, c.type, 0, dst.data(), 0, c.width, 2), 1);
    // The first byte of the second line. For type 0 the width is 1, yet the whole source byte 0x77
    // is expected, so the bits beyond the width are not masked.
    EXPECT_EQ(dst[c.stride], 0x77) << "type " << c.type;
    // Only two lines were asked for, so the place where a third would start must still be zero.
    EXPECT_EQ(dst[2 * c.stride], 0) << "type " << c.type;
  }
}

TEST(PixCoreSDll, LuminanceCurves) {
  auto build = Bind<PFN_LumCurveBuild>("LumCurveBuild");
  // Filled with -1, a value outside the expected curve, so an entry that was not written would
  // show.
  std::vector<float> t(256, -1.0f);
  EXPECT_EQ(build(t.data(), 8, 10, 245, 1.0f), 0);
  EXPECT_NEAR(t[0], 0.5f, 1e-4);
  // With an exponent of 1 the range from 10 to 245 is mapped onto 5 to 250, and the entries below
  // 10 lead up to it from 0.5.
  EXPECT_NEAR(t[10], 5.0f, 1e-4);
  EXPECT_NEAR(t[245], 250.0f, 1e-3);
  EXPECT_EQ(build(t.data(), 8, 0, 255, 0.0f), 13);
  // The low byte of 0x107 is 7, which is refused, while the 8 above goes with a table of 256
  // entries.
  EXPECT_EQ(build(t.data(), 0x107, 0, 255, 1.0f), 13);

  auto param = Bind<PFN_LumCurveParam>("LumCurveParam");
  std::vector<std::int32_t> h(1024, 10);
  std::uint8_t black = 1, white = 1;
  float exponent = 1, mix = 1;
  EXPECT_EQ(param(h.data(), 3, &black, &white, &exponent, &mix), 13);
  // The refused call must leave both bytes at their seed of 1. They are added as integers, so the
  // sum can't wrap.
  EXPECT_EQ(black + white, 2);

  auto tune = Bind<PFN_PixelLumTuneColor>("PixelLumTuneColor");
  // Doubles each level and holds the upper half at 255: 60 becomes 120 and 127 becomes 254.
  for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(i < 128 ? 2 * i : 255);
  Bytes a = {30, 60, 90}, b = {30, 60, 90};
  EXPECT_EQ(tune(a.data(), a.data(), 3, 1, 1, 0, t.data(), 0.5f), 0);
  // These are the midpoints between the channels doubled (60, 120, 180) and the channels raised by
  // 60 (90, 120, 150), as the mix of 0.5 gives them.
  EXPECT_EQ(a, (Bytes{75, 120, 165}));
  a = {250, 20, 0};
  // Both runs work in place, so each needs its own copy of the pixels.
  b = a;
  EXPECT_EQ(tune(a.data(), a.data(), 3, 1, 1, 0, t.data(), 2.0f), 0);
  EXPECT_EQ(tune(b.data(), b.data(), 3, 1, 1, 0, t.data(), 1.0f), 0);
  // A mix of 2.0 must act as 1.0, so values above 1 are limited.
  EXPECT_EQ(a, b);
  EXPECT_EQ(tune(a.data(), a.data(), 3, 1, 1, 3, t.data(), 1.0f), 13);
}

TEST(PixCoreSDll, Scaling) {
  auto gray = Bind<PFN_ScalingGray>("ScalingGray");
  Bytes src = {40, 100, 160, 220};
  Bytes dst(8, 0);
  EXPECT_EQ(gray(src.data(), dst.data(), 4, 4, 1, 1, 8, 8, 1, 0, 3, nullptr), 0);
  // Every second output is a source pixel and the others are means of two neighbours, such as (40
  // + 100) / 2 = 70. The first has no left neighbour and is halved with 0, giving 20.
  EXPECT_EQ(dst, (Bytes{20, 40, 70, 100, 130, 160, 190, 220}));
  Bytes same(4, 9);
  // Equal source and target sizes are answered with 12, and the output must keep its nines.
  EXPECT_EQ(gray(src.data(), same.data(), 4, 4, 1, 1, 4, 4, 1, 0, 3, nullptr), 12);
  EXPECT_EQ(same, Bytes(4, 9));
  EXPECT_EQ(gray(src.data(), dst.data(), 4, 4, 1, 1, 8, 8, 1, 0, 1, src.data()), 13);  // no image in progress

  // 100 lines to 50: bands of 40, 40, 20 give 20, 20, 10 lines.
  auto colour = Bind<PFN_ScalingColor>("ScalingColor");
  Bytes image(100 * 12), prev(12), out(50 * 12);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  const std::uint32_t bands[3] = {40, 40, 20}, positions[3] = {0x300, 1, 2};  // 0x300: position 0
  std::uint32_t seen = 0, produced = 0;
  // The positions mark the first, a middle and the last band. The library keeps the progress of
  // the image between the calls, so the bands must follow in order and without a gap.
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(
        colour(&image[seen * 12], &out[produced * 12], 12, 4, bands[b], 100, 12, 4, 50, 0, positions[b], prev.data()),
        0);
    std::memcpy(prev.data(), &image[(seen + bands[b] - 1) * 12], 12);
    seen += bands[b];
    // Takes the difference of two running totals, so rounding can't add up over the bands: 80 * 50
    // / 100 - 40 * 50 / 100 = 20 lines for the second band.
    produced += (seen * 50) / 100 - ((seen - bands[b]) * 50) / 100;
  }
  EXPECT_EQ(produced, 50u);
  Bytes single(50 * 12);
  // Position 7 acts as a self-contained image, so no previous line is needed.
  EXPECT_EQ(colour(image.data(), single.data(), 12, 4, 100, 100, 12, 4, 50, 0, 7, nullptr), 0);
  // Only the first output line is compared between the banded and the single run.
  EXPECT_EQ(Bytes(single.begin(), single.begin() + 12), Bytes(out.begin(), out.begin() + 12));

  auto bw = Bind<PFN_ScalingBW>("ScalingBW");
  std::uint8_t bits[4] = {0x80, 0, 0, 0}, wide[4] = {};
  EXPECT_EQ(bw(bits, wide, 4, 2, 1, 1, 4, 4, 1, 0, 3, nullptr), 0);
  // Two pixels, set and clear, widen to four with the bits 1110: the one between the two source
  // pixels comes out set.
  EXPECT_EQ(wide[0], 0xE0);
}

TEST(PixCoreSDll, ReleaseOfNullIsNull) {
  auto del = Bind<PFN_DelAutoDetectInfoRectListElement>("DelAutoDetectInfoRectListElement");
  // Releasing null is allowed and gives null again, so a caller can release an empty list without
  // testing it first.
  EXPECT_EQ(del(nullptr), nullptr);
}

}  // namespace
