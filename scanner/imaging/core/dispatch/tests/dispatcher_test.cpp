// The operation-code dispatcher: checks, record layouts of the build,
// unpacking and stored results.
#include "scanner/imaging/core/dispatch/dispatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "dispatch_record.h"
#include "scanner/imaging/core/region/region_list.h"
#include "scanner/imaging/tests/region_testkit.h"

namespace {

constexpr std::size_t kAddr = sizeof(void*);

using dispatch_test::Record;
using pixrec::BAND_FIRST;
using pixrec::BAND_SINGLE;

ImageProcessInfo Image(std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t lines) {
  ImageProcessInfo info{};
  info.bytesPerLine = bytesPerLine;
  info.width = width;
  info.bandLines = lines;
  return info;
}

std::int32_t Dispatch(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info, std::uint16_t code, Record& r,
                      std::int32_t sizeDelta = 0, bool extended = false) {
  return pix::DispatchOperation(src, dst, info, nullptr, extended, code,
                                static_cast<std::uint16_t>(r.size() + sizeDelta), r.bytes.data());
}

TEST(Dispatcher, RecordSizesOfTheBuild) {
  // code, size on the 32-bit target, addresses in the record
  const struct {
    std::uint16_t code;
    std::size_t size, addresses;
  } cases[] = {{164, 14, 2}, {166, 14, 2}, {241, 13, 0}, {321, 12, 0}, {323, 9, 1},  {324, 9, 1},
               {325, 9, 1},  {426, 18, 2}, {427, 8, 2},  {428, 4, 1},  {431, 25, 5}, {432, 12, 1},
               {433, 20, 1}, {434, 25, 5}, {435, 12, 1}, {436, 20, 2}, {1001, 9, 0}, {1002, 9, 0},
               {3001, 12, 1}, {3002, 12, 1}, {3003, 12, 1}, {3004, 12, 1}, {3005, 12, 1}, {3006, 12, 1},
               {3007, 12, 1}, {3008, 12, 1}, {3009, 16, 2}};
  for (const auto& c : cases) {
    const pix::CodeRow* row = pix::FindCode(c.code, true);
    ASSERT_NE(row, nullptr) << c.code;
    EXPECT_EQ(pix::RecordSize(*row), c.size + c.addresses * (kAddr - 4)) << c.code;
  }
  EXPECT_EQ(pix::FindCode(434, false), nullptr);
}

TEST(Dispatcher, ChecksComeFirst) {
  std::uint8_t px[16] = {};
  ImageProcessInfo info{};
  Record r;
  r.Put(std::int32_t{0});
  EXPECT_EQ(pix::DispatchOperation(nullptr, nullptr, nullptr, nullptr, false, 0, 4, nullptr), 0);
  // Unknown codes need all four addresses, then answer 13.
  EXPECT_EQ(Dispatch(px, px, &info, 999, r), 13);
  EXPECT_EQ(Dispatch(px, nullptr, &info, 999, r), 11);
  // An extended-only code through the plain export is unknown there.
  Record r434;
  for (int i = 0; i < 25 + 5 * static_cast<int>(kAddr - 4); ++i) r434.Put(std::uint8_t{0});
  EXPECT_EQ(Dispatch(px, px, &info, 434, r434), 13);
  EXPECT_EQ(Dispatch(px, nullptr, &info, 434, r434), 11);
}

TEST(Dispatcher, RegionDetectionAndItsRelease) {
  region_test::Picture p(300, 240);
  region_test::PaintPhoto(p, ImageRect{60, 40, 239, 189}, region_test::Content::kColour);
  const region_test::Picture dib = p.AsDib();
  ImageProcessInfo info = Image(dib.bytesPerLine, dib.width, dib.lines);
  info.bottomUp = 1;
  AutoDetectInfoRectListElement* head = nullptr;
  auto record = [&] {
    Record r;
    r.Put(&head).Put(std::uint8_t{0x03}).Put(static_cast<ImageRect*>(nullptr)).Put(std::uint8_t{30});
    r.Put(std::int32_t{100}).Put(std::int32_t{-7});
    return r;
  };
  const std::size_t resultAt = 2 * kAddr + 2 + 4;
  Record r = record();
  auto* src = const_cast<std::uint8_t*>(dib.data.data());
  EXPECT_EQ(Dispatch(src, nullptr, &info, 426, r, -1), 13);
  EXPECT_EQ(r.Get<std::int32_t>(resultAt), -7);
  EXPECT_EQ(Dispatch(nullptr, nullptr, &info, 426, r), 11);
  ASSERT_EQ(Dispatch(src, nullptr, &info, 426, r), 0);
  ASSERT_EQ(r.Get<std::int32_t>(resultAt), 1);
  ASSERT_NE(head, nullptr);
  EXPECT_NEAR(head->regionLeft, 61, 2);

  // 427 with only a record: frees and stores the next at the second field.
  AutoDetectInfoRectListElement* second = pix::NewRegionElement();
  head->next = second;
  Record del;
  del.Put(head).Put(static_cast<void*>(&del));
  EXPECT_EQ(pix::DispatchOperation(nullptr, nullptr, nullptr, nullptr, false, 427, del.size(), del.bytes.data()), 0);
  EXPECT_EQ(del.Get<void*>(kAddr), static_cast<void*>(second));
  Record all;
  all.Put(second);
  EXPECT_EQ(pix::DispatchOperation(nullptr, nullptr, nullptr, nullptr, false, 428, all.size(), all.bytes.data()), 0);
}

TEST(Dispatcher, FilterResultWidenedAndRotateBoxStored) {
  std::vector<std::uint8_t> src(12 * 8, 90), dst(12 * 8, 0);
  ImageProcessInfo info = Image(12, 4, 8);
  Record r;
  r.Put(std::uint8_t{1}).Put(std::uint8_t{pixrec::BAND_RECT}).Put(static_cast<std::uint8_t*>(nullptr));
  r.Put(static_cast<ImageRect*>(nullptr)).Put(std::uint32_t{0xFFFFFFFF});
  ASSERT_EQ(Dispatch(src.data(), dst.data(), &info, 164, r), 0);
  EXPECT_EQ(r.Get<std::uint32_t>(2 + 2 * kAddr), 0u);  // done, upper bytes cleared
  EXPECT_EQ(dst[0], 90);
  info.width = 5;  // lines now shorter than their pixels
  ASSERT_EQ(Dispatch(src.data(), dst.data(), &info, 166, r), 0);
  EXPECT_EQ(r.Get<std::uint32_t>(2 + 2 * kAddr), 13u);

  ImageProcessInfo box = Image(0, 200, 100);
  box.outWidth = 150;
  box.outLines = 80;
  Record rot;
  rot.Put(std::int32_t{-1}).Put(std::int32_t{-1}).Put(10.0f);
  ASSERT_EQ(pix::DispatchOperation(nullptr, nullptr, &box, nullptr, false, 321, rot.size(), rot.bytes.data()), 0);
  EXPECT_GT(box.outWidth, 0u);
  EXPECT_LE(box.outWidth, 150u);
  EXPECT_LE(box.outLines, 80u);
  EXPECT_NE(rot.Get<std::int32_t>(0), -1);
  EXPECT_NE(rot.Get<std::int32_t>(4), -1);
}

TEST(Dispatcher, ValuesAndResultBytesOfTheOtherCodes) {
  // Seam correction: the resolution comes from the record's resolutionX.
  std::vector<std::uint8_t> src(2600 * 6, 100), dst(2600 * 6, 0);
  ImageProcessInfo info = Image(2600, 2600, 6);
  info.resolutionX = 300;
  Record seam;
  seam.Put(std::uint32_t{0}).Put(std::uint32_t{2600}).Put(std::uint8_t{0xEE});
  ASSERT_EQ(Dispatch(src.data(), dst.data(), &info, 1001, seam), 0);
  EXPECT_EQ(seam.Get<std::uint8_t>(8), 0);
  EXPECT_EQ(dst[5], 100);
  // Hue and saturation: a NaN hue is refused by the operation, stored as 13.
  Record hue;
  hue.Put(std::numeric_limits<float>::quiet_NaN()).Put(0.0f).Put(0.0f).Put(std::uint8_t{0});
  ASSERT_EQ(Dispatch(src.data(), dst.data(), &info, 241, hue), 0);
  EXPECT_EQ(hue.Get<std::uint8_t>(12), 13);

  // Colour seams: sensor pixels 100 to 249 at 300 dpi hold the joint at
  // 223, the window at columns 120..127. A flat left side and a step of 30
  // on the first bytes make line 3 (the only one classified) a correction
  // along the line, each channel by its own step (30, 40 and 0).
  constexpr std::uint32_t kW = 150, kBpl = 3 * kW;
  std::vector<std::uint8_t> seams(kBpl * 7), out(kBpl * 7, 0xEE);
  for (std::uint32_t y = 0; y < 7; ++y)
    for (std::uint32_t x = 0; x < kW; ++x) {
      std::uint8_t* p = &seams[y * kBpl + 3 * x];
      p[0] = x < 124 ? 100 : 130, p[1] = x < 124 ? 50 : 90, p[2] = 200;
    }
  ImageProcessInfo colour = Image(kBpl, kW, 7);
  colour.resolutionX = 300;
  Record seam2;
  seam2.Put(std::uint32_t{100}).Put(std::uint32_t{150}).Put(std::uint8_t{0xEE});
  ASSERT_EQ(Dispatch(seams.data(), out.data(), &colour, 1002, seam2), 0);
  EXPECT_EQ(seam2.Get<std::uint8_t>(8), 0);
  std::vector<std::uint8_t> want = seams;
  const std::uint8_t first[8] = {105, 106, 107, 110, 120, 123, 124, 125};
  const std::uint8_t second[8] = {56, 58, 60, 63, 77, 80, 82, 84};
  for (int k = 0; k < 8; ++k) {
    want[3 * kBpl + 3 * (120 + k)] = first[k];
    want[3 * kBpl + 3 * (120 + k) + 1] = second[k];
  }
  EXPECT_EQ(out, want);
}

// A code through either export, with the extended record when given.
std::int32_t Call(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info, ImageProcessInfoEx* ex, bool extended,
                  std::uint16_t code, Record& r) {
  return pix::DispatchOperation(src, dst, info, ex, extended, code, r.size(), r.bytes.data());
}

// The luminance curve codes: the histograms, outputs, tables, sizes and
// mixes of their records and the curve points of the image record reach
// the operations; each result lands at its offset.
TEST(Dispatcher, LuminanceCurveCodes) {
  // 431: bins 10, 100 and 200 of 100 counts in all four histograms: the
  // black point one past the dark peak (11), the white point one below the
  // light one (199), no tails (t = 0), every mean 100, so G = ln(100 / 255)
  // / ln(133.2 / 255) = 1.44145, inside 1..1.5 with mix 0.3.
  std::vector<std::int32_t> h(4 * 256, 0);
  for (int k = 0; k < 4; ++k) h[k * 256 + 10] = h[k * 256 + 100] = h[k * 256 + 200] = 100;
  std::uint8_t low = 0, high = 0;
  float exponent = 0, mix = 0;
  auto param = [&](std::uint8_t channels) {
    Record r;
    r.Put(h.data()).Put(channels).Put(&low).Put(&high).Put(&exponent).Put(&mix).Put(std::int32_t{-7});
    return r;
  };
  const std::size_t paramResult = 1 + 5 * kAddr;
  Record p431 = param(4);
  ASSERT_EQ(Call(nullptr, nullptr, nullptr, nullptr, false, 431, p431), 0);
  EXPECT_EQ(p431.Get<std::int32_t>(paramResult), 0);
  EXPECT_EQ(low, 11);
  EXPECT_EQ(high, 199);
  EXPECT_NEAR(exponent, 1.441448, 1e-5);
  EXPECT_NEAR(mix, 0.3, 1e-6);
  Record three = param(3);
  low = high = 7;
  ASSERT_EQ(Call(nullptr, nullptr, nullptr, nullptr, false, 431, three), 0);
  EXPECT_EQ(three.Get<std::int32_t>(paramResult), 13);
  EXPECT_EQ(low + high, 14);

  // 434 (extended only): a flat histogram, each half trimmed by its tails.
  std::vector<std::int32_t> flat(4 * 256, 100);
  std::uint8_t lows[2] = {}, highs[2] = {};
  float exps[2] = {}, mixes[2] = {};
  Record p434;
  p434.Put(flat.data()).Put(std::uint8_t{4}).Put(&lows[0]).Put(&highs[0]).Put(&exps[0]).Put(&mixes[0]);
  p434.Put(std::int32_t{-7});
  ASSERT_EQ(Call(nullptr, nullptr, nullptr, nullptr, true, 434, p434), 0);
  EXPECT_EQ(p434.Get<std::int32_t>(paramResult), 0);
  EXPECT_EQ((std::vector<int>{lows[0], highs[0], lows[1], highs[1]}), (std::vector<int>{1, 126, 128, 254}));
  EXPECT_EQ(exps[1], 2.2f);  // the light half's, held at its largest
  EXPECT_NEAR(mixes[1], 0.5, 1e-6);

  // 432: bits from the record, the points and exponent from the image
  // record. Black 10 and white 245 at exponent 1: entry 0 is 0.5, the black
  // point moves halfway down (5), the white point halfway up (250).
  ImageProcessInfoEx ex{};
  ex.info.curveLow = 10;
  ex.info.curveHigh = 245;
  ex.info.curveExponent = 1.0f;
  std::vector<float> table(256, -1.0f);
  auto build = [&](std::uint32_t bits) {
    Record r;
    r.Put(table.data()).Put(bits).Put(std::int32_t{-7});
    return r;
  };
  Record p432 = build(8);
  ASSERT_EQ(Call(nullptr, nullptr, &ex.info, nullptr, false, 432, p432), 0);
  EXPECT_EQ(p432.Get<std::int32_t>(kAddr + 4), 0);
  EXPECT_FLOAT_EQ(table[0], 0.5f);
  EXPECT_FLOAT_EQ(table[10], 5.0f);
  EXPECT_FLOAT_EQ(table[128], 5 + 118 * 245.0f / 235);
  EXPECT_FLOAT_EQ(table[245], 250.0f);
  EXPECT_FLOAT_EQ(table[255], 255.0f);
  Record seven = build(7);
  ASSERT_EQ(Call(nullptr, nullptr, &ex.info, nullptr, false, 432, seven), 0);
  EXPECT_EQ(seven.Get<std::int32_t>(kAddr + 4), 13);
  EXPECT_EQ(Call(nullptr, nullptr, nullptr, nullptr, false, 432, p432), 11);

  // 435 (extended only): the exponents come from the extended record.
  // Dark 0.8, light 1.6: the light piece 255 (i / 255)^0.625, the dark one
  // meeting it at 127.
  float exponents[2] = {0.8f, 1.6f};
  ex.curveExParams = exponents;
  Record p435 = build(8);
  ASSERT_EQ(Call(nullptr, nullptr, &ex.info, &ex, true, 435, p435), 0);
  EXPECT_EQ(p435.Get<std::int32_t>(kAddr + 4), 0);
  EXPECT_NEAR(table[64], 70.03259, 1e-4);
  EXPECT_NEAR(table[127], 164.94148, 1e-4);
  EXPECT_NEAR(table[200], 219.07677, 1e-4);
  EXPECT_EQ(table[255], 255.0f);

  // 436 with that table: width and lines from the record (the first line
  // of a 2 x 2 image), the layout from the image record's bottom-up flag (B,
  // G, R). Luminance 45.3 takes the dark mix 0.25: (16, 24, 240) becomes (9,
  // 15, 243); luminance 154.7 the light one, 0.75: (117, 172, 166) becomes
  // (146, 214, 207).
  float exMixes[2] = {0.25f, 0.75f};
  std::vector<std::uint8_t> px = {240, 24, 16, 166, 172, 117, 4, 5, 6, 7, 8, 9}, dst(12, 0xEE);
  ex.info.bytesPerLine = 6;
  ex.info.width = 2;
  ex.info.bandLines = 2;
  ex.info.bottomUp = 1;
  auto tune = [&] {
    Record r;
    r.Put(std::uint32_t{2}).Put(std::uint32_t{1}).Put(table.data());
    return r;
  };
  Record p436 = tune();
  p436.Put(&exMixes[0]).Put(std::int32_t{-7});
  ASSERT_EQ(Call(px.data(), dst.data(), &ex.info, &ex, true, 436, p436), 0);
  EXPECT_EQ(p436.Get<std::int32_t>(8 + 2 * kAddr), 0);
  EXPECT_EQ(dst, (std::vector<std::uint8_t>{243, 15, 9, 207, 214, 146, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

  // 433: a curve halving every level, mix 0.5 from the record: (40, 80,
  // 120) has brightness 80, curve value 40, and each channel becomes 0.5 (c
  // - 40) + 0.25 c; (1, 2, 3) has brightness 2 and curve value 1, each
  // channel 0.5 (c - 1) + 0.25 c.
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = i / 2.0f;
  px = {40, 80, 120, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  dst.assign(12, 0xEE);
  ex.info.bottomUp = 0;
  Record p433 = tune();
  p433.Put(0.5f).Put(std::int32_t{-7});
  ASSERT_EQ(Call(px.data(), dst.data(), &ex.info, nullptr, false, 433, p433), 0);
  EXPECT_EQ(p433.Get<std::int32_t>(8 + kAddr + 4), 0);
  EXPECT_EQ(dst, (std::vector<std::uint8_t>{10, 40, 70, 0, 1, 2, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(Call(px.data(), nullptr, &ex.info, nullptr, false, 433, p433), 11);
}

// The band-wise rotations into a requested box: the height, output line
// size, requested box, band position and orientation come from the image
// record, the angle and carry line from the parameter record.
TEST(Dispatcher, RequestedRotationCodes) {
  // bytes per line, width, band lines, height, output bytes per line, the
  // requested box and the band position
  const auto band = [](std::uint32_t bpl, std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                       std::uint32_t outBpl, std::uint32_t boxWidth, std::uint32_t boxLines, std::uint8_t position) {
    ImageProcessInfo info = Image(bpl, width, lines);
    info.totalLines = height;
    info.outBytesPerLine = outBpl;
    info.outWidth = boxWidth;
    info.outLines = boxLines;
    info.bandPosition = position;
    return info;
  };
  // 323: a 13-pixel line (bits 0, 1 and 12 set) turned 180 degrees: the
  // bits reversed within the 13, the rest of the line white.
  std::vector<std::uint8_t> bits = {0xC0, 0x08, 0x00, 0x00}, out(4, 0x00), carry(16, 0);
  ImageProcessInfo info = band(4, 13, 1, 1, 4, 13, 1, BAND_SINGLE);
  auto record = [&](float angle) {
    Record r;
    r.Put(angle).Put(carry.data()).Put(std::uint8_t{0xEE});
    return r;
  };
  Record r323 = record(180.0f);
  ASSERT_EQ(Dispatch(bits.data(), out.data(), &info, 323, r323), 0);
  EXPECT_EQ(r323.Get<std::uint8_t>(4 + kAddr), 0);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0x80, 0x1F, 0xFF, 0xFF}));

  // 324: gray lines (1 2 3) and (4 5 6) turned 90 degrees into a box one
  // pixel wide: only the first source line fits, down the box's column.
  std::vector<std::uint8_t> gray = {1, 2, 3, 4, 5, 6};
  info = band(3, 3, 2, 2, 4, 1, 3, BAND_SINGLE);
  out.assign(12, 0x00);
  Record r324 = record(90.0f);
  ASSERT_EQ(Dispatch(gray.data(), out.data(), &info, 324, r324), 0);
  EXPECT_EQ(r324.Get<std::uint8_t>(4 + kAddr), 0);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 0xFF, 0xFF, 0xFF, 2, 0xFF, 0xFF, 0xFF, 3, 0xFF, 0xFF, 0xFF}));

  // 325 at 30 degrees: a first band of three lines of a 6 x 6 image leaves
  // its last line in the caller's carry line.
  std::vector<std::uint8_t> colour(18 * 3);
  for (std::size_t i = 0; i < colour.size(); ++i) colour[i] = static_cast<std::uint8_t>(10 + i);
  info = band(18, 6, 3, 6, 12, 3, 3, BAND_FIRST);
  out.assign(36, 0x00);
  carry.assign(18, 0);
  Record r325 = record(30.0f);
  ASSERT_EQ(Dispatch(colour.data(), out.data(), &info, 325, r325), 0);
  EXPECT_EQ(r325.Get<std::uint8_t>(4 + kAddr), 0);
  EXPECT_EQ(carry, std::vector<std::uint8_t>(colour.begin() + 36, colour.end()));
  // A band of one line cannot start a turn that is not a right angle.
  info.bandLines = 1;
  Record one = record(30.0f);
  ASSERT_EQ(Dispatch(colour.data(), out.data(), &info, 325, one), 0);
  EXPECT_EQ(one.Get<std::uint8_t>(4 + kAddr), 9);
}

}  // namespace
