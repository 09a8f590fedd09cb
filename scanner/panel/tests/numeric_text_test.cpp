// The numeric edit's rules: text check, keystrokes, parsing, formatting and
// the range test, as tables of typed and pasted texts.
#include <gtest/gtest.h>

#include "scanner/panel/core/numeric_text.h"

namespace panel {
namespace {

TEST(NumericText, TextCheckNormalisesAnyText) {
  // type, text as pasted or typed, text after the check
  const struct {
    std::int32_t type;
    const char* in;
    const char* out;
  } cases[] = {
      {kNumFloat64, "12a.34567", "12.3456"},
      {kNumFloat64, "1234567.5", "123456.5"},  // the 7th digit becomes a point, which goes
      {kNumFloat32, "-1.2.3456", "-1.234"},
      {kNumUInt32, "-5", "5"},
      {kNumUInt8, "1234", "123"},
      {kNumInt32, "-12-34x", "-1234"},
      {kNumInt32, "12345678", "123456"},
      {kNumInt16, "-1234567", "-12345"},
      {kNumInt32, "1.5", "15"},
      {kNumFloat64, "..", "."},
      {kNumFloat64, "", ""},
      {kNumFloat64, "\xff\x80-\t9", "9"},
      {99, "12x", "12"},  // an unknown type reads as signed 32-bit
  };
  for (const auto& c : cases) EXPECT_EQ(NormaliseText(c.in, c.type), c.out) << c.in << " type " << c.type;
  // Only the first 99 characters are read.
  EXPECT_EQ(NormaliseText(std::string(500, '.') + "5", kNumFloat64), ".");
}

TEST(NumericText, PasteThenCheckPlacesTheCaret) {
  EditText edit{"", 0, 0};
  ReplaceSelection(&edit, "12a.34567");
  EXPECT_TRUE(CheckEditText(&edit, kNumFloat64));
  EXPECT_EQ(edit.text, "12.3456");
  EXPECT_EQ(edit.end, 7);
  EditText clean{"42", 2, 2};
  EXPECT_FALSE(CheckEditText(&clean, kNumInt32));
}

TEST(NumericText, KeystrokesByTypeAndSelection) {
  const NumericValue low25 = MakeInteger(kNumInt32, 25), high800 = MakeInteger(kNumInt32, 800);
  const NumericValue zero = MakeInteger(kNumInt32, 0), high = MakeInteger(kNumInt32, 1000);
  // type, bounds, text, selection, character, accepted, text after
  const struct {
    std::int32_t type;
    NumericValue low, high;
    const char* text;
    int start, end;
    char c;
    bool accepted;
    const char* after;
  } cases[] = {
      {kNumInt32, low25, high800, "", 0, 0, '0', false, ""},              // leading 0 with 25..800
      {kNumInt32, zero, high, "", 0, 0, '0', true, "0"},                  // a bound of 0 allows it
      {kNumInt32, zero, high, "0", 1, 1, '0', false, "0"},                // no "00"
      {kNumInt32, low25, high800, "123456", 6, 6, '7', false, "123456"},  // no 7th digit
      {kNumInt32, low25, high800, "123456", 0, 6, '7', true, "7"},        // unless replacing
      {kNumInt32, zero, high, "-12345", 6, 6, '6', true, "-123456"},      // the "-" is not a digit
      {kNumInt32, zero, high, "-123456", 0, 1, '7', false, "-123456"},    // covering only the "-"
      {kNumInt32, zero, high, "12", 1, 1, '-', false, "12"},
      {kNumInt32, zero, high, "12", 0, 0, '-', true, "-12"},
      {kNumInt32, zero, high, "-12", 0, 0, '-', false, "-12"},
      {kNumInt32, zero, high, "-12", 0, 1, '-', true, "-12"},
      {kNumUInt16, zero, high, "12", 0, 0, '-', false, "12"},
      {kNumInt32, zero, high, "12", 2, 2, 'a', false, "12"},
      {kNumInt32, zero, high, "12", 2, 2, '.', false, "12"},
      {kNumFloat64, zero, high, "1.2345", 6, 6, '6', true, "1.2345"},    // fraction cut at 4
      {kNumFloat64, zero, high, "1.2345", 2, 2, '9', true, "1.9234"},    // inserted, cut behind
      {kNumFloat64, zero, high, "1.5", 0, 3, '7', true, "7"},            // selection over the point
      {kNumFloat64, zero, high, "1.5", 1, 2, '7', true, "175"},
      {kNumFloat64, zero, high, "123456", 6, 6, '7', false, "123456"},   // integer part full
      {kNumFloat64, zero, high, "123456.5", 3, 3, '7', false, "123456.5"},
      {kNumFloat64, zero, high, "-12", 0, 0, '7', false, "-12"},         // in front of the "-"
      {kNumFloat64, zero, high, "0", 1, 1, '0', false, "0"},
      {kNumFloat64, zero, high, "1.5", 1, 1, '.', true, "1.5"},          // a second point goes
      {kNumFloat32, zero, high, "12", 2, 2, '.', true, "12."},
      {kNumFloat32, zero, high, "-1", 0, 0, '-', false, "-1"},
      {kNumFloat32, zero, high, "-1", 0, 2, '-', true, "-"},
      {kNumFloat32, zero, high, "1", 1, 1, 'e', false, "1"},
      {kNumFloat32, zero, high, "1", 7, -3, '5', true, "5"},             // a stale selection is clamped
  };
  for (const auto& c : cases) {
    EditText edit{c.text, c.start, c.end};
    EXPECT_EQ(TypeCharacter(&edit, c.c, c.type, c.low, c.high), c.accepted) << c.text << " + " << c.c;
    EXPECT_EQ(edit.text, c.after) << c.text << " + " << c.c;
  }
}

TEST(NumericText, ParsingConversionsAndFormats) {
  NumericValue v;
  EXPECT_FALSE(ParseValue("", kNumInt32, kNumInt32, &v));
  ASSERT_TRUE(ParseValue("-", kNumFloat64, kNumInt32, &v));
  EXPECT_EQ(v.integer, 0);
  ASSERT_TRUE(ParseValue("12.75", kNumFloat64, kNumInt32, &v));
  EXPECT_EQ(v.integer, 12);  // truncated
  ASSERT_TRUE(ParseValue("70000", kNumInt32, kNumInt16, &v));
  EXPECT_EQ(v.integer, 4464);  // low 16 bits
  ASSERT_TRUE(ParseValue("99999999999999999999999", kNumFloat64, kNumUInt8, &v));
  EXPECT_EQ(v.integer, 255);  // saturated, then the low bits
  ASSERT_TRUE(ParseValue("300", kNumInt32, kNumFloat32, &v));
  EXPECT_EQ(v.real, 300.0);

  EXPECT_EQ(FormatValue(MakeReal(kNumFloat64, 8.5)), "8.5000");
  EXPECT_EQ(FormatValue(MakeReal(kNumFloat32, 2.25)), "2.250");
  EXPECT_EQ(FormatValue(MakeInteger(kNumInt32, -42)), "-42");
  EXPECT_EQ(FormatValue(MakeInteger(kNumInt32, 12345678)), "123456");
  EXPECT_EQ(FormatValue(MakeInteger(kNumUInt32, -1)), "4294967");
  EXPECT_EQ(FormatValue(MakeReal(kNumFloat64, 1e300)).substr(0, 4), "1000");
}

TEST(NumericText, RangeTestAndMessage) {
  const NumericValue low = MakeReal(kNumFloat64, 0.1), high = MakeReal(kNumFloat64, 8.50004);
  EXPECT_TRUE(WithinRange(MakeReal(kNumFloat64, 8.500045), low, high));  // a few millionths above
  EXPECT_FALSE(WithinRange(MakeReal(kNumFloat64, 8.50014), low, high));
  EXPECT_FALSE(WithinRange(MakeReal(kNumFloat64, 0.09), low, high));
  const NumericValue ilow = MakeInteger(kNumInt32, 25), ihigh = MakeInteger(kNumInt32, 800);
  EXPECT_TRUE(WithinRange(MakeInteger(kNumInt32, 800), ilow, ihigh));
  EXPECT_FALSE(WithinRange(MakeInteger(kNumInt32, 801), ilow, ihigh));
  EXPECT_EQ(CompareValues(MakeInteger(kNumInt32, 3), MakeReal(kNumFloat64, 3.9)), 0);  // in the int's type

  EXPECT_EQ(RangeMessage(kIntegerRangeFormat, ilow, ihigh), "A value between 25 and 800 is required!");
  EXPECT_EQ(RangeMessage(kFloatRangeFormat, low, high), "A value between 0.1000 and 8.5000 is required!");
  EXPECT_EQ(RangeMessage("Wert zwischen %d und %d!", ilow, ihigh), "Wert zwischen 25 und 800!");
  // A translation that would read other arguments is not used.
  EXPECT_EQ(RangeMessage("%s %s", ilow, ihigh), "A value between 25 and 800 is required!");
}

}  // namespace
}  // namespace panel
