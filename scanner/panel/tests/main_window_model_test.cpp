// The main window's window-free parts: region runs, menu templates and
// accelerator alignment, the routing and command tables, popup rules and
// status pane texts.
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/panel/core/menu_template.h"
#include "scanner/panel/core/panel_menu_rules.h"
#include "scanner/panel/core/panel_routes.h"
#include "scanner/panel/core/records.h"
#include "scanner/panel/core/region_runs.h"
#include "scanner/panel/resource_ids.h"

namespace panel {
namespace {

// A packed 8-bit bitmap, rows given top-down, stored bottom-up.
std::vector<std::uint8_t> Dib(const std::vector<std::vector<std::uint8_t>>& rows, std::uint32_t colours = 0) {
  // The width comes from the first row alone, so callers pass at least one row and give all rows
  // the same length.
  const int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
  // Rows are padded to a multiple of four bytes: a row of 5 pixels takes 8 bytes, a row of 200
  // takes 200.
  const int stride = (width + 3) & ~3;
  // A colour count of 0 in an 8-bit header stands for the full 256 entries, so the palette space
  // is reserved for 256 while the header keeps the 0.
  const std::uint32_t palette = colours ? colours : 256;
  // The vector starts zeroed, which leaves the compression field at offset 16 as 0 (uncompressed)
  // and the row padding blank.
  std::vector<std::uint8_t> dib(40 + palette * 4 + static_cast<std::size_t>(stride) * height);
  const std::uint32_t header[] = {40, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  std::memcpy(dib.data(), header, sizeof(header));
  dib[12] = 1;
  dib[14] = 8;
  std::memcpy(&dib[32], &colours, 4);
  // Row 0 is the top of the picture and lands in the last stride. With three rows of stride 8, row
  // 0 starts 16 bytes into the pixels and row 2 at 0.
  for (int y = 0; y < height; ++y)
    std::memcpy(&dib[40 + palette * 4 + static_cast<std::size_t>(stride) * (height - 1 - y)], rows[y].data(), width);
  return dib;
}

// Reads a 32-bit value in the machine's own byte order. The memcpy avoids an unaligned access; the
// caller must keep offset + 4 within the data, as nothing is checked here.
std::uint32_t At(const std::vector<std::uint8_t>& data, std::size_t offset) {
  std::uint32_t v;
  std::memcpy(&v, &data[offset], 4);
  return v;
}

// The i-th rectangle behind the header as left, top, right, bottom; right and bottom lie one past
// the last pixel. The index must be below the count stored at offset 8.
std::vector<std::uint32_t> Rect(const std::vector<std::uint8_t>& data, int i) {
  const std::size_t at = kRegionHeaderBytes + kRegionRectBytes * i;
  return {At(data, at), At(data, at + 4), At(data, at + 8), At(data, at + 12)};
}

TEST(RegionRuns, HeaderAndOneRectanglePerRunTopRowFirst) {
  // Index 2 is passed as the transparent one. Row 0 then yields nothing, row 1 two single pixels
  // at x = 0 and x = 3, and row 2 one run of five, which makes three rectangles.
  const std::vector<std::uint8_t> dib = Dib({{2, 2, 2, 2, 2}, {0, 2, 2, 0, 2}, {255, 255, 255, 255, 255}});
  const std::vector<std::uint8_t> region = RegionDataFromDib(dib.data(), dib.size(), 2);
  ASSERT_EQ(region.size(), kRegionHeaderBytes + 3 * kRegionRectBytes);
  // The header is laid out as a Windows RGNDATAHEADER: its own size, the type (1, rectangles), the
  // count, the region size left 0, then the bounds, whose right and bottom sit at 24 and 28. The
  // bounds span the whole 5 x 3 picture, including the transparent first row.
  EXPECT_EQ(At(region, 0), 32u);
  EXPECT_EQ(At(region, 4), 1u);
  EXPECT_EQ(At(region, 8), 3u);
  EXPECT_EQ(At(region, 12), 0u);
  EXPECT_EQ(At(region, 24), 5u);
  EXPECT_EQ(At(region, 28), 3u);
  EXPECT_EQ(Rect(region, 0), (std::vector<std::uint32_t>{0, 1, 1, 2}));  // the first row is all transparent
  EXPECT_EQ(Rect(region, 1), (std::vector<std::uint32_t>{3, 1, 4, 2}));
  EXPECT_EQ(Rect(region, 2), (std::vector<std::uint32_t>{0, 2, 5, 3}));  // no transparent pixel: one rectangle
}

TEST(RegionRuns, MoreThan5000RunsAreCutAnd16ColourPalettesCount) {
  // 60 rows of 100 runs make 6000, which is 1000 over the limit.
  std::vector<std::vector<std::uint8_t>> rows(60, std::vector<std::uint8_t>(200));
  for (auto& row : rows)
    for (std::size_t x = 0; x < row.size(); ++x) row[x] = x % 2 ? 7 : 0;  // 100 runs a row
  // With 16 colours the pixels begin at 40 + 16 * 4 = 104. A reader that assumed 256 entries would
  // look for them at 1064 and get other runs.
  const std::vector<std::uint8_t> dib = Dib(rows, 16);
  const std::vector<std::uint8_t> region = RegionDataFromDib(dib.data(), dib.size(), 0);
  ASSERT_EQ(At(region, 8), kMaxRegionRects);
  EXPECT_EQ(region.size(), kRegionHeaderBytes + kMaxRegionRects * kRegionRectBytes);
  // The last rectangle kept is run 99 of row 49 (49 * 100 + 99 = 4999): the single pixel at x =
  // 199. The cut thus drops the bottom rows and keeps the order of the rest.
  EXPECT_EQ(Rect(region, 4999), (std::vector<std::uint32_t>{199, 49, 200, 50}));
}

TEST(RegionRuns, RefusesWhatIsNotAWholeUncompressed8BitPicture) {
  std::vector<std::uint8_t> dib = Dib({{1, 1}, {1, 1}});
  // One byte short of the last row, and below that a buffer that ends inside the 40-byte header.
  EXPECT_TRUE(RegionDataFromDib(dib.data(), dib.size() - 1, 0).empty());
  EXPECT_TRUE(RegionDataFromDib(dib.data(), 39, 0).empty());
  std::vector<std::uint8_t> four = dib;
  // Offset 14 holds the bits per pixel, offset 16 below the compression, where 1 means run-length
  // coding. Each copy changes one field of a good picture.
  four[14] = 4;
  EXPECT_TRUE(RegionDataFromDib(four.data(), four.size(), 0).empty());
  std::vector<std::uint8_t> rle = dib;
  rle[16] = 1;
  EXPECT_TRUE(RegionDataFromDib(rle.data(), rle.size(), 0).empty());
  std::vector<std::uint8_t> huge = dib;
  huge[32] = 0x01;
  huge[33] = 0x10;  // 4097 colours
  EXPECT_TRUE(RegionDataFromDib(huge.data(), huge.size(), 0).empty());
  // The unchanged picture is accepted, so the refusals above come from the changes and not from
  // the helper's bitmap.
  EXPECT_FALSE(RegionDataFromDib(dib.data(), dib.size(), 0).empty());
}

// Menu templates -----------------------------------------------------------

void Word(std::vector<std::uint8_t>& out, std::uint16_t w) {
  // Low byte first, the order in which menu resources store their words.
  out.push_back(static_cast<std::uint8_t>(w));
  out.push_back(static_cast<std::uint8_t>(w >> 8));
}
// Appends one item: flags, id, then the text as zero-terminated 16-bit characters. Popups carry no
// id in the template, so a negative id leaves that word out; writing one would shift everything
// behind it. An id of 0 with an empty text makes a separator.
void Item(std::vector<std::uint8_t>& out, std::uint16_t flags, int id, const char* text) {
  Word(out, flags);
  if (id >= 0) Word(out, static_cast<std::uint16_t>(id));
  for (const char* c = text; *c; ++c) Word(out, static_cast<std::uint8_t>(*c));
  Word(out, 0);
}

std::vector<std::uint8_t> TwoPopups() {
  std::vector<std::uint8_t> t;
  // The two header words: the version, then the count of extra header bytes before the first item.
  Word(t, 0);
  Word(t, 0);
  Item(t, kMenuPopup, -1, "&File");
  Item(t, 0, ID_FILE_LOAD, "&Load...");
  Item(t, 0, 0, "");
  Item(t, kMenuEnd, ID_FILE_RESET, "&Reset");
  // The end mark closes the level an item stands on, and a popup's children follow it directly.
  // Special is the last top item, Slight then ends Levels, and Calibration ends Special.
  Item(t, kMenuPopup | kMenuEnd, -1, "&Special");
  Item(t, kMenuPopup, -1, "Levels");
  Item(t, kMenuEnd, ID_FADED_SLIGHT, "Slight");
  Item(t, kMenuEnd | kMenuGrayed, ID_SPECIAL_CALIBRATION, "Calibration");
  return t;
}

TEST(MenuTemplate, ReadsNestedPopupsSeparatorsAndFlags) {
  const std::vector<std::uint8_t> t = TwoPopups();
  std::vector<MenuTemplateItem> items;
  std::string error;
  ASSERT_TRUE(ParseMenuTemplate(t.data(), t.size(), &items, &error)) << error;
  // Only File and Special stand at the top; Levels must come out as a child of Special although it
  // follows it in the same flat stream.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, u"&File");
  ASSERT_EQ(items[0].items.size(), 3u);
  EXPECT_EQ(items[0].items[0].id, ID_FILE_LOAD);
  EXPECT_TRUE(items[0].items[1].IsSeparator());
  EXPECT_EQ(items[0].items[2].flags, 0);  // the end mark is not an item flag
  ASSERT_EQ(items[1].items.size(), 2u);
  EXPECT_TRUE(items[1].items[0].IsPopup());
  EXPECT_EQ(items[1].items[0].items[0].text, u"Slight");
  EXPECT_EQ(items[1].items[1].flags, kMenuGrayed);
}

TEST(MenuTemplate, MalformedTemplatesAreRefusedWhole) {
  const std::vector<std::uint8_t> good = TwoPopups();
  std::vector<MenuTemplateItem> items;
  std::string error;
  // Each pass drops cut + 1 bytes from the end, so 1, 4, 7, 13 and 41. The cuts fall inside words
  // as well as between them, and none may leave a partly filled list.
  for (std::size_t cut : {0u, 3u, 6u, 12u, 40u}) {
    EXPECT_FALSE(ParseMenuTemplate(good.data(), good.size() - cut - 1, &items, &error)) << cut;
    EXPECT_TRUE(items.empty());
  }
  std::vector<std::uint8_t> deep;
  Word(deep, 0);
  Word(deep, 0);
  // Every popup is the last of its level and opens another. The data also runs out after the
  // twentieth, so the exact message is checked: it shows that the depth limit stopped the reading
  // and not the missing bytes.
  for (int i = 0; i < 20; ++i) Item(deep, kMenuPopup | kMenuEnd, -1, "x");
  EXPECT_FALSE(ParseMenuTemplate(deep.data(), deep.size(), &items, &error));
  EXPECT_EQ(error, "menu nested too deeply");
  std::vector<std::uint8_t> version = good;
  // The low byte of the version word; the items behind it remain well formed.
  version[0] = 1;
  EXPECT_FALSE(ParseMenuTemplate(version.data(), version.size(), &items, &error));
}

TEST(MenuTemplate, AcceleratorTextsLineUpWithTheWidestTextPlusABlank) {
  // Every character 7 pixels wide, a blank 3.
  auto width = [](const std::string& s) {
    int w = 0;
    for (char c : s) w += c == ' ' ? 3 : 7;
    return w;
  };
  // The tab divides the text from its accelerator. Only what stands before it is measured and
  // padded, and texts without a tab stay as they are even though they count for the widest.
  std::vector<std::string> texts = {"Contents\tF1", "Online Help", "Scanner Info"};
  AlignAcceleratorTexts(texts, width);
  EXPECT_EQ(texts[1], "Online Help");
  EXPECT_EQ(texts[2], "Scanner Info");
  // "Scanner Info " is 80 + 3 wide: "Contents" (56) needs nine blanks.
  EXPECT_EQ(texts[0], "Contents" + std::string(9, ' ') + "\tF1");
  // Blanks that measure nothing pad no further than a menu text holds.
  std::vector<std::string> zero = {"A\tB", "Wide"};
  // "A" is 7 wide and "Wide" 28, and no number of zero-width blanks closes that gap, so the
  // padding needs a bound of its own to end. The result holds 1 + 258 + 2 = 261 characters.
  AlignAcceleratorTexts(zero, [](const std::string& s) {
    int w = 0;
    for (char c : s) w += c == ' ' ? 0 : 7;
    return w;
  });
  EXPECT_EQ(zero[0], "A" + std::string(258, ' ') + "\tB");
}

TEST(MenuTemplate, MeasuresAndCheckBox) {
  // A separator takes no width and half the menu height, rounded down: 19 / 2 = 9. Other items add
  // 33 to their text's width and are at least 19 high, so 15 becomes 19 while 20 stays.
  EXPECT_EQ(MeasureMenuItem(true, 50, 19).width, 0);
  EXPECT_EQ(MeasureMenuItem(true, 50, 19).height, 9);
  EXPECT_EQ(MeasureMenuItem(false, 50, 19).width, 50 + 33);
  EXPECT_EQ(MeasureMenuItem(false, 50, 15).height, 19);
  EXPECT_EQ(MeasureMenuItem(false, 50, 20).height, 20);
  // The top is 100 + 3 + 2 = 105 and the left 10 + 1 = 11; the box is 16 wide and 15 high. In an
  // item only 5 high e stays 0, which leaves the top at 0 + 2.
  const MenuBox box = MenuCheckBox({10, 100, 200, 125});  // e = 3
  EXPECT_EQ(box.left, 11);
  EXPECT_EQ(box.top, 105);
  EXPECT_EQ(box.right, 27);
  EXPECT_EQ(box.bottom, 120);
  EXPECT_EQ(MenuCheckBox({0, 0, 10, 5}).top, 2);  // e never negative
  EXPECT_EQ(MenuPlatformCode(true, 5), 3);
  EXPECT_EQ(MenuPlatformCode(false, 3), 0);
}

// Routes -------------------------------------------------------------------

std::vector<RouteStep> Steps(const Route& r) { return std::vector<RouteStep>(r.steps, r.steps + r.count); }

TEST(Routes, EachCodeGoesWhereTheTableSays) {
  using S = RouteStep;
  // The steps are compared as whole lists, so their order counts too: code 13 must reach the
  // rulers before the preview.
  const struct {
    int code;
    std::vector<RouteStep> steps;
  } cases[] = {
      {1, {S::kPreview}}, {46, {S::kPreview}}, {82, {S::kPreview}},
      {2, {S::kPreview, S::kStatusTexts}},
      {15, {S::kPreview, S::kContainerInClassic}},
      {13, {S::kRulers, S::kPreview}}, {16, {S::kRulers, S::kPreview}},
      {17, {S::kHelp}}, {18, {S::kRefresh}}, {19, {S::kZoomPreview}},
      {20, {S::kToolbar, S::kJobCount, S::kOutputSize}},
      {21, {S::kToolbar}}, {23, {S::kToolbar}},
      {30, {S::kContainer}}, {31, {S::kHint}}, {40, {S::kPointer}},
      {47, {S::kPage, S::kOutputSize, S::kRulersOutputIfOccasion}},
      {56, {S::kPreview, S::kOutputSize}},
      {49, {S::kContainerInClassic, S::kJobCount, S::kOutputSize}},
      {88, {S::kContainerInClassic}},
      {51, {S::kPage, S::kPreview, S::kOutputSize}},
      {58, {S::kZoomText, S::kRulers}},
      {61, {S::kRulers, S::kPreview, S::kOutputSize}},
      {64, {S::kPage}},
      {81, {S::kEnableScan, S::kContainerInClassic, S::kToolbar}},
      {84, {S::kPage, S::kOutputSize, S::kRulersOutput}},
      {87, {S::kRemoveOtherJobs, S::kJobCount, S::kOutputSize, S::kPreview}},
      {91, {S::kRemoveOtherJobs, S::kJobCount, S::kOutputSize, S::kPreview}},
      {90, {S::kContainer}}, {7, {S::kContainer}},
  };
  for (const auto& c : cases) EXPECT_EQ(Steps(DownRoute(c.code)), c.steps) << c.code;
  // Codes 31 and 39 lie 8 apart, as do their entries. Code 28 does not fit that offset (it would
  // give 9164), and 30, which goes to the container, gives 0.
  EXPECT_EQ(HintEntry(28), 9165);
  EXPECT_EQ(HintEntry(31), 9167);
  EXPECT_EQ(HintEntry(39), 9175);
  EXPECT_EQ(HintEntry(30), 0);
}

TEST(Routes, UpCodesActThenGoDownUnlessStopped) {
  using S = RouteStep;
  EXPECT_EQ(Steps(UpRoute(50, 0)), (std::vector<S>{S::kFullPreview}));
  EXPECT_EQ(Steps(UpRoute(83, 0)), (std::vector<S>{S::kRulers, S::kPreview, S::kStatusTexts}));
  // The value sent with code 84 decides its route: 1 acts and ends in kStop, so the code does not
  // go on to its down route, which would also reach the page. With 0 there are no steps here.
  EXPECT_EQ(Steps(UpRoute(84, 1)), (std::vector<S>{S::kOutputSize, S::kRulersOutput, S::kStop}));
  EXPECT_TRUE(Steps(UpRoute(84, 0)).empty());
  EXPECT_EQ(Steps(UpRoute(85, 0)), (std::vector<S>{S::kApplyTurns}));
  EXPECT_TRUE(Steps(UpRoute(47, 0)).empty());
}

TEST(Routes, CommandsFadedLevelsTurnsAndSkins) {
  // FindCommand gives a pointer into the table, or null for an id that is not in it, as 8006
  // shows.
  EXPECT_EQ(FindCommand(IDC_MAIN_CLOSE)->action, PanelAction::kClose);
  EXPECT_EQ(FindCommand(IDC_MAIN_SPECIAL)->argument, 2);
  EXPECT_EQ(FindCommand(IDC_MAIN_ENGINE_OPTIONS)->action, PanelAction::kEngineOptions);
  EXPECT_EQ(FindCommand(8006), nullptr);
  // The single Faded Color command flips the lowest bit: 0 becomes 1, and 3 becomes 2. A level
  // command sets its own value, or 0 when that value is already current: Slight turns 0 into 2 and
  // 2 into 0, Enhanced replaces 2 by 4. Standard stands for 1 on a reflective source.
  const struct {
    int command, source, current, after;
  } faded[] = {
      {ID_SPECIAL_FADED_COLOR, kSourceReflective, 0, 1}, {ID_SPECIAL_FADED_COLOR, kSourceReflective, 3, 2},
      {ID_FADED_SLIGHT, kSourceNegative, 0, 2},          {ID_FADED_SLIGHT, kSourceNegative, 2, 0},
      {ID_FADED_ENHANCED, kSourceNegative, 2, 4},        {ID_FADED_STANDARD, kSourceReflective, 1, 0},
      {ID_FADED_STANDARD, kSourceReflective, 0, 1},      {ID_FADED_STANDARD, kSourceReflective, 3, 1},
  };
  for (const auto& f : faded) EXPECT_EQ(FadedValueAfter(f.command, f.source, f.current), f.after) << f.command;
  // The arguments are the old and the new count of quarter turns, taken round a circle of four: 3
  // to 0 is one step right, 0 to 3 one step left. A half turn such as 1 to 3 is no single step and
  // gives 0.
  EXPECT_EQ(RulerTurnCode(0, 1), kCodeTurnRight);
  EXPECT_EQ(RulerTurnCode(0, 3), kCodeTurnLeft);
  EXPECT_EQ(RulerTurnCode(3, 0), kCodeTurnRight);
  EXPECT_EQ(RulerTurnCode(1, 3), 0);
  EXPECT_EQ(PreviewTurnCode(0), kCodePreviewReset);
  EXPECT_EQ(PreviewTurnCode(2), kPreviewHalfTurn);
  EXPECT_EQ(PreviewTurnCode(3), kCodeTurnLeft);
  EXPECT_EQ(SkinOfMode(kModeWizard).skin, 407);
  EXPECT_EQ(SkinOfMode(kModeClassic).buttons[3], 451);
  EXPECT_EQ(SkinOfMode(0).skin, 467);
}

// Popup rules ----------------------------------------------------------------

const MenuItemRule* Rule(const MenuPlan& plan, std::uint16_t id) {
  // The pointer leads into the plan's own list. Called on a temporary plan it holds only to the
  // end of that expression, so the tests read the field at once and keep a named plan when they
  // look twice. A missing id gives null.
  for (const MenuItemRule& r : plan.items)
    if (r.id == id) return &r;
  return nullptr;
}
// Items to take out are listed apart from the enabled and checked rules, so an id can be looked up
// in either list.
bool Removed(const MenuPlan& plan, std::uint16_t id) {
  for (std::uint16_t r : plan.removed)
    if (r == id) return true;
  return false;
}

TEST(MenuRules, ConfigAndColourMatching) {
  // In order: auto preview, source type, colour job, colour matching, calibration, faded support,
  // faded value. The tests below change single facts from here.
  MenuFacts f = {true, kSourceReflective, true, 2, 1, 0, 0};
  EXPECT_TRUE(Rule(PlanMenu(kPopupConfig, f), kMenuAutoPreview)->checked);
  f.autoPreview = false;
  EXPECT_FALSE(Rule(PlanMenu(kPopupConfig, f), kMenuAutoPreview)->checked);
  const MenuPlan plan = PlanMenu(kPopupSpecial, f);
  EXPECT_TRUE(Rule(plan, kMenuColorMatching)->enabled);
  EXPECT_TRUE(Rule(plan, kMenuColorMatching)->checked);
  EXPECT_FALSE(Removed(plan, kMenuCalibration));
  f.sourceType = kSourceNegative;
  f.calibration = 0;
  EXPECT_FALSE(Rule(PlanMenu(kPopupSpecial, f), kMenuColorMatching)->enabled);
  EXPECT_TRUE(Removed(PlanMenu(kPopupSpecial, f), kMenuCalibration));
  // The source goes back to reflective first, so that the disabled item below can only come from
  // the job not being a colour one.
  f.sourceType = kSourceReflective;
  f.colourJob = false;
  EXPECT_FALSE(Rule(PlanMenu(kPopupSpecial, f), kMenuColorMatching)->enabled);
  EXPECT_TRUE(PlanMenu(kPopupFile, f).items.empty());
}

TEST(MenuRules, FadedColourSupport) {
  MenuFacts f = {false, kSourceReflective, true, 0, 1, 0, 1};
  MenuPlan none = PlanMenu(kPopupSpecial, f);
  // Without support the single item, the levels popup and the separator all go.
  EXPECT_TRUE(none.removeFadedPopup && none.removeFadedSeparator && Removed(none, kMenuFadedSingle));
  // Support 1 keeps the single item, and with it the separator, but still drops the popup of
  // levels.
  f.fadedSupport = 1;
  MenuPlan single = PlanMenu(kPopupSpecial, f);
  EXPECT_TRUE(single.removeFadedPopup);
  EXPECT_FALSE(single.removeFadedSeparator);
  EXPECT_TRUE(Rule(single, kMenuFadedSingle)->enabled && Rule(single, kMenuFadedSingle)->checked);
  f.sourceType = kSourceNegative;
  EXPECT_FALSE(Rule(PlanMenu(kPopupSpecial, f), kMenuFadedSingle)->enabled);

  // Supports 2 and 3 offer the levels instead of the single item. Reflective sources enable only
  // Standard, checked at value 1; colour negatives enable all three, with 3 checking Standard and
  // 4 Enhanced. A value that belongs to no enabled level checks nothing, as with 2 on a reflective
  // source.
  const struct {
    std::uint8_t support;
    int source;
    bool colour;
    int value;
    bool enabled[3], checked[3];
  } levels[] = {
      {2, kSourceTransparency, true, 3, {false, false, false}, {false, false, false}},
      {3, kSourceNegative, false, 3, {false, false, false}, {false, false, false}},
      {2, kSourceReflective, true, 1, {false, true, false}, {false, true, false}},
      {3, kSourceReflective, true, 2, {false, true, false}, {false, false, false}},
      {2, kSourceNegative, true, 3, {true, true, true}, {false, true, false}},
      {3, kSourceNegative, true, 4, {true, true, true}, {false, false, true}},
  };
  for (const auto& c : levels) {
    f = {false, c.source, c.colour, 0, 1, c.support, c.value};
    const MenuPlan plan = PlanMenu(kPopupSpecial, f);
    EXPECT_FALSE(plan.removeFadedPopup);
    EXPECT_TRUE(Removed(plan, kMenuFadedSingle));
    // The same order as the enabled and checked columns of the table: Slight, Standard, Enhanced.
    const std::uint16_t ids[3] = {kMenuFadedSlight, kMenuFadedStandard, kMenuFadedEnhanced};
    for (int i = 0; i < 3; ++i) {
      // The cast makes the support print as a number; a std::uint8_t would be streamed as a
      // character.
      EXPECT_EQ(Rule(plan, ids[i])->enabled, c.enabled[i]) << int(c.support) << " " << c.source << " " << i;
      EXPECT_EQ(Rule(plan, ids[i])->checked, c.checked[i]) << int(c.support) << " " << c.source << " " << i;
    }
  }
}

TEST(StatusTexts, FormatsUnitsAndTranslatedFormats) {
  // Each axis is divided by its own resolution: 150 / 300 and 75 / 150 both give 0.50. Unit 2
  // multiplies by 25.4 for millimetres, so 150 / 300 becomes 12.70, and unit 4 shows the pixels.
  EXPECT_EQ(PointerText(kPointerFormat, kPointerPixelFormat, 1, 150, 75, 300, 150), "(0.50,0.50)");
  EXPECT_EQ(PointerText(kPointerFormat, kPointerPixelFormat, 0, 300, 300, 300, 300), "(1.00,1.00)");
  EXPECT_EQ(PointerText(kPointerFormat, kPointerPixelFormat, 2, 300, 150, 300, 300), "(25.40,12.70)");
  EXPECT_EQ(PointerText(kPointerFormat, kPointerPixelFormat, 4, 12, 34, 300, 300), "(12,34)");
  // A resolution of 0 cannot be divided by, so the pixels are shown even though the unit asks for
  // a length.
  EXPECT_EQ(PointerText(kPointerFormat, kPointerPixelFormat, 1, 12, 34, 0, 300), "(12,34)");
  EXPECT_EQ(PointerText("[%.1f;%.1f]", kPointerPixelFormat, 1, 150, 150, 300, 300), "[0.5;0.5]");
  // A translation reading other arguments is not used.
  EXPECT_EQ(PointerText("(%s,%s)", "%n", 1, 150, 150, 300, 300), "(0.50,0.50)");
  // The pixel format is checked in the same way. A printf-style "%s" would take the number for a
  // pointer, so the built-in format steps in.
  EXPECT_EQ(PointerText(kPointerFormat, "%s", 4, 1, 2, 0, 0), "(1,2)");
  EXPECT_EQ(FormatZoom(kZoomFormat, 125), " 125%");
  // Having a fitting "%d" is not enough: the extra "%s" would read an argument that is not passed,
  // so the whole format is replaced.
  EXPECT_EQ(FormatZoom("%s%d", 125), " 125%");
  EXPECT_EQ(FormatNumber(kJobCountFormat, kJobCountFormat, 3), "3");
  EXPECT_EQ(FormatText(kOutputSizeFormat, kOutputSizeFormat, "1.50 MB"), " 1.50 MB");
  // The first format is used because it reads exactly one text. The "%d" on the next line does
  // not, and the second argument, the built-in format with its leading blank, takes its place.
  EXPECT_EQ(FormatText("Free: %s", kFreeSpaceFormat, "2.00 GB"), "Free: 2.00 GB");
  EXPECT_EQ(FormatText("%d", kFreeSpaceFormat, "2.00 GB"), " 2.00 GB");
}

}  // namespace
}  // namespace panel
