// The window-free models of driverui's main page, custom size dialog and
// colour adjustment dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "printer/ui/core/color_adjust_model.h"
#include "printer/ui/core/custom_size_model.h"
#include "printer/ui/core/main_page_model.h"

namespace driverui::core {
namespace {

// Exercises a printer dialog's state logic without opening a window. The tests build a zeroed
// device record and small store lists, let FillMainPage turn them into control state, change that
// state as a user would, and have ApplyMainPage write it back to a record. Edits from the custom
// size and colour dialogs travel in a WorkingCopy, whose pending bits tell the apply step what to
// take over. Controls hold positions in filtered lists, so the helpers below translate those into
// media and paper numbers. The last groups cover the size and colour models directly, down to the
// byte layout of an icon image.
constexpr std::uint32_t kDmOrientation = 0x1, kDmPaperSize = 0x2, kDmCopies = 0x100, kDmPrintQuality = 0x400,
                        kDmCollate = 0x8000, kDmMediaType = 0x2000000;

// Everything but the two sizes is zero, validity bits included, so a value counts as absent until
// a test sets its flag in dmFields or dmPrivateFields.
QUINCEDEVMODE Record() {
  QUINCEDEVMODE r = {};
  r.dmPublic.dmSize = 220;
  r.dmPublic.dmDriverExtra = 172;
  return r;
}

// Six characters are copied because the terminator goes along with the five letters. All forms
// share this name, so tests tell them apart by paper number only.
profstore::FormRecord Form(std::int16_t paper, std::int32_t unit, std::int32_t width, std::int32_t length) {
  profstore::FormRecord f = {};
  std::copy_n(u"paper", 6, f.name);
  f.paperSize = paper;
  f.unit = unit;
  f.width = width;
  f.length = length;
  return f;
}

// Media numbers run upwards from 259, so the default seven are 259 to 265 and store index 2 is
// 261. Forms keep the order of the given papers, at 210 by 297 mm in unit 1, tenths of a
// millimetre.
StoreLists Lists(std::vector<std::int16_t> papers, std::uint32_t mediaCount = 7) {
  StoreLists l;
  for (std::uint32_t i = 0; i < mediaCount; ++i) l.media.push_back({259 + i, u"media"});
  for (std::int16_t p : papers) l.forms.push_back(Form(p, 1, 2100, 2970));
  return l;
}

// The entries of c.media are indexes into l.media, not media numbers. Going through them shows
// which media the filter left visible, and in which order.
std::vector<std::uint32_t> MediaIds(const MainPageControls& c, const StoreLists& l) {
  std::vector<std::uint32_t> ids;
  for (std::size_t i : c.media) ids.push_back(l.media[i].mediaType);
  return ids;
}

std::vector<std::int16_t> PaperIds(const MainPageControls& c, const StoreLists& l) {
  std::vector<std::int16_t> ids;
  for (std::size_t i : c.paper) ids.push_back(FormPaper(l.forms[i]));
  return ids;
}

// Two lookups are needed: paperSelected is a position in the visible list c.paper, and the entry
// there is an index into l.forms. A negative selection means nothing is chosen and must be caught
// before the cast to size_t.
std::int16_t SelectedPaper(const MainPageControls& c, const StoreLists& l) {
  return c.paperSelected < 0 ? -1 : FormPaper(l.forms[c.paper[static_cast<std::size_t>(c.paperSelected)]]);
}

// The values -1 to -4 give Draft, Normal, Fine and Best; a positive resolution such as 5 gives
// Normal. The first row holds -3 without its flag, so the value must be ignored. Under the black
// cartridge the two finer buttons are off, so -4 falls back to Normal while -1 can stay Draft.
TEST(MainPageModel, QualityFromTheRecordAndUnderTheBlackCartridge) {
  // DM_PRINTQUALITY, dmPrintQuality, black only, button, 1002/1003 usable
  const struct { bool flag; std::int16_t value; bool blackOnly; int button; bool fine; } cases[] = {
      {false, -3, false, kQualityNormal, true}, {true, -3, false, kQualityFine, true},
      {true, -4, false, kQualityBest, true},    {true, -1, false, kQualityDraft, true},
      {true, -2, false, kQualityNormal, true},  {true, 5, false, kQualityNormal, true},
      {true, -4, true, kQualityNormal, false},  {true, -1, true, kQualityDraft, false},
  };
  const StoreLists l = Lists({9});
  for (const auto& c : cases) {
    QUINCEDEVMODE r = Record();
    r.dmPublic.dmFields = c.flag ? kDmPrintQuality : 0;
    r.dmPublic.dmPrintQuality = c.value;
    const MainPageControls m = FillMainPage(r, l, c.blackOnly, LayoutBoxes::kNoPage, false);
    EXPECT_EQ(m.quality, c.button) << c.flag << " " << c.value << " " << c.blackOnly;
    EXPECT_EQ(m.fineEnabled, c.fine);
  }
}

TEST(MainPageModel, CopiesAreKeptWithinOneToNinetyNine) {
  const StoreLists l = Lists({9});
  QUINCEDEVMODE r = Record();
  r.dmPublic.dmFields = kDmCopies;
  // Above the limit on purpose: 150 must show as 99. The value stays in the record when the flag
  // is cleared below, which proves that the 1 comes from the missing flag.
  r.dmPublic.dmCopies = 150;
  MainPageControls m = FillMainPage(r, l, false, LayoutBoxes::kNoPage, false);
  EXPECT_EQ(m.copies, 99);
  r.dmPublic.dmFields = 0;
  EXPECT_EQ(FillMainPage(r, l, false, LayoutBoxes::kNoPage, false).copies, 1) << "without DM_COPIES";
  EXPECT_EQ(BoundCopies(0), 1);
  EXPECT_EQ(BoundCopies(-7), 1);
  EXPECT_EQ(BoundCopies(42), 42);

  // The bound is applied again on the way out, since a control may hold a number that never went
  // through FillMainPage.
  m.copies = 250;
  WorkingCopy copy;
  QUINCEDEVMODE out = Record();
  ApplyMainPage(m, l, &copy, &out);
  EXPECT_EQ(out.dmPublic.dmCopies, 99);
  EXPECT_NE(out.dmPublic.dmFields & kDmCopies, 0u);
}

TEST(MainPageModel, BlackOnlyLeavesTheThirdMediaOutAndTakesBlackAndWhite) {
  const StoreLists l = Lists({9});
  QUINCEDEVMODE r = Record();
  r.dmPublic.dmFields = kDmMediaType;
  // Media 263 has store index 4, but with 261 left out it moves up to position 3 in the visible
  // list, which is the selection expected below.
  r.dmPublic.dmMediaType = 263;
  MainPageControls m = FillMainPage(r, l, true, LayoutBoxes::kNoPage, false);
  EXPECT_EQ(MediaIds(m, l), (std::vector<std::uint32_t>{259, 260, 262, 263, 264, 265}));
  EXPECT_EQ(m.mediaSelected, 3);
  EXPECT_TRUE(m.mono);
  EXPECT_FALSE(m.colorEnabled);
  EXPECT_TRUE(m.colorAdjustEnabled) << "1039 follows the record's document type";

  // Position 2 of the filtered list leads to store index 3, media 262. Using the position directly
  // on the store list would write 261, the very media that was left out.
  m.mediaSelected = 2;  // the user picks 262
  WorkingCopy copy;
  ApplyMainPage(m, l, &copy, &r);
  EXPECT_EQ(r.dmPublic.dmMediaType, 262u);
  EXPECT_EQ(r.dmPrivate.dmDocType, 1);

  // The record still holds 262, but without the flag the selection goes to the first entry.
  r.dmPublic.dmFields = 0;
  EXPECT_EQ(FillMainPage(r, l, false, LayoutBoxes::kNoPage, false).mediaSelected, 0) << "without DM_MEDIATYPE";
}

TEST(MainPageModel, BorderlessOnKeepsOnlyItsPapers) {
  // Of these three, 70 and 265 are the papers that remain with borderless on; 9 is there to be
  // filtered out.
  const StoreLists l = Lists({9, 70, 265});
  QUINCEDEVMODE r = Record();
  r.dmPublic.dmFields = kDmPaperSize;
  r.dmPublic.dmPaperSize = 9;
  MainPageControls m = FillMainPage(r, l, false, LayoutBoxes::kNoPage, false);
  EXPECT_EQ(SelectedPaper(m, l), 9);
  EXPECT_FALSE(m.fitEnabled) << "fit is usable only when the page opens with borderless on";

  // Switching on rebuilds the paper list and moves several controls at once. Paper 9 is gone, so
  // 265 is taken, although 70 comes first; fit goes on, quality goes to Best and the media to
  // position 2, which is 261 here.
  SetBorderless(&m, l, true, false);
  EXPECT_EQ(PaperIds(m, l), (std::vector<std::int16_t>{70, 265}));
  EXPECT_EQ(SelectedPaper(m, l), 265);
  EXPECT_TRUE(m.fit);
  EXPECT_EQ(m.quality, kQualityBest);
  EXPECT_EQ(m.mediaSelected, 2);
  EXPECT_FALSE(m.fitEnabled) << "keeps its enabled state";

  // The selection is carried over by paper number, not by position: 265 sits at position 1 of the
  // borderless list and at position 2 of the full one. Keeping the position would select 70.
  SetBorderless(&m, l, false, false);
  EXPECT_EQ(PaperIds(m, l), (std::vector<std::int16_t>{9, 70, 265}));
  EXPECT_EQ(SelectedPaper(m, l), 265) << "the same paper again";
  EXPECT_FALSE(m.fit);

  MainPageControls black = FillMainPage(r, l, true, LayoutBoxes::kNoPage, false);
  // With the black cartridge Best is not usable, so the same switch has to settle on Normal.
  SetBorderless(&black, l, true, true);
  EXPECT_EQ(black.quality, kQualityNormal);
}

// Bit 0x80000 makes dmBorderless count and 0x20000 does the same for dmFitToPage. Without a layout
// page, 0x20 or 0x40 in the record turns borderless off; with the page present and both boxes
// clear, 0x40 no longer does. One checked box turns it off without either bit. On a network
// borderless keeps its state, but the control is disabled.
TEST(MainPageModel, BorderlessFromTheRecordTheLayoutPageAndTheNetwork) {
  const StoreLists l = Lists({9, 70});
  // validity bits, layout page, network, borderless, usable
  const struct { std::uint32_t mask; LayoutBoxes layout; bool network; bool on; bool enabled; } cases[] = {
      {0x80000 | 0x20000, LayoutBoxes::kNoPage, false, true, true},
      {0x80000 | 0x20, LayoutBoxes::kNoPage, false, false, true},
      {0x80000 | 0x40, LayoutBoxes::kNoPage, false, false, true},
      {0x80000 | 0x40, LayoutBoxes::kBothClear, false, true, true},
      {0x80000, LayoutBoxes::kOneChecked, false, false, true},
      {0x20000, LayoutBoxes::kNoPage, false, false, true},
      {0x80000, LayoutBoxes::kNoPage, true, true, false},
  };
  for (const auto& c : cases) {
    QUINCEDEVMODE r = Record();
    r.dmPrivate.dmPrivateFields = c.mask;
    // Both values are set in every row, so only the mask, the layout page and the network flag can
    // make a difference.
    r.dmPrivate.dmBorderless = 1;
    r.dmPrivate.dmFitToPage = 1;
    const MainPageControls m = FillMainPage(r, l, false, c.layout, c.network);
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(m.borderless, c.on);
    EXPECT_EQ(m.borderlessEnabled, c.enabled);
    // Fit follows the borderless state, not the usability of its control: in the network row
    // borderless is on but locked, and fit is still enabled.
    EXPECT_EQ(m.fitEnabled, c.on);
    EXPECT_EQ(m.fit, c.on && (c.mask & 0x20000) != 0);
    // No paper flag is set, so with borderless off the fallback 9 is selected. With it on, only 70
    // is left in the list.
    EXPECT_EQ(SelectedPaper(m, l), c.on ? 70 : 9) << "265 missing: the first entry";
  }
}

TEST(MainPageModel, PaperChoiceAndTheCustomSizeDialog) {
  const StoreLists l = Lists({1, 9, 256});
  QUINCEDEVMODE r = Record();
  r.dmPublic.dmFields = kDmPaperSize;
  r.dmPublic.dmPaperSize = 33;  // not listed: the fallback, A4
  MainPageControls m = FillMainPage(r, l, false, LayoutBoxes::kNoPage, false);
  EXPECT_EQ(SelectedPaper(m, l), 9);
  // Position 2 is paper 256, the custom size entry. Choosing it only asks for the dialog;
  // EndCustomSize has to follow, as a cancel must bring back the paper chosen before, here 9 at
  // position 1.
  EXPECT_EQ(ChoosePaper(&m, l, 2), PaperChoice::kRunCustomSize);
  EndCustomSize(&m, false);
  EXPECT_EQ(SelectedPaper(m, l), 9) << "cancel goes back";
  EXPECT_EQ(ChoosePaper(&m, l, 2), PaperChoice::kRunCustomSize);
  EndCustomSize(&m, true);
  // An ordinary paper needs no dialog. It is taken at once and becomes the position that a later
  // cancel returns to.
  EXPECT_EQ(ChoosePaper(&m, l, 0), PaperChoice::kTaken);
  EXPECT_EQ(m.paperRemembered, 0);

  const StoreLists noA4 = Lists({1, 5});
  EXPECT_EQ(SelectedPaper(FillMainPage(r, noA4, false, LayoutBoxes::kNoPage, false), noA4), 1)
      << "neither the paper nor the fallback: the first entry";
}

TEST(MainPageModel, ApplyWritesEveryControlAndKeepsWhatEmptyListsCannotSay) {
  StoreLists l = Lists({9, 1});
  // Unit 2 counts hundredths of an inch: 850 times 2.54 is 2159 and 1100 times 2.54 is 2794, the
  // tenths of a millimetre expected in the record.
  l.forms[1].unit = 2;
  l.forms[1].width = 850;
  l.forms[1].length = 1100;
  QUINCEDEVMODE r = Record();
  MainPageControls m = FillMainPage(r, l, false, LayoutBoxes::kNoPage, false);
  // The controls are changed directly, without the Select functions, so the record below shows
  // what ApplyMainPage derives by itself.
  m.paperSelected = 1;
  m.quality = kQualityDraft;
  m.landscape = true;
  m.reverse = m.collate = true;
  WorkingCopy copy;
  copy.pending = WorkingCopy::kColorPending;
  ApplyMainPage(m, l, &copy, &r);
  EXPECT_EQ(r.dmPublic.dmPaperSize, 1);
  EXPECT_EQ(r.dmPublic.dmPaperWidth, 2159);
  EXPECT_EQ(r.dmPublic.dmPaperLength, 2794);
  EXPECT_EQ(r.dmPublic.dmPrintQuality, -1);
  EXPECT_EQ(r.dmPublic.dmYResolution, 300);
  EXPECT_EQ(r.dmPublic.dmOrientation, 2);
  EXPECT_EQ(r.dmPublic.dmCollate, 1);
  EXPECT_EQ(r.dmPrivate.dmReverse, 1);
  EXPECT_EQ(r.dmPublic.dmFields & (kDmOrientation | kDmPrintQuality | kDmCollate),
            kDmOrientation | kDmPrintQuality | kDmCollate);
  // Bits 0x80000 and 0x20000 are those the borderless test reads for borderless and fit; 0x2 and
  // 0x4 are the pair that StoreColorAdjust sets.
  EXPECT_EQ(r.dmPrivate.dmPrivateFields, 0x100u | 0x80000 | 0x20000 | 0x2 | 0x4);
  EXPECT_EQ(r.dmPrivate.dmFitToPageXAndY, 1) << "in range now that its bit is set";
  // Apply uses up the pending edits, so that a second apply does not bring old dialog values back
  // over newer ones in the record.
  EXPECT_EQ(copy.pending, 0u);

  // With empty lists there is no entry to look a number up from. The paper and media already in
  // the record must survive, and their flags must stay clear, since nothing was chosen.
  QUINCEDEVMODE kept = Record();
  kept.dmPublic.dmPaperSize = 70;
  kept.dmPublic.dmMediaType = 261;
  const StoreLists none;
  ApplyMainPage(FillMainPage(kept, none, false, LayoutBoxes::kNoPage, false), none, &copy, &kept);
  EXPECT_EQ(kept.dmPublic.dmPaperSize, 70);
  EXPECT_EQ(kept.dmPublic.dmMediaType, 261u);
  EXPECT_EQ(kept.dmPublic.dmFields & (kDmPaperSize | kDmMediaType), 0u);
}

TEST(MainPageModel, WorkingCopyKeepsBothDialogsEdits) {
  const StoreLists l = Lists({9, 256});
  QUINCEDEVMODE r = Record();
  MainPageControls m = FillMainPage(r, l, false, LayoutBoxes::kNoPage, false);
  WorkingCopy copy;
  // The custom size: OK.
  copy.Open(r);
  // The dialog counts in fiftieths of a millimetre and the record in tenths, so 10795 divided by 5
  // becomes 2159 and 13970 becomes 2794. The edit goes to the copy, not to r.
  StoreCustomSize({10795, 13970}, &copy.record);
  copy.pending |= WorkingCopy::kSizePending;
  ASSERT_EQ(ChoosePaper(&m, l, 1), PaperChoice::kRunCustomSize);
  EndCustomSize(&m, true);
  // Then the colour dialog: OK with brightness 3.
  copy.Open(r);
  // The pending size must survive the second Open. The record r still has no paper size at this
  // point, so the 2159 checked below can only come from the first dialog.
  ColorAdjustState s = FillColorAdjust(copy.record, 0);
  s.levels.brightness = 3;
  StoreColorAdjust(s, &copy.record);
  copy.pending |= WorkingCopy::kColorPending;
  ApplyMainPage(m, l, &copy, &r);
  EXPECT_EQ(r.dmPublic.dmPaperSize, 256);
  EXPECT_EQ(r.dmPublic.dmPaperWidth, 2159);
  EXPECT_EQ(r.dmPublic.dmPaperLength, 2794);
  EXPECT_EQ(r.dmPrivate.dmBrightness, 3);

  // 256 without a size edit leaves the record's size.
  r.dmPublic.dmPaperWidth = 1234;
  // The first apply cleared the pending bits. Paper 256 is still selected, but the size is no
  // longer taken from the copy, so 1234 stays.
  ApplyMainPage(m, l, &copy, &r);
  EXPECT_EQ(r.dmPublic.dmPaperWidth, 1234);
}

// The four rows cover every pair of collate and reverse and every pair of borderless and fit. The
// border icon is 186, plus 1 for borderless, plus 2 for fit: fit alone gives 188 and both give
// 189.
TEST(MainPageModel, IconsForEveryState) {
  MainPageControls m;
  // landscape, collate, reverse, borderless, fit, 1051, 1052, 1067
  const struct { bool land, collate, reverse, borderless, fit; std::uint16_t orient, order, border; } cases[] = {
      {false, true, true, true, true, 175, 171, 189},    {true, true, false, true, false, 174, 127, 187},
      {false, false, true, false, true, 175, 170, 188},  {true, false, false, false, false, 174, 124, 186},
  };
  for (const auto& c : cases) {
    m.landscape = c.land;
    m.collate = c.collate;
    m.reverse = c.reverse;
    m.borderless = c.borderless;
    m.fit = c.fit;
    EXPECT_EQ(OrientationIcon(m), c.orient);
    EXPECT_EQ(OrderIcon(m), c.order);
    EXPECT_EQ(BorderlessIcon(m), c.border);
  }
}

TEST(MainPageModel, RadioGroupsReportOnlyARealChange) {
  MainPageControls m;
  // A page starts at Normal, so selecting Normal is no change. The return value lets a caller tell
  // a real change from a repeated click.
  EXPECT_FALSE(SelectQuality(&m, kQualityNormal));
  EXPECT_TRUE(SelectQuality(&m, kQualityBest));
  // True selects black and white, which also disables the colour adjustment; going back to colour
  // enables it again.
  EXPECT_TRUE(SelectDocType(&m, true));
  EXPECT_FALSE(m.colorAdjustEnabled);
  EXPECT_FALSE(SelectDocType(&m, true));
  EXPECT_TRUE(SelectDocType(&m, false));
  EXPECT_TRUE(m.colorAdjustEnabled);
  EXPECT_TRUE(SelectOrientation(&m, true));
  EXPECT_FALSE(SelectOrientation(&m, true));
}

TEST(MainPageModel, StoreListsAreBoundedAndRead) {
  profstore::ConfigRecord config = {};
  // Both start at a value that neither result uses, so a count left unwritten would show.
  std::uint32_t media = 9, forms = 9;
  config.mediaCount = 7;
  config.dstFormCount = 30;
  EXPECT_TRUE(ReadListCounts(config, &media, &forms));
  EXPECT_EQ(media, 7u);
  EXPECT_EQ(forms, 30u);
  // Too many forms make the whole read fail. The media count of 7 is acceptable in itself but is
  // zeroed as well, so no caller works with half a result.
  config.dstFormCount = 1054;
  EXPECT_FALSE(ReadListCounts(config, &media, &forms));
  EXPECT_EQ(media + forms, 0u) << "a failure leaves both lists empty";

  profstore::FormRecord form = {};
  std::copy_n(u"A4", 3, form.name);
  EXPECT_EQ(RecordName(form.name), u"A4");
  // Filling the whole field removes the terminator; the reader has to stop after 32 characters
  // instead of running into the next member.
  std::fill(std::begin(form.name), std::end(form.name), u'x');
  EXPECT_EQ(RecordName(form.name).size(), 32u) << "a name without terminator stops at its field";

  // The size applied for a form, by its unit (an unknown unit is taken as
  // tenths of a millimetre, as the graphics driver takes it): unit, value,
  // 0.1 mm.
  const struct { std::int32_t unit, value, tenths; } sizes[] = {
      {1, 2100, 2100}, {2, 850, 2159}, {3, 1200, 1016}, {7, 2100, 2100}};
  // Each row runs through the whole fill and apply path. Unit 3 counts 300 to the inch: 1200 is 4
  // inches, or 101.6 mm, hence 1016. Unit 7 is unknown and passes its value through like unit 1.
  for (const auto& c : sizes) {
    StoreLists l;
    l.forms.push_back(Form(9, c.unit, c.value, c.value));
    QUINCEDEVMODE r = Record();
    WorkingCopy copy;
    ApplyMainPage(FillMainPage(r, l, false, LayoutBoxes::kNoPage, false), l, &copy, &r);
    EXPECT_EQ(r.dmPublic.dmPaperWidth, c.tenths) << c.unit;
    EXPECT_EQ(r.dmPublic.dmPaperLength, c.tenths) << c.unit;
  }
}

TEST(MainPageModel, CartridgeTypeCountsWhatCouldNotBeAskedAsColour) {
  // library, export, connected, answered, left type, result
  const struct { bool lib, exp, conn, ans; std::uint8_t left; int type; } cases[] = {
      {false, false, false, false, 0, 1}, {true, false, false, false, 0, 1}, {true, true, false, false, 0, 1},
      {true, true, true, false, 0, 1},    {true, true, true, true, 0, 0},    {true, true, true, true, 5, 5},
  };
  // The left type is used only when all four steps succeeded; any earlier stop gives 1. An
  // answered 0 therefore stays 0 and is not mistaken for a missing answer.
  for (const auto& c : cases) {
    EXPECT_EQ(CartridgeLeftType({c.lib, c.exp, c.conn, c.ans, c.left}), c.type)
        << c.lib << c.exp << c.conn << c.ans;
  }
}

TEST(CustomSizeModel, LabelsRangesAndTheStoredSize) {
  // At fifty units to the millimetre, 10795 is 215.9 mm or 8.50 inches. The millimetre label drops
  // the fraction and shows 215, while inches keep two decimals. The padding and the tab are part
  // of the expected text.
  EXPECT_EQ(CustomSizeLabel(10795, true, u"in"), u"   8.50\tin");
  EXPECT_EQ(CustomSizeLabel(10795, false, u"mm"), u" 215 mm");
  EXPECT_EQ(CustomSizeLabel(4445, true, u"in"), u"   3.50\tin");
  // In these units a step of 50 is 1 mm and a step of 10 is 0.2 mm.
  EXPECT_EQ(CustomLineSize(false), 50);
  EXPECT_EQ(CustomLineSize(true), 10);
  EXPECT_EQ(kCustomWidthRange.minimum, 4445);
  EXPECT_EQ(kCustomLengthRange.maximum, 17780);

  QUINCEDEVMODE r = Record();
  // Only the width flag is set, yet the length is taken from the record too: 1000 and 1500 tenths
  // become 5000 and 7500.
  r.dmPublic.dmFields = 0x8;
  r.dmPublic.dmPaperWidth = 1000;
  r.dmPublic.dmPaperLength = 1500;
  const CustomSize fromRecord = StartCustomSize(r, 2159, 2794);
  EXPECT_EQ(fromRecord.width, 5000);
  EXPECT_EQ(fromRecord.length, 7500);
  // One zero side makes the whole record size unusable, width included, so both sides come from
  // the form arguments: 2159 times 5 is 10795.
  r.dmPublic.dmPaperLength = 0;
  const CustomSize fromForm = StartCustomSize(r, 2159, 2794);
  EXPECT_EQ(fromForm.width, 10795);
  EXPECT_EQ(fromForm.length, 13970);
  // The record's length is still zero, so the form's 99 is used; it becomes 495 and is raised to
  // the minimum.
  EXPECT_EQ(StartCustomSize(r, 99, 9999).width, 4445) << "held in the range";

  StoreCustomSize({10795, 13970}, &r);
  EXPECT_EQ(r.dmPublic.dmPaperWidth, 2159);
  EXPECT_EQ(r.dmPublic.dmPaperLength, 2794);
  EXPECT_EQ(r.dmPublic.dmPaperSize, 256);
  // The mask 0xE joins the flags for paper size, length and width. Only the width flag was set
  // before the store.
  EXPECT_EQ(r.dmPublic.dmFields & 0xE, 0xEu);
}

// Records the preview's calls.
class RecordingAdjuster : public PreviewAdjuster {
 public:
  explicit RecordingAdjuster(bool hasTone = true) : hasTone_(hasTone) {}
  // Tone is the one function that can be reported missing, which lets a test check that the others
  // are still adjusted.
  bool Has(Function f) const override { return f != kTone || hasTone_; }
  // The letter is picked by the enumerator's value, so the functions must be numbered 0 to 3 in
  // the order saturation, brightness, tone, contrast. An entry reads like "S22/1 " and ends in a
  // space; the tests compare the joined text and thereby the order of the calls as well.
  void Adjust(Function f, int level, int order) override {
    calls += "SBTC"[f] + std::to_string(level) + "/" + std::to_string(order) + " ";
  }
  std::string calls;

 private:
  bool hasTone_;
};

TEST(ColorAdjustModel, OpeningBoundsTheLevelsAndTakesTheColourMode) {
  QUINCEDEVMODE r = Record();
  r.dmPrivate.dmSaturation = 7;
  r.dmPrivate.dmBrightness = -4;
  r.dmPrivate.dmTone = -5;
  r.dmPrivate.dmContrast = 2;
  r.dmPrivate.dmColorMode = 4;
  // Opening does not clamp: 7 and -5 lie outside -4 to 4 and become 0, while -4, right on the
  // limit, is kept. BoundLevel, checked at the end, moves 9 to the nearest limit instead.
  ColorAdjustState s = FillColorAdjust(r, 0);
  EXPECT_EQ(s.levels.saturation, 0);
  EXPECT_EQ(s.levels.brightness, -4);
  EXPECT_EQ(s.levels.tone, 0);
  EXPECT_EQ(s.levels.contrast, 2);
  EXPECT_EQ(s.mode, 0) << "mode without its validity bit: the template's";
  // With the validity bits set the record's own mode counts. Record and dialog number the modes
  // differently: 4 opens as 2 here, and the store test writes 0 as 1 and 1 as 2.
  r.dmPrivate.dmPrivateFields = 0x4 | 0x2;
  r.dmPrivate.dmVividColor = 1;
  s = FillColorAdjust(r, 0);
  EXPECT_EQ(s.mode, 2);
  EXPECT_TRUE(s.vivid);
  EXPECT_TRUE(s.levelsEnabled) << "enabled on opening, vivid or not";
  r.dmPrivate.dmColorMode = 3;
  EXPECT_EQ(FillColorAdjust(r, 1).mode, 1);
  EXPECT_EQ(BoundLevel(9), 4);
  EXPECT_EQ(BoundLevel(-6), -4);
  EXPECT_EQ(BoundLevel(-2), -2);
}

TEST(ColorAdjustModel, VividResetPreviewAndStore) {
  ColorAdjustState s = FillColorAdjust(Record(), 0);
  s.levels = {-3, 1, 2, 3};
  RecordingAdjuster plain;
  AdjustPreview(s.levels, s.vivid, &plain);
  // Brightness, contrast and saturation move by 11 per level: -3 gives -33, 1 gives 11 and 2 gives
  // 22. Saturation and tone are sent with order 1, the other two with 0.
  EXPECT_EQ(plain.calls, "S22/1 B-33/0 T16/1 C11/0 ");

  // Vivid locks the levels and replaces what the preview derives from them: saturation goes to 44,
  // tone to 11 and the other two to 0.
  SetVivid(&s, true);
  EXPECT_FALSE(s.levelsEnabled);
  RecordingAdjuster vivid;
  AdjustPreview(s.levels, s.vivid, &vivid);
  EXPECT_EQ(vivid.calls, "S44/1 B0/0 T11/1 C0/0 ");
  RecordingAdjuster noTone(false);
  AdjustPreview(s.levels, s.vivid, &noTone);
  EXPECT_EQ(noTone.calls, "S44/1 B0/0 C0/0 ") << "a missing function skips only its adjustment";

  QUINCEDEVMODE r = Record();
  // A leftover level shows that storing with vivid on overwrites the levels with zeros instead of
  // leaving them alone.
  r.dmPrivate.dmSaturation = 3;
  StoreColorAdjust(s, &r);
  EXPECT_EQ(r.dmPrivate.dmSaturation, 0);
  EXPECT_EQ(r.dmPrivate.dmBrightness, 0);
  EXPECT_EQ(r.dmPrivate.dmTone, 0);
  EXPECT_EQ(r.dmPrivate.dmContrast, 0);
  EXPECT_EQ(r.dmPrivate.dmVividColor, 1);
  EXPECT_EQ(r.dmPrivate.dmColorMode, 1);
  EXPECT_EQ(r.dmPrivate.dmPrivateFields, 0x6u);

  s.levels.tone = 0;
  ResetColorAdjust(&s);
  EXPECT_FALSE(s.vivid);
  EXPECT_TRUE(s.levelsEnabled);
  EXPECT_EQ(s.levels.brightness + s.levels.contrast + s.levels.saturation + s.levels.tone, 0);
  s.mode = 1;
  // The same record is written again, so the vivid flag from the first store has to be cleared
  // actively.
  StoreColorAdjust(s, &r);
  EXPECT_EQ(r.dmPrivate.dmColorMode, 2);
  EXPECT_EQ(r.dmPrivate.dmVividColor, 0);
}

// The height covers picture and mask, so 128 means 64 rows. At 24 bits a row of 64 pixels takes
// 192 bytes, and the mask adds 8 per row. Eight bits without a palette count means 256 entries of
// 4 bytes; a count of 16 means 64 bytes. The second row is one byte short of its colour pixels and
// fails, while the fourth lacks only the mask and is readable.
TEST(ColorAdjustModel, IconImageLayoutIsBounded) {
  // width, height (doubled), bits, palette entries used, image size, readable, stride, offset
  const struct { std::int32_t w, h; std::uint16_t bits; std::uint32_t used; std::size_t size; bool ok;
                 std::int32_t stride; std::size_t offset; } cases[] = {
      {64, 128, 24, 0, 40 + 192 * 64 + 8 * 64, true, 192, 40},
      {64, 128, 24, 0, 40 + 192 * 64 - 1, false, 0, 0},
      {32, 64, 8, 0, 40 + 1024 + 32 * 32 + 4 * 32, true, 32, 40 + 1024},
      {32, 64, 8, 16, 40 + 64 + 32 * 32, true, 32, 40 + 64},
      {0, 64, 24, 0, 4000, false, 0, 0},
      {32, 64, 0, 0, 4000, false, 0, 0},
      {5000, 64, 24, 0, 4000, false, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> image(c.size, 0);
    // Writes the low n bytes of v, lowest byte first, as the bitmap header stores its fields.
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) image[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, 40, 4);
    put(4, static_cast<std::uint32_t>(c.w), 4);
    put(8, static_cast<std::uint32_t>(c.h), 4);
    put(12, 1, 2);
    put(14, c.bits, 2);
    put(32, c.used, 4);
    IconPixels p;
    ASSERT_EQ(ReadIconPixels(image.data(), image.size(), &p), c.ok) << c.w << "x" << c.h << "x" << c.bits;
    // For a refused image the output fields carry no meaning, so only readable rows go on to the
    // layout checks.
    if (!c.ok) continue;
    EXPECT_EQ(p.height, c.h / 2);
    EXPECT_EQ(p.widthBytes, c.stride);
    EXPECT_EQ(p.bitsOffset, c.offset);
  }
  IconPixels p;
  EXPECT_FALSE(ReadIconPixels(nullptr, 100, &p));
  // The first byte announces a header of 40 bytes, but only 20 are there, so the size has to be
  // checked before the fields further on are read.
  const std::uint8_t shortImage[20] = {40};
  EXPECT_FALSE(ReadIconPixels(shortImage, sizeof shortImage, &p));
}

}  // namespace
}  // namespace driverui::core
