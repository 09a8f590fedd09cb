// The removal library's matching: hardware-id lists, upper-cased values,
// the comma list and INF contents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/core/purge_match.h"

namespace qsetup {
namespace {

using namespace std::string_literals;

TEST(PurgeMatch, HardwareIdListComparesWholeIdsIgnoringCase) {
  const std::string list = "USB\\VID_ABCD&PID_0001&REV_0100\0USB\\VID_ABCD&PID_0001\0\0"s;
  const std::string onlyLonger = "USB\\VID_ABCD&PID_0001&REV_0100\0\0"s;
  const std::string unterminated = "X\0USB\\VID_ABCD&PID_0001"s;
  const std::string afterEnd = "X\0\0USB\\VID_ABCD&PID_0001\0\0"s;
  // list          id                         has
  const struct {
    const std::string* list;
    const char* id;
    bool has;
  } cases[] = {
      {&list, "usb\\vid_abcd&pid_0001", true},
      {&list, "USB\\VID_ABCD&PID_0001&REV_0100", true},
      {&onlyLonger, "usb\\vid_abcd&pid_0001", false},
      {&onlyLonger, "USB\\VID_ABCD", false},
      {&unterminated, "USB\\VID_ABCD&PID_0001", true},
      {&afterEnd, "USB\\VID_ABCD&PID_0001", false},  // past the empty string
      {&list, "", false},
      {&list, "  ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.has, HardwareIdListHas(*c.list, c.id)) << c.id;
  }
  EXPECT_FALSE(HardwareIdListHas(""s, "X"));
  EXPECT_FALSE(HardwareIdListHas("\0\0"s, "X"));
}

TEST(PurgeMatch, ValuesAreUpperCasedAndEndWithinTheirBuffer) {
  // value                 text         contains
  const struct {
    std::string value;
    const char* text;
    bool contains;
  } cases[] = {
      {"usb\\vid_1234&pid_0002\0"s, "VID_1234", true},
      {"USB\\VID_1234&PID_0002\0"s, "vid_1234", false},  // a lower-case text never matches letters
      {"ROOT\\1234\0"s, "1234", true},
      {"USB\\VID_1234"s, "VID_1234", true},  // stored without its terminator
      {"USB\0VID_1234\0"s, "VID_1234", false},  // the text ends at the first zero
      {"USB\\VID_1234\0"s, "", false},
      {"USB\\VID_1234 X\0"s, " ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.contains, UpperCaseValueContains(c.value, c.text)) << c.text;
  }
}

TEST(PurgeMatch, CommaListSplitsIntoAtMostFiftyPiecesSkippingEmptyOnes) {
  const std::vector<std::string> abc = {"A", "B", "C"};
  EXPECT_EQ(abc, SplitCommaList("A,B,C"));
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), SplitCommaList("A,,B,"));
  EXPECT_EQ((std::vector<std::string>{"A B"}), SplitCommaList(" ,A B, \t,"));
  EXPECT_TRUE(SplitCommaList(",").empty());
  EXPECT_TRUE(SplitCommaList("").empty());

  // 60 pieces: the first 49 stand alone, the 50th holds the rest, commas and
  // all.
  std::string texts;
  for (int i = 0; i < 60; ++i) texts += (i ? "," : "") + std::to_string(i);
  const std::vector<std::string> pieces = SplitCommaList(texts);
  ASSERT_EQ(kMaxCommaPieces, pieces.size());
  EXPECT_EQ("48", pieces[48]);
  EXPECT_EQ("49,50,51,52,53,54,55,56,57,58,59", pieces[49]);
  // Empty pieces still count towards the fifty.
  EXPECT_EQ((std::vector<std::string>{std::string(49, ',') + "X,Y"}), SplitCommaList(std::string(49, ',') + std::string(49, ',') + "X,Y"));
}

TEST(PurgeMatch, InfContentMatchesAnyTextExactly) {
  const std::string inf = "[Version]\r\nSignature=\"$Windows NT$\"\r\n\0[Models]\r\n%M%=Inst,USB\\VID_ABCD&PID_0001\r\n"s;
  // texts                          matches
  const struct {
    std::vector<std::string> texts;
    bool matches;
  } cases[] = {
      {{"VID_ABCD"}, true},  // after a zero byte too
      {{"vid_abcd"}, false},
      {{"VID_0000", "Signature"}, true},
      {{"VID_0000", "PID_9999"}, false},
      {{"", " "}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.matches, InfContentMatches(inf, c.texts)) << ::testing::PrintToString(c.texts);
  }
}

}  // namespace
}  // namespace qsetup
