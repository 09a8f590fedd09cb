// The settings record: defaults, the acceptance rule and the range checks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "shared/quince_devmode.h"

namespace {

// Exercises the driver's settings record, a 220-byte public part followed by a 172-byte private
// part. Cases either start from a record filled by InitDefaults and change the fields under test,
// or build raw bytes to see how foreign layouts land in the record. TakeRecord's answer tells
// whether the bytes were taken unchanged or rebuilt, while ValidatePrivate judges the private
// values and reports bad ones as debug lines. Where those lines matter, a DebugCapture is created
// before the call so that it can collect them.
QUINCEDEVMODE Defaults() {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  return dm;
}

TEST(QuinceDevmode, DefaultsOfANewRecord) {
  QUINCEDEVMODE dm = Defaults();
  EXPECT_EQ(dm.dmPublic.dmSize, 220);
  EXPECT_EQ(dm.dmPublic.dmDriverExtra, 172);
  EXPECT_EQ(dm.dmPublic.dmSpecVersion, 0x401);
  // The set bits cover orientation, paper size, length and width, scale, copies, print quality,
  // colour, collation and media type. DM_YRESOLUTION (0x2000) is clear although dmYResolution
  // holds 600.
  EXPECT_EQ(dm.dmPublic.dmFields, 0x2008D1Fu);
  EXPECT_EQ(dm.dmPublic.dmOrientation, 1);
  EXPECT_EQ(dm.dmPublic.dmPaperSize, 9);
  EXPECT_EQ(dm.dmPublic.dmPaperLength, 2970);
  EXPECT_EQ(dm.dmPublic.dmPaperWidth, 2100);
  EXPECT_EQ(dm.dmPublic.dmPrintQuality, -2);
  EXPECT_EQ(dm.dmPublic.dmYResolution, 600);
  EXPECT_EQ(dm.dmPublic.dmMediaType, 259u);
  // The colour mode (0x4), fit to page (0x20000) and borderless (0x80000) bits are set. The dmNup
  // (0x20) and dmPoster (0x40) bits are clear, yet both fields still start at the valid value 1.
  EXPECT_EQ(dm.dmPrivate.dmPrivateFields, 0xA3006u);
  EXPECT_EQ(dm.dmPrivate.dmColorMode, 1);
  EXPECT_EQ(dm.dmPrivate.dmNup, 1);
  EXPECT_EQ(dm.dmPrivate.dmPoster, 1);
  EXPECT_EQ(dm.dmPrivate.dmFitToPageXAndY, 1);

  testsupport::DebugCapture capture;
  EXPECT_TRUE(devmode::ValidatePrivate(&dm)) << capture.Text();
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(QuinceDevmode, DefaultsTakeTheStoresPaperAndMedia) {
  QUINCEDEVMODE dm;
  // The braces give paper, length, width and media in that order. Lengths are in tenths of a
  // millimetre: 1100 hundredths of an inch is 279.4 mm, hence 2794, and 850 gives 2159.
  devmode::InitDefaults(&dm, {1, static_cast<std::int16_t>(devmode::HundredthInchToTenthMm(1100)),
                              static_cast<std::int16_t>(devmode::HundredthInchToTenthMm(850)), 262});
  EXPECT_EQ(dm.dmPublic.dmPaperSize, 1);
  EXPECT_EQ(dm.dmPublic.dmPaperLength, 2794);
  EXPECT_EQ(dm.dmPublic.dmPaperWidth, 2159);
  EXPECT_EQ(dm.dmPublic.dmMediaType, 262u);
}

TEST(QuinceDevmode, RecordOfTheDriversOwnSizeIsTakenByteForByte) {
  std::vector<std::uint8_t> src(392);
  // The pattern pays no heed to what the fields mean, so acceptance here rests on the sizes and
  // not on plausible values.
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // Bytes 68-69 are dmSize and 70-71 dmDriverExtra, low byte first; both sizes fit in the low
  // byte.
  src[68] = 220;
  src[69] = 0;
  src[70] = 172;
  src[71] = 0;
  QUINCEDEVMODE out;
  testsupport::DebugCapture capture;
  EXPECT_TRUE(devmode::TakeRecord(src.data(), src.size(), &out));
  EXPECT_EQ(std::memcmp(&out, src.data(), 392), 0);  // reserved ranges included
  EXPECT_TRUE(capture.Lines().empty());
}

// The split decides, not the sum: 212 + 180 is 392 bytes like the driver's own record and is still
// rebuilt.
TEST(QuinceDevmode, OtherSplitsAreRebuilt) {
  struct Case {
    std::uint16_t size, extra;
    const char* message;
  };
  //  dmSize  dmDriverExtra  debug line
  const Case cases[] = {
      {220, 0, "InitDEVMODE: Size not match, receive 220 + 0, expected 220 + 172\n"},
      {212, 180, "InitDEVMODE: Size not match, receive 212 + 180, expected 220 + 172\n"},
      {188, 172, "InitDEVMODE: Size not match, receive 188 + 172, expected 220 + 172\n"},
      {220, 200, "InitDEVMODE: Size not match, receive 220 + 200, expected 220 + 172\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> src(c.size + c.extra);
    // The values run from 0x40 to 0xA0 and are never zero, so a copied byte can't be mistaken for
    // zero fill.
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(0x40 + i % 97);
    src[68] = static_cast<std::uint8_t>(c.size);
    src[69] = 0;
    src[70] = static_cast<std::uint8_t>(c.extra);
    src[71] = 0;
    QUINCEDEVMODE out;
    testsupport::DebugCapture capture;
    EXPECT_FALSE(devmode::TakeRecord(src.data(), src.size(), &out));
    EXPECT_TRUE(capture.Has(c.message)) << capture.Text();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&out);
    // Each part is clipped to the driver's own size. With 212 + 180, 212 public bytes are kept and
    // the last 8 private bytes are dropped.
    std::size_t pub = std::min<std::size_t>(c.size, 220);
    std::size_t pri = std::min<std::size_t>(c.extra, 172);
    // The public part lands at 0 (sizes corrected), the private part at 220.
    for (std::size_t i = 72; i < pub; ++i) ASSERT_EQ(bytes[i], src[i]) << c.size << "+" << c.extra << " at " << i;
    // A shorter public part leaves a zeroed gap before the private part: bytes 212-219 for 212,
    // bytes 188-219 for 188.
    for (std::size_t i = pub; i < 220; ++i) ASSERT_EQ(bytes[i], 0) << c.size << "+" << c.extra << " at " << i;
    // The private part is found at the source's own dmSize, so for 188 + 172 source byte 188 must
    // move to byte 220.
    for (std::size_t i = 0; i < pri; ++i)
      ASSERT_EQ(bytes[220 + i], src[c.size + i]) << c.size << "+" << c.extra << " at " << 220 + i;
    for (std::size_t i = 220 + pri; i < 392; ++i) ASSERT_EQ(bytes[i], 0);
    EXPECT_EQ(out.dmPublic.dmSize, 220);
    EXPECT_EQ(out.dmPublic.dmDriverExtra, 172);
  }
}

TEST(QuinceDevmode, BarePlatformRecordGetsAZeroPrivatePart) {
  QUINCEDEVMODE src = Defaults();
  src.dmPublic.dmDriverExtra = 0;
  QUINCEDEVMODE out;
  // False means rebuilt, not unusable: the public values survive, and the zero dmPrivateFields
  // marks no private field as valid.
  EXPECT_FALSE(devmode::TakeRecord(&src, 220, &out));
  EXPECT_EQ(out.dmPrivate.dmDocType, 0);
  EXPECT_EQ(out.dmPrivate.dmPrivateFields, 0u);
  EXPECT_EQ(out.dmPublic.dmPaperSize, 9);
}

TEST(QuinceDevmode, TooShortRecordIsRebuiltWithoutReadingPastIt) {
  std::uint8_t tiny[40];
  std::memset(tiny, 0x11, sizeof tiny);
  QUINCEDEVMODE out;
  // The 40 bytes end before dmSize at offset 68, so the sizes can't be read from the source. What
  // is there gets copied, and zeros begin at byte 40.
  EXPECT_FALSE(devmode::TakeRecord(tiny, sizeof tiny, &out));
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&out)[39], 0x11);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&out)[40], 0);
}

TEST(QuinceDevmode, ValidatePrivateReportsEveryFieldOutOfRange) {
  struct Case {
    std::uint32_t bit;
    std::int32_t PRIDEVMODE::*field;
    std::int32_t value;
    const char* message;  // nullptr: passes
  };
  //  validity bit        field                            value  expected line
  const Case cases[] = {
      {0x1, &PRIDEVMODE::dmEnhancement, 3, "ValidatePrivate: dmEnhancement invalid, 3\n"},
      {0x2, &PRIDEVMODE::dmVividColor, -1, "ValidatePrivate: dmVividColor invalid, -1\n"},
      {0x4, &PRIDEVMODE::dmColorMode, 3, "ValidatePrivate: dmColorMode invalid, 3\n"},
      {0x4, &PRIDEVMODE::dmColorMode, 4, nullptr},
      {0x20, &PRIDEVMODE::dmNup, 3, "ValidatePrivate: dmNup invalid, 3\n"},
      {0x20, &PRIDEVMODE::dmNup, 6, nullptr},
      {0x40, &PRIDEVMODE::dmPosterNotPrint, 0x20000, "ValidatePrivate: dmPosterNotPrint invalid, 131072\n"},
      {0x40, &PRIDEVMODE::dmPosterNotPrint, 0x10000, nullptr},
      {0x200, &PRIDEVMODE::dmMirror, 2, nullptr},
      {0x800, &PRIDEVMODE::dmTwoSidePrinting, 3, "ValidatePrivate: dmTwoSidePrinting invalid, 3\n"},
      {0x20000, &PRIDEVMODE::dmFitToPageXAndY, 0, "ValidatePrivate: dmFitToPageXAndY invalid, 0\n"},
      {0x40000, &PRIDEVMODE::dmRotate, 4, nullptr},
      {0x40000, &PRIDEVMODE::dmRotate, 3, "ValidatePrivate: dmRotate invalid, 3\n"},
      {0x80000, &PRIDEVMODE::dmBorderless, 7, "ValidatePrivate: dmBorderless invalid, 7\n"},
      {0, &PRIDEVMODE::dmBorderless, 7, nullptr},  // cleared bit hides the field
  };
  for (const Case& c : cases) {
    QUINCEDEVMODE dm = Defaults();
    // Only the bit under test is set, so that no other optional field can cause the failure.
    dm.dmPrivate.dmPrivateFields = c.bit;
    // The 0x20 and 0x40 bits bring in the order checks too, and an order of 0 fails. Valid orders
    // keep the result down to the field under test.
    dm.dmPrivate.dmNupOrder = 1;
    dm.dmPrivate.dmPosterOrder = 1;
    // The member pointer lets one loop write a different private field for each case.
    dm.dmPrivate.*c.field = c.value;
    testsupport::DebugCapture capture;
    bool ok = devmode::ValidatePrivate(&dm);
    if (c.message) {
      EXPECT_FALSE(ok) << c.message;
      EXPECT_TRUE(capture.Has(c.message)) << c.message << " got: " << capture.Text();
    } else {
      EXPECT_TRUE(ok) << capture.Text();
    }
  }
}

TEST(QuinceDevmode, ValidatePrivateGoesOnAfterAFailure) {
  QUINCEDEVMODE dm = Defaults();
  // dmNup keeps its valid default, so the 0x20 bit yields a line for dmNupOrder alone.
  dm.dmPrivate.dmPrivateFields = 0x20 | 0x40 | 0x80000;
  dm.dmPrivate.dmNupOrder = 3;  // two bits
  dm.dmPrivate.dmPoster = 9;    // out of range: order and tile still checked
  dm.dmPrivate.dmPosterOrder = 0;
  dm.dmPrivate.dmBorderless = 5;
  // Neither the document type nor the size check below has a bit in the mask set above, yet both
  // are reported.
  dm.dmPrivate.dmDocType = 2;
  dm.dmPublic.dmDriverExtra = 0;
  testsupport::DebugCapture capture;
  EXPECT_FALSE(devmode::ValidatePrivate(&dm));
  std::vector<std::string> expected = {
      "ValidatePrivate: Size not match, received 0, expected 172\n",
      "ValidatePrivate: dmDocType invalid, 2\n",
      "ValidatePrivate: dmNupOrder invalid, 3\n",
      "ValidatePrivate: dmPoster invalid, 9\n",
      "ValidatePrivate: dmPosterOrder invalid, 0\n",
      "ValidatePrivate: dmBorderless invalid, 5\n",
  };
  // Comparing the whole list fixes the order of the checks and shows that nothing else was
  // reported.
  EXPECT_EQ(capture.Lines(), expected);
  EXPECT_FALSE(devmode::ValidatePrivate(nullptr));
}

// SizeKey turns a record size into a version number; 220 gives 0x401, the dmSpecVersion of a new
// record.
TEST(QuinceDevmode, SizeKeyAndAdjustmentByte) {
  EXPECT_EQ(devmode::SizeKey(188, 0), 0x320);
  EXPECT_EQ(devmode::SizeKey(212, 0), 0x400);
  EXPECT_EQ(devmode::SizeKey(220, 0), 0x401);
  EXPECT_EQ(devmode::SizeKey(156, 0x300), 0x300);
  EXPECT_EQ(devmode::SizeKey(100, 0), 0);
  // The low byte is read as signed: 150 is 0x96, which is 150 - 256 = -106, and 0x0103 keeps only
  // 3.
  EXPECT_EQ(devmode::AdjustmentByte(150), -106);
  EXPECT_EQ(devmode::AdjustmentByte(-4), -4);
  EXPECT_EQ(devmode::AdjustmentByte(0x0103), 3);
}

// All conditions must hold together: a listed paper, both validity bits and dmBorderless equal to
// 1. The -70 row shows that the sign of the paper number counts.
TEST(QuinceDevmode, BorderlessOnlyOnItsTwoPapersWhenAskedFor) {
  // paper, DM_PAPERSIZE, validity bit, dmBorderless, printed borderless
  const struct {
    std::int16_t paper;
    bool paperField, bit;
    std::int32_t borderless;
    bool prints;
  } cases[] = {
      {70, true, true, 1, true},   {265, true, true, 1, true},   {9, true, true, 1, false},
      {256, true, true, 1, false}, {265, false, true, 1, false}, {265, true, false, 1, false},
      {265, true, true, 2, false}, {-70, true, true, 1, false},
  };
  for (const auto& c : cases) {
    QUINCEDEVMODE dm = Defaults();
    dm.dmPublic.dmPaperSize = c.paper;
    dm.dmPublic.dmFields = c.paperField ? 0x2u : 0u;
    dm.dmPrivate.dmPrivateFields = c.bit ? devmode::kBitBorderless : 0u;
    dm.dmPrivate.dmBorderless = c.borderless;
    EXPECT_EQ(devmode::PrintsBorderless(dm), c.prints) << c.paper << " " << c.paperField << c.bit << c.borderless;
    // This asks about the paper number alone, so 265 stays a borderless paper even in the rows
    // where a cleared bit stops borderless printing.
    EXPECT_EQ(devmode::IsBorderlessPaper(c.paper), c.paper == 70 || c.paper == 265) << c.paper;
  }
}

}  // namespace
