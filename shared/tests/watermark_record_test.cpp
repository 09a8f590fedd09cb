// The watermark record's codec, the new record and the image path's form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/watermark_record.h"

namespace {

using watermark::WatermarkRecord;

// The top byte is cast to unsigned before its shift because a promoted int holding 0x80 or more
// would be shifted into the sign bit. The caller must leave four readable bytes at the offset.
std::uint32_t At32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Writes each UTF-16 unit low byte first and adds no terminator, so the text ends only where the
// buffer already holds zeros.
void PutText(std::vector<std::uint8_t>& b, std::size_t at, const std::u16string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    b[at + 2 * i] = static_cast<std::uint8_t>(s[i]);
    b[at + 2 * i + 1] = static_cast<std::uint8_t>(s[i] >> 8);
  }
}

TEST(WatermarkRecord, NewRecordBytes) {
  // The 0xCC fill exposes any byte that Encode fails to write, since the expected record is zero
  // wherever nothing is set.
  std::vector<std::uint8_t> b(watermark::kRecordSize, 0xCC);
  watermark::Encode(watermark::NewRecord(u"Draft"), b.data());

  std::vector<std::uint8_t> expected(watermark::kRecordSize, 0);
  PutText(expected, 0, u"Draft");
  expected[64] = 3;    // mode
  expected[68] = 50;   // opacity
  expected[72] = 100;  // size
  expected[84] = 8;    // lfHeight
  // 400 is 0x190, so byte 100 holds 0x90 and byte 101 holds 0x01.
  expected[84 + 16] = 400 & 0xFF;
  expected[84 + 17] = 400 >> 8;  // lfWeight
  expected[84 + 27] = 2;         // lfPitchAndFamily
  PutText(expected, 84 + 28, u"Arial");
  expected[176] = expected[177] = expected[178] = 0xE0;  // colour
  for (std::size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i], expected[i]) << "byte " << i;
  EXPECT_EQ(At32(b, 604), 0u);
}

TEST(WatermarkRecord, TextWithoutTerminatorReadsAs31AndNewRecordCuts) {
  std::vector<std::uint8_t> b(watermark::kRecordSize, 0);
  // 32 units take up bytes 0 to 63, right up to the mode at 64, so the stored text has no
  // terminator and Decode has to give up the last unit for one.
  PutText(b, 0, std::u16string(32, u'W'));
  WatermarkRecord r;
  watermark::Decode(b.data(), &r);
  EXPECT_EQ(watermark::TextLength(r), 31u);
  EXPECT_EQ(std::u16string(r.text), std::u16string(31, u'W'));

  const std::u16string long_text(40, u'x');
  EXPECT_EQ(watermark::TextLength(watermark::NewRecord(long_text.c_str())), 31u);
  EXPECT_EQ(watermark::TextLength(watermark::NewRecord(nullptr)), 0u);
}

// Every byte but the forced terminator survives a read and a write, in text
// mode (font, colour and the reserved area) and in image mode (the path over
// the font and colour).
TEST(WatermarkRecord, DecodeEncodeKeepsEveryByte) {
  // 0 and 77 check that a mode outside 1 to 3 is carried through unchanged rather than corrected
  // or refused.
  for (std::int32_t mode : {1, 2, 3, 0, 77}) {
    std::vector<std::uint8_t> b(watermark::kRecordSize);
    // Neighbouring bytes differ, so a field read from a shifted offset shows up; byte 100, for
    // instance, is 701 mod 256 = 189.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // These two bytes are the last text unit, which Decode forces to zero, so the pattern could
    // not survive there.
    b[62] = b[63] = 0;
    std::memcpy(&b[64], &mode, 4);  // the tests run little-endian
    WatermarkRecord r;
    watermark::Decode(b.data(), &r);
    EXPECT_EQ(r.mode, mode);
    EXPECT_EQ(r.color, At32(b, 176));
    // Byte 607 is 4250 mod 256 = 0x9A, so the sign bit is set and this also covers a negative
    // angle.
    EXPECT_EQ(r.angle, static_cast<std::int32_t>(At32(b, 604)));
    EXPECT_EQ(r.font.weight, static_cast<std::int32_t>(At32(b, 100)));
    std::vector<std::uint8_t> out(watermark::kRecordSize, 0);
    watermark::Encode(r, out.data());
    EXPECT_EQ(out, b) << "mode " << mode;
  }
}

TEST(WatermarkRecord, ImagePathForm) {
  struct Case {
    const char16_t* path;
    bool accepted;
  };
  const Case cases[] = {
      {u"C:\\w\\logo.png", true},
      {u"z:\\a.bmp", true},
      {u"\\\\server\\share\\a.png", false},
      {u"\\\\?\\C:\\a.png", false},
      {u"\\\\.\\pipe\\x", false},
      {u"a.png", false},
      {u"C:a.png", false},
      {u"C:/a.png", false},
      {u"C:\\", false},
      {u"C:\\a.png:stream", false},
      {u"C:\\a\tb.png", false},
      {u"", false},
      {u"1:\\a.png", false},
  };
  for (const Case& c : cases) {
    WatermarkRecord r;
    r.mode = watermark::kModeImage;
    // copy writes no terminator, so the path ends at the zeros a fresh record is relied on to
    // hold.
    std::u16string(c.path).copy(r.imagePath, watermark::kPathChars - 1);
    EXPECT_EQ(watermark::IsLocalImagePathForm(r), c.accepted) << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
  }
  // A path that fills the field without a terminator.
  WatermarkRecord r;
  // The start is a valid drive path, which leaves the missing terminator as the reason for
  // refusal.
  r.imagePath[0] = u'C';
  r.imagePath[1] = u':';
  r.imagePath[2] = u'\\';
  for (std::size_t i = 3; i < watermark::kPathChars; ++i) r.imagePath[i] = u'a';
  EXPECT_FALSE(watermark::IsLocalImagePathForm(r));
}

}  // namespace
