// Luminance curves: parameters from histograms, the curve tables, the
// contrast table and the curves applied to gray and colour pixels.
#include "scanner/imaging/core/tone/lum_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "scanner/imaging/core/tone/tone_internal.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using pixrec::IPR_BAD_PARAM;
using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NULL_POINTER;

// Entry i holds i, so a call through this table should leave brightness as it is. Tests overwrite
// single entries, and any difference in the output then comes from those entries.
std::vector<float> Identity() {
  std::vector<float> t(256);
  for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(i);
  return t;
}

// The same counts in all four histograms.
std::vector<std::int32_t> Histograms(const std::vector<std::pair<int, int>>& bins) {
  // Four blocks of 256 counts lie end to end, so bin 35 of histogram 2 sits at 2 * 256 + 35 = 547.
  std::vector<std::int32_t> h(4 * 256, 0);
  // A bin listed twice keeps its last count, because the counts are assigned and not added. Bins
  // must stay in 0..255, or a count lands in the next histogram.
  for (int k = 0; k < 4; ++k)
    for (const auto& [bin, count] : bins) h[k * 256 + bin] = count;
  return h;
}

TEST(LumCurveBuild, IdentityAndTheMovedEndPoints) {
  std::vector<float> t(256);
  ASSERT_EQ(pix::LumCurveBuild(t.data(), 8, 0, 255, 1.0f), 0);
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(t[i], i, 1e-3) << i;
  // Exponent 1 leaves the segments as they are before the power.
  ASSERT_EQ(pix::LumCurveBuild(t.data(), 8, 10, 245, 1.0f), 0);
  // Black 10 and white 245 give three straight segments. The black point lands at half its value,
  // 5, and the white point halfway to 255, at 250. Between them the curve is slightly steeper than
  // 1: 245 / 235.
  EXPECT_NEAR(t[0], 0.5, 1e-4);
  EXPECT_NEAR(t[10], 5, 1e-4);
  EXPECT_NEAR(t[245], 250, 1e-3);
  EXPECT_NEAR(t[255], 255, 1e-3);
  // A larger exponent lifts the middle.
  ASSERT_EQ(pix::LumCurveBuild(t.data(), 8, 0, 255, 2.0f), 0);
  // The power used is 1 / exponent, so exponent 2 is a square root: entry 64 rises to about
  // 127.75.
  EXPECT_NEAR(t[64], 255 * std::sqrt(64 / 255.0), 1e-3);
  std::vector<float> wide(65536);
  // Black and white stay on the 0..255 scale even for a 16-bit table; only the entries and their
  // number grow. The buffer needs 2^bits floats, since the call is given no length.
  ASSERT_EQ(pix::LumCurveBuild(wide.data(), 16, 0, 255, 1.0f), 0);
  EXPECT_NEAR(wide[65535], 65535, 0.1);
}

TEST(LumCurveBuild, RefusesWithoutTouchingTheTable) {
  // No valid curve here contains -7, so an entry that was written before the refusal would show in
  // the comparison below.
  std::vector<float> t(256, -7.0f);
  EXPECT_EQ(pix::LumCurveBuild(t.data(), 8, 0, 255, 0.0f), IPR_BAD_PARAM);
  EXPECT_EQ(pix::LumCurveBuild(t.data(), 7, 0, 255, 1.0f), IPR_BAD_PARAM);
  EXPECT_EQ(pix::LumCurveBuild(t.data(), 17, 0, 255, 1.0f), IPR_BAD_PARAM);
  EXPECT_EQ(pix::LumCurveBuild(nullptr, 8, 0, 255, 1.0f), IPR_NULL_POINTER);
  EXPECT_EQ(t, std::vector<float>(256, -7.0f));
  // This call and the next come after the comparison, so for LumCurveBuildEx only the result codes
  // are checked.
  EXPECT_EQ(pix::LumCurveBuildEx(t.data(), 8, nullptr), IPR_NULL_POINTER);
  const float exps[2] = {1.0f, 1.0f};
  EXPECT_EQ(pix::LumCurveBuildEx(t.data(), 17, exps), IPR_BAD_PARAM);
}

TEST(LumCurveBuildEx, PiecesMeetInTheMiddle) {
  std::vector<float> t(256);
  // The first exponent shapes the entries below 127, the second those above. The upper piece fixes
  // the joint at about 106.69, and the lower piece is scaled to end there, which puts entry 64 at
  // about 67.56.
  const float exps[2] = {1.5f, 0.8f};
  ASSERT_EQ(pix::LumCurveBuildEx(t.data(), 8, exps), 0);
  // The ends can be compared exactly, because 0 and 1 stay 0 and 1 under any positive power.
  EXPECT_EQ(t[0], 0.0f);
  EXPECT_EQ(t[255], 255.0f);
  EXPECT_NEAR(t[127], 255 * std::pow(127 / 255.0, 1 / 0.8), 1e-3);
  EXPECT_NEAR(t[64], t[127] * std::pow(64 / 127.0, 1 / 1.5), 1e-3);
  EXPECT_NEAR(t[200], 255 * std::pow(200 / 255.0, 1 / 0.8), 1e-3);
}

TEST(LumCurveParam, ClampsTheExponentAndMixesToMatch) {
  // Histogram bins (the same in all four), then the points (-1: not
  // checked), exponent and mix.
  const struct {
    std::vector<std::pair<int, int>> bins;
    // Plain int, so that -1 lies outside every value a byte result can take.
    int black, white;
    float exponent, mix;
  } cases[] = {
      // Dark: nothing below bin 21 and no white peak, so the tails of 5
      // counts set the points; ln Y / ln W is far above 2.2.
      {{{35, 5}, {40, 1000}, {45, 5}, {220, 30}}, 36, 219, 2.2f, 0.5f},
      // All white: the means over black..white have no counts (0/0), and
      // the exponent that is not a number becomes the smallest.
      {{{255, 1000}}, -1, -1, 0.8f, 0.5f},
  };
  for (const auto& c : cases) {
    const auto h = Histograms(c.bins);
    std::uint8_t black = 0, white = 0;
    float exponent = 0, mix = 0;
    ASSERT_EQ(pix::LumCurveParam(h.data(), 4, &black, &white, &exponent, &mix), 0);
    if (c.black >= 0) {
      EXPECT_EQ(black, c.black) << "first bin " << c.bins[0].first;
      EXPECT_EQ(white, c.white) << "first bin " << c.bins[0].first;
    }
    // Exact comparison works because both cases end on a limit of the exponent, 2.2 or 0.8, and
    // not on a computed value.
    EXPECT_EQ(exponent, c.exponent) << "first bin " << c.bins[0].first;
    EXPECT_NEAR(mix, c.mix, 1e-6) << "first bin " << c.bins[0].first;
  }
}

TEST(LumCurveParam, RefusesAndWritesNothing) {
  const auto h = Histograms({{100, 10}});
  std::uint8_t black = 7, white = 7;
  float exponent = 7, mix = 7;
  EXPECT_EQ(pix::LumCurveParam(h.data(), 3, &black, &white, &exponent, &mix), IPR_BAD_PARAM);
  EXPECT_EQ(pix::LumCurveParam(nullptr, 4, &black, &white, &exponent, &mix), IPR_NULL_POINTER);
  EXPECT_EQ(pix::LumCurveParam(h.data(), 4, &black, nullptr, &exponent, &mix), IPR_NULL_POINTER);
  // Single variables replace the pairs that the Ex form fills. That is possible only because both
  // Ex calls must refuse before they write.
  EXPECT_EQ(pix::LumCurveParamEx(h.data(), 4, &black, &white, nullptr, &mix), IPR_NULL_POINTER);
  EXPECT_EQ(pix::LumCurveParamEx(h.data(), 5, &black, &white, &exponent, &mix), IPR_BAD_PARAM);
  // The markers are checked as sums: 7 + 7 is still 14 after all five refusals.
  EXPECT_EQ(black + white, 14);
  EXPECT_EQ(exponent + mix, 14.0f);
}

TEST(LumCurveParamEx, HalvesOfAFlatHistogram) {
  std::vector<std::int32_t> h(4 * 256, 100);
  // The Ex form writes two values through each pointer, first for the dark half and then for the
  // bright half.
  std::uint8_t black[2], white[2];
  float exponent[2], mix[2];
  ASSERT_EQ(pix::LumCurveParamEx(h.data(), 4, black, white, exponent, mix), 0);
  // Tails of trunc(T * 0.005) = 64 counts trim one bin off each end.
  EXPECT_EQ(black[0], 1);
  EXPECT_EQ(white[0], 126);
  EXPECT_EQ(black[1], 128);
  EXPECT_EQ(white[1], 254);
  // The mean of bins 1..126 is 63.5, and the target is 0.15 * black + 0.85 * white = 107.25, which
  // gives about 1.605. The other half is cut to 2.2. The gap of 0.595 is below 0.75, so
  // BalanceHalves changes neither.
  EXPECT_NEAR(exponent[0], std::log(63.5 / 255) / std::log((0.15 + 0.85 * 126) / 255), 1e-5);
  EXPECT_EQ(exponent[1], 2.2f);
  EXPECT_NEAR(mix[1], 0.5f, 1e-6);
}

TEST(BalanceHalves, MovesTheSmallerExponentToTheMean) {
  // exponent[0], exponent[1] in; both out, then mix[0] and mix[1] out.
  const struct {
    // A mix of -1 means the function must leave that factor as it was. Only the side whose
    // exponent moves gets 0.3.
    float e0, e1, out0, out1, mix0, mix1;
  } cases[] = {
      {1.0f, 2.0f, 1.5f, 2.0f, 0.3f, -1.0f},                                              // d = -1
      {2.0f, 1.0f, 2.0f, 1.5f, -1.0f, 0.3f},                                              // d = 1
      {1.2f, 1.6f, 1.2f, 1.6f, -1.0f, -1.0f}, {1.0f, 1.75f, 1.375f, 1.75f, 0.3f, -1.0f},  // d = -0.75 exactly
      {0.8f, 2.2f, 1.5f, 2.2f, 0.3f, -1.0f},
  };
  for (const auto& c : cases) {
    float e[2] = {c.e0, c.e1};
    float m[2] = {-1.0f, -1.0f};
    pix::BalanceHalves(e, m);
    EXPECT_EQ(e[0], c.out0) << c.e0 << "/" << c.e1;
    EXPECT_EQ(e[1], c.out1) << c.e0 << "/" << c.e1;
    EXPECT_NEAR(m[0], c.mix0, 1e-6) << c.e0 << "/" << c.e1;
    EXPECT_NEAR(m[1], c.mix1, 1e-6) << c.e0 << "/" << c.e1;
  }
}

TEST(ContrastTable, PassesThroughEveryFixedEntryInSmallSteps) {
  const int anchors[][2] = {
      {0, 0},     {16, 0},    {17, 1},    {25, 2},    {32, 3},    {64, 12},   {96, 26},   {128, 44},   {160, 68},
      {192, 95},  {224, 126}, {256, 160}, {288, 198}, {320, 237}, {352, 280}, {384, 323}, {416, 369},  {448, 416},
      {480, 463}, {512, 511}, {544, 555}, {576, 599}, {608, 641}, {640, 682}, {672, 721}, {704, 758},  {736, 794},
      {768, 828}, {800, 860}, {832, 890}, {864, 917}, {896, 943}, {928, 967}, {960, 988}, {992, 1007}, {1023, 1023}};
  const std::int16_t* t = pix::ContrastTable();
  // Together with the step check below, the end entries 0 and 1023 keep the whole table within
  // 0..1023.
  for (const auto& a : anchors) EXPECT_EQ(t[a[0]], a[1]) << "T[" << a[0] << "]";
  for (int i = 1; i < pix::kContrastEntries; ++i) {
    EXPECT_GE(t[i] - t[i - 1], 0) << i;
    // The steepest stretch, 463 to 511 over 32 entries, averages 1.5 per entry, so steps of 2 are
    // needed there.
    EXPECT_LE(t[i] - t[i - 1], 2) << i;
  }
}

TEST(PixelLumTuneGray, MapsThroughTheCurveWithinTheByteRange) {
  auto table = Identity();
  table[10] = -5.0f;
  table[20] = 300.0f;
  table[30] = std::numeric_limits<float>::quiet_NaN();
  table[40] = 99.9f;
  const Bytes src = {10, 20, 30, 40, 7, 50, 0, 1, 2, 7};  // 4 pixels, 5 bytes per line
  Bytes dst(10, 0xEE);
  // The last byte of each line is padding and must keep 0xEE. The bottom-up flag is 1, yet the
  // lines come out in source order. Fractions are cut, so 99.9 gives 99.
  ASSERT_EQ(pix::PixelLumTuneGray(src.data(), dst.data(), 5, 4, 2, 1, table.data()), 0);
  EXPECT_EQ(dst, (Bytes{0, 255, 0, 99, 0xEE, 50, 0, 1, 2, 0xEE}));
  EXPECT_EQ(pix::PixelLumTuneGray(src.data(), nullptr, 4, 2, 2, 0, table.data()), IPR_NULL_POINTER);
  EXPECT_EQ(pix::PixelLumTuneGray(src.data(), dst.data(), 4, 2, 2, 0, nullptr), IPR_NULL_POINTER);
  EXPECT_EQ(pix::PixelLumTuneGray(src.data(), dst.data(), 4, 0, 2, 0, table.data()), IPR_BAD_SIZE);
}

std::vector<float> Doubling() {
  std::vector<float> t(256);
  // From 128 on, doubling would pass the byte range, so those entries stay at 255.
  for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(std::min(255, 2 * i));
  return t;
}

Bytes TuneColor(const Bytes& src, std::uint32_t width, std::uint8_t layout, float mix) {
  Bytes out(src.size(), 0xEE);
  const auto table = Doubling();
  const std::uint32_t bpl = static_cast<std::uint32_t>(src.size());
  // The whole buffer is passed as one line. EXPECT is used because a fatal ASSERT cannot appear in
  // a function that returns a value.
  EXPECT_EQ(pix::PixelLumTuneColor(src.data(), out.data(), bpl, width, 1, layout, table.data(), mix), 0);
  return out;
}

// Mix 0 adds the change in brightness to each channel and mix 1 multiplies by its ratio. For (30,
// 60, 90) these give (90, 120, 150) and (60, 120, 180), whose average is expected below. The pull
// toward 180 scales distances by 75 / 320, so 40 becomes 147.19.
TEST(PixelLumTuneColor, BlendsTheTwoCorrectionsAndKeepsTheRange) {
  // Mix 0.5 on (30, 60, 90): brightness 60 -> 120, each channel 1.5 c + 30.
  EXPECT_EQ(TuneColor({30, 60, 90}, 1, 0, 0.5f), (Bytes{75, 120, 165}));
  // Mix 1 on (250, 20, 0) doubles to (500, 40, 0); pulled toward 180 until red is 255.
  EXPECT_EQ(TuneColor({250, 20, 0}, 1, 0, 1.0f), (Bytes{255, 147, 138}));
  // Black has brightness 0, so the ratio of new to old brightness is undefined; the pixel must
  // still come out black.
  EXPECT_EQ(TuneColor({0, 0, 0}, 1, 0, 0.5f), (Bytes{0, 0, 0}));
  const Bytes pixels = {30, 60, 90, 200, 10, 50, 5, 250, 128};
  // Mix factors are limited to 0..1, and a factor that is not a number counts as 0.
  EXPECT_EQ(TuneColor(pixels, 3, 0, 2.0f), TuneColor(pixels, 3, 0, 1.0f));
  EXPECT_EQ(TuneColor(pixels, 3, 0, -1.0f), TuneColor(pixels, 3, 0, 0.0f));
  EXPECT_EQ(TuneColor(pixels, 3, 0, std::numeric_limits<float>::quiet_NaN()), TuneColor(pixels, 3, 0, 0.0f));
  // Four-byte pixels: byte 0 becomes 255, the channels follow in 1..3.
  EXPECT_EQ(TuneColor({9, 30, 60, 90}, 1, 2, 0.5f), (Bytes{255, 75, 120, 165}));
}

TEST(PixelLumTuneColor, ChecksInOrder) {
  const auto table = Identity();
  // Source and destination are the same buffer, so the final comparison shows that no refused call
  // changed the pixel.
  Bytes px = {1, 2, 3};
  EXPECT_EQ(pix::PixelLumTuneColor(px.data(), px.data(), 3, 1, 1, 0, nullptr, 0), IPR_NULL_POINTER);
  EXPECT_EQ(pix::PixelLumTuneColor(px.data(), px.data(), 3, 1, 0, 0, table.data(), 0), IPR_BAD_SIZE);
  EXPECT_EQ(pix::PixelLumTuneColor(px.data(), px.data(), 3, 1, 1, 3, table.data(), 0), IPR_BAD_PARAM);
  EXPECT_EQ(pix::PixelLumTuneColor(px.data(), px.data(), 3, 1, 1, 2, table.data(), 0), IPR_BAD_PARAM);  // 4-byte pixel
  EXPECT_EQ(px, (Bytes{1, 2, 3}));
}

TEST(PixelLumTuneColorEx, AppliesTheContrastCurve) {
  const auto table = Identity();
  const float mixes[2] = {0.0f, 0.0f};
  // 32 lands on T[128] = 44: halfway from 128.4 to 44 and back to 0..255.
  Bytes px = {32, 32, 32, 0, 0, 0};
  ASSERT_EQ(pix::PixelLumTuneColorEx(px.data(), px.data(), 6, 2, 1, 0, table.data(), mixes), 0);
  // 128.4 and 44 average about 86.2 on the 0..1023 scale, which is about 21.5 on the byte scale
  // and is stored as 21.
  EXPECT_EQ(px, (Bytes{21, 21, 21, 0, 0, 0}));
  // Any mix factor and any curve entry keep the contrast index in the table.
  const float wild[2] = {std::numeric_limits<float>::quiet_NaN(), 1e30f};
  const std::vector<float> huge(256, 1e9f);
  Bytes many = {10, 20, 30, 200, 210, 220};
  ASSERT_EQ(pix::PixelLumTuneColorEx(many.data(), many.data(), 6, 2, 1, 1, huge.data(), wild), 0);
  // PixelLumTuneColor treats such a mix as 0, but here it reaches the stored result. Only the dark
  // pixel is compared; the bright one, with mix 1e30, just has to run through.
  EXPECT_EQ(Bytes(many.begin(), many.begin() + 3), (Bytes{0, 0, 0}));  // a NaN mix stores 0
  EXPECT_EQ(pix::PixelLumTuneColorEx(px.data(), px.data(), 6, 2, 1, 0, table.data(), nullptr), IPR_NULL_POINTER);
  EXPECT_EQ(pix::PixelLumTuneColorEx(px.data(), px.data(), 6, 2, 1, 3, table.data(), mixes), IPR_BAD_PARAM);
}

}  // namespace
