// Sizing, progress, hit-test, title and right-to-left rules of the dialogs.
#include "printer/devlib/dialogs/core/layout_rules.h"

#include <gtest/gtest.h>

namespace lmdlg {
namespace {

// Checks the dialogs' layout rules against tables of inputs and expected results. The rules take
// the pixels per inch, version numbers and languages as arguments, so the tests need no window and
// can cover systems other than the one they run on. Each test stands alone.
TEST(LayoutRules, PlacesScaleWithThePixelsPerInchAndAreCut) {
  // dpi, place at 96 dpi, expected place
  const struct {
    int dpi;
    Placement at96, expected;
  } cases[] = {
      {96, {18, 172, 468, 145}, {18, 172, 468, 145}},
      {120, {18, 172, 468, 145}, {22, 215, 585, 181}},
      {144, {18, 172, 468, 145}, {27, 258, 702, 217}},
      {120, {8, 318, 488, 2}, {10, 397, 610, 2}},
  };
  for (const auto& c : cases) {
    Placement p = ScalePlacement(c.at96, ScaleFromPixelsPerInch(c.dpi, c.dpi));
    EXPECT_EQ(c.expected.x, p.x) << c.dpi;
    EXPECT_EQ(c.expected.y, p.y) << c.dpi;
    EXPECT_EQ(c.expected.width, p.width) << c.dpi;
    EXPECT_EQ(c.expected.height, p.height) << c.dpi;
  }
  // Across and down scale apart.
  Placement p = ScalePlacement({100, 100, 100, 100}, ScaleFromPixelsPerInch(120, 96));
  // 120 / 96 is 1.25 across and 96 / 96 is 1 down, so only x moves.
  EXPECT_EQ(125, p.x);
  EXPECT_EQ(100, p.y);
}

TEST(LayoutRules, VersionCodeAndTheTallerWindowsOfXp) {
  // platform id, major, minor, code
  const struct {
    unsigned platform, major, minor;
    int code;
  } cases[] = {
      {2, 5, 1, 1}, {2, 5, 0, 0}, {2, 6, 1, 1}, {2, 6, 0, 0}, {2, 5, 2, 0},
      {1, 4, 10, 10}, {1, 4, 90, 90}, {1, 4, 0, 0}, {0, 3, 10, 0},
  };
  // Platform 2 gives 1 for minor version 1 whether the major version is 5 or 6. The row with
  // platform 0 gives 0 despite its minor version 10, so the platform counts too.
  for (const auto& c : cases) {
    EXPECT_EQ(c.code, OsVersionCode(c.platform, c.major, c.minor)) << c.platform << " " << c.major << "." << c.minor;
  }
  // Code 1 adds 9 pixels whatever the height; codes 0 and 10 add none.
  EXPECT_EQ(388, WindowHeight(379, 1));
  EXPECT_EQ(159, WindowHeight(150, 1));
  EXPECT_EQ(439, WindowHeight(430, 1));
  EXPECT_EQ(379, WindowHeight(379, 0));
  EXPECT_EQ(379, WindowHeight(379, 10));
}

TEST(LayoutRules, BarWidthAndPercentage) {
  // position, lower, upper, client width, bar width
  const struct {
    int position, lower, upper, width, bar;
  } cases[] = {
      {37, 0, 100, 364, 134},
      {0, 0, 100, 364, 0},
      {100, 0, 100, 364, 364},
      {29, 0, 100, 100, 29},    // 0.29 × 100 in floating point is 28.999...
      {150, 0, 100, 364, 364},  // outside the range: at its end
      {-5, 0, 100, 364, 0},
      {15, 10, 20, 100, 50},
      {50, 50, 50, 364, 0},     // empty range
      {50, 100, 0, 364, 0},     // upside-down range
      {50, 0, 100, 0, 0},
  };
  // The position counts from the lower end: 15 in 10 to 20 is 5 of 10 steps, half of 100 pixels.
  // Empty and reversed ranges must give 0 rather than divide by zero or go negative.
  for (const auto& c : cases) {
    EXPECT_EQ(c.bar, BarWidth(c.position, c.lower, c.upper, c.width))
        << c.position << " in " << c.lower << ".." << c.upper << " on " << c.width;
  }
  EXPECT_EQ(37, PercentDone(37, 0, 100));
  EXPECT_EQ(29, PercentDone(29, 0, 100));
  EXPECT_EQ("37%", PercentText(PercentDone(37, 0, 100)));
  EXPECT_EQ("0%", PercentText(0));
}

TEST(LayoutRules, ArabicAndHebrewMirrorAndAMissingValueFallsBack) {
  // LangID, right to left
  const struct {
    unsigned language;
    bool rtl;
  } cases[] = {{0x0401, true}, {0x040D, true}, {0x0801, true}, {0x0409, false}, {0x0419, false}, {0x0000, false}};
  // The low 10 bits of a LangID are the primary language: 0x0401 and 0x0801 share 0x001, so the
  // region must not matter.
  for (const auto& c : cases) EXPECT_EQ(c.rtl, IsRightToLeft(static_cast<std::uint16_t>(c.language))) << c.language;
  // The first argument says whether the second could be read; if not, the third is used, even when
  // the second is 0.
  EXPECT_EQ(0x0409, DialogLanguage(true, 0x0409, 0x040D));
  EXPECT_EQ(0x040D, DialogLanguage(false, 0x0409, 0x040D));
  EXPECT_TRUE(IsRightToLeft(DialogLanguage(false, 0, 0x040D)));
}

TEST(LayoutRules, TitleJoinsCaptionAndSeries) {
  // Narrow and wide captions must be joined in the same way.
  EXPECT_EQ("Print Test Page - Vantor TX6200 Series", TitleText("Print Test Page"));
  EXPECT_EQ(L"Ink Low - Vantor TX6200 Series", TitleText(L"Ink Low"));
}

}  // namespace
}  // namespace lmdlg
