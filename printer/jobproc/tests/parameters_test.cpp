// FindParameterValue over a table of parameter strings.
#include <gtest/gtest.h>

#include "printer/jobproc/core/parameters.h"

namespace {

using jobproc::FindParameterValue;

// Runs FindParameterValue over strings of NAME=number; entries and checks its three results
// together: the returned code, the size word and the value. A hit returns 0 with size 4, and a
// string without a usable entry returns 232 with size 0. The second test covers null pointers and
// a size word that is too small.
struct Case {
  const char16_t* parameters;
  const char16_t* name;
  std::uint32_t result;
  std::uint32_t size;   // the size word afterwards
  std::uint32_t value;  // checked when the result is 0
};

// parameters                          name        result  size  value
const Case kCases[] = {
    {u"COPIES=3;", u"COPIES", 0, 4, 3},
    {u"copies=2;", u"COPIES", 0, 4, 2},
    {u"COPIESX=2;", u"COPIES", 0, 4, 2},
    {u"COPIES=x2;", u"COPIES", 232, 0, 0},
    {u"COPIES=99999999999;", u"COPIES", 0, 4, 0xFFFFFFFFu},
    {u"COPIES=4294967295;", u"COPIES", 0, 4, 0xFFFFFFFFu},
    {u"COPIES=4294967296;", u"COPIES", 0, 4, 0xFFFFFFFFu},
    {u"COPIES=0;", u"COPIES", 0, 4, 0},
    {u"COPIES=12x;", u"COPIES", 0, 4, 12},
    {u"  \tCOPIES=  5;", u"COPIES", 0, 4, 5},
    {u"TABS=4;COPIES=2;", u"COPIES", 0, 4, 2},
    {u"TABS=4;COPIES=2;", u"TABS", 0, 4, 4},
    {u"COPIES=x2;COPIES=6;", u"COPIES", 0, 4, 6},
    {u"COP=2;", u"COPIES", 232, 0, 0},
    {u"XCOPIES=2;", u"COPIES", 232, 0, 0},
    {u"COPIES=3", u"COPIES", 232, 0, 0},        // last entry without ";"
    {u"COPIES=3 ;", u"COPIES", 232, 0, 0},      // value followed by a blank
    {u"COPIES =3;", u"COPIES", 232, 0, 0},      // name followed by a blank
    {u"COPIES=;COPIES=9;", u"COPIES", 0, 4, 9},
    {u"=7;COPIES=8;", u"COPIES", 0, 4, 8},
    {u"COPIES=1=2;COPIES=3;", u"COPIES", 0, 4, 3},
    {u"COPIES=3 4;COPIES=5;", u"COPIES", 0, 4, 5},
    {u"OTHER=1", u"COPIES", 232, 0, 0},         // a mismatch with no ";" after it
    {u"", u"COPIES", 232, 0, 0},
    {u";;;", u"COPIES", 232, 0, 0},
    {u"\u0131COPIES=2;", u"ICOPIES", 232, 0, 0}, // a non-ASCII letter never folds onto one
};

// The rows pin down the matching: ASCII case is ignored, a longer name such as COPIESX answers
// COPIES, a number above 32 bits becomes 0xFFFFFFFF, and an entry that does not fit is passed
// over, so COPIES=x2;COPIES=6; gives 6.
TEST(FindParameterValue, Table) {
  for (const Case& c : kCases) {
    std::uint32_t size = 4;
    // A value no row expects, so that a write on a failing path is noticed.
    std::uint32_t value = 0xDEAD;
    const std::uint32_t result = FindParameterValue(c.parameters, c.name, &size, &value);
    // Narrowed for the trace only: U+0131 loses its high byte and shows as the digit 1.
    const std::u16string shown(c.parameters);
    SCOPED_TRACE(std::string(shown.begin(), shown.end()));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(size, c.size);
    if (c.result == 0) {
      EXPECT_EQ(value, c.value);
    } else {
      EXPECT_EQ(value, 0xDEADu) << "value written on failure";
    }
  }
}

// A failing call clears the size word it is given, so size goes back to 4 before each further
// check that relies on it.
TEST(FindParameterValue, MissingPointersAndShortSizeWord) {
  std::uint32_t size = 4;
  std::uint32_t value = 0;
  EXPECT_EQ(FindParameterValue(nullptr, u"COPIES", &size, &value), 87u);
  EXPECT_EQ(size, 0u);
  size = 4;
  EXPECT_EQ(FindParameterValue(u"COPIES=3;", nullptr, &size, &value), 87u);
  EXPECT_EQ(size, 0u);
  size = 4;
  EXPECT_EQ(FindParameterValue(u"COPIES=3;", u"COPIES", &size, nullptr), 87u);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(FindParameterValue(u"COPIES=3;", u"COPIES", nullptr, &value), 87u);
  // One less than the 4 a value needs, which is answered with 122, not with the 87 of a missing
  // pointer.
  size = 3;
  EXPECT_EQ(FindParameterValue(u"COPIES=3;", u"COPIES", &size, &value), 122u);
  EXPECT_EQ(size, 0u);
}

}  // namespace
