// The ink page's window-free model: bar heights and places, and the check
// of the addresses it opens.
#include <gtest/gtest.h>

#include <string>

#include "printer/ui/core/ink_page_model.h"
#include "printer/ui/core/web_links.h"

namespace driverui::core {
namespace {

// Checks the ink page's calculations without opening a window. Attached builds the answer of a
// reachable device, with one count shared by the three colour inks and another for black, and
// ComputeInkBars turns it into heights from 0 to 57. InkBarRect then places a bar of a given
// height inside its frame. The last test covers the rule that decides which addresses may be
// opened.
InkAnswer Attached(std::uint32_t colour, std::uint32_t black, std::uint8_t left, std::uint8_t right) {
  InkAnswer a;
  a.library = a.attached = true;
  a.counts[kBarCyan] = a.counts[kBarMagenta] = a.counts[kBarYellow] = colour;
  a.counts[kBarBlack] = black;
  a.leftType = left;
  a.rightType = right;
  return a;
}

TEST(InkPageModel, BarHeightsByCountAndCartridgeType) {
  // colour count, black count, left, right -> colour height, black height
  const struct { std::uint32_t colour, black; std::uint8_t left, right; std::uint32_t hColour, hBlack; } cases[] = {
      {210000000, 0, 3, 1, 28, 0},           {210000000, 0, 5, 1, 14, 0},
      {0, 400000000, 3, 1, 0, 57},           {0, 400000000, 3, 4, 0, 35},
      {0, 0, 3, 1, 0, 0},                    {4000000000u, 4000000000u, 10, 10, 57, 57},
      {420000000, 330000000, 0, 0, 57, 57},  {127, 127, 3, 1, 0, 0},
  };
  // The first two rows differ only in the left type and halve the colour bar, 28 to 14; rows three
  // and four differ only in the right type and change black from 57 to 35. Results drop the
  // fraction, so a count of 127 gives 0, and 4000000000 stays bounded at 57.
  for (const auto& k : cases) {
    const InkBars bars = ComputeInkBars(Attached(k.colour, k.black, k.left, k.right));
    SCOPED_TRACE(std::to_string(k.colour) + " " + std::to_string(k.black));
    EXPECT_TRUE(bars.move);
    EXPECT_EQ(bars.heights[kBarCyan], k.hColour);
    EXPECT_EQ(bars.heights[kBarYellow], k.hColour);
    EXPECT_EQ(bars.heights[kBarBlack], k.hBlack);
  }
}

TEST(InkPageModel, UnaskedDeviceShowsFullBarsAndMissingExportsMoveNothing) {
  // Zero counts on an attached device give height 0, so the 57 expected here shows that the counts
  // are ignored as well.
  InkAnswer notAttached = Attached(0, 0, 5, 4);
  notAttached.attached = false;  // the types it could not ask are not used
  InkAnswer noLibrary;
  for (const InkAnswer& a : {notAttached, noLibrary}) {
    const InkBars bars = ComputeInkBars(a);
    EXPECT_TRUE(bars.move);
    for (std::uint32_t h : bars.heights) EXPECT_EQ(h, 57u);
  }
  InkAnswer noExports = Attached(0, 0, 3, 1);
  // Library and device are still present in this answer, so the missing exports alone must stop
  // the bars from moving.
  noExports.exports = false;
  EXPECT_FALSE(ComputeInkBars(noExports).move);
}

TEST(InkPageModel, BarRectanglesFromTheirFrames) {
  // The colour bars are 21 wide and start 24 apart, while black is 69 wide. Each hangs from top
  // 25, so height 28 ends at 53 and height 0 leaves an empty rectangle.
  const struct { int bar, left, right; } cases[] = {
      {kBarCyan, 49, 70}, {kBarMagenta, 73, 94}, {kBarYellow, 97, 118}, {kBarBlack, 42, 111}};
  for (const auto& k : cases) {
    const BarRect r = InkBarRect(k.bar, 28);
    EXPECT_EQ(r.left, k.left);
    EXPECT_EQ(r.right, k.right);
    EXPECT_EQ(r.top, 25);
    EXPECT_EQ(r.bottom, 53);
  }
  EXPECT_EQ(InkBarRect(kBarBlack, 0).bottom, 25);
}

TEST(WebLinks, OnlyWebAddressesPass) {
  EXPECT_TRUE(IsWebAddress(kMakerSite));
  EXPECT_TRUE(IsWebAddress(SupportAddress()));
  // The path must begin exactly where the host's text ends.
  EXPECT_EQ(SupportAddress().find(u"/asp/Front/VantorMain.asp?MenuHead=125&"), std::u16string(kSupportHost).size());
  for (const std::u16string good : {u"http://a.example", u"HTTPS://a.example/x?y=1&z"}) {
    EXPECT_TRUE(IsWebAddress(good));
  }
  // Besides foreign schemes, this refuses an empty host, and blanks, quotes or line breaks after a
  // valid start.
  for (const std::u16string bad :
       {u"", u"file:///c:/windows/system32/calc.exe", u"c:\\windows\\notepad.exe", u"notepad",
        u"https://", u"http:///etc", u"javascript:alert(1)", u"https://a.example/ -x", u"https://a\"b",
        u"https://a.example/\r\n", u"ftp://a.example", u"httpx://a.example"}) {
    EXPECT_FALSE(IsWebAddress(bad)) << std::string(bad.begin(), bad.end());
  }
}

}  // namespace
}  // namespace driverui::core
