// What each message dialog shows and answers, from one table per dialog
// class, and the texts that are built from the record and settings.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "printer/devlib/core/msg_content.h"

namespace {

using namespace langmon::msgdlg;
using langmon::msgdlg::ctl::kErrAuto;
using langmon::msgdlg::ctl::kErrCheck;
using langmon::msgdlg::ctl::kErrCleanup;
using langmon::msgdlg::ctl::kErrCleanupLabel;
using langmon::msgdlg::ctl::kErrManual;
using langmon::msgdlg::ctl::kErrServiceLabel;
using langmon::msgdlg::ctl::kErrServiceLink;

constexpr PictureMode kShown = PictureMode::kShown, kHidden = PictureMode::kHidden, kEmpty = PictureMode::kEmpty;

// One row per error id: what ErrorContent has to fill in, then what ErrorButton has to return for
// the right and middle buttons. The rows assume default ErrorInputs apart from photoHead, which
// the test tries both ways.
struct ErrorCase {
  std::uint32_t id;
  const char* caption;
  PictureMode mode;
  // The picture ids without and with a photo head. They are equal where the head makes no
  // difference, and both are 0 in rows whose mode is not kShown.
  int picture, photo;
  const char* starts;  // the first translated piece begins so
  const char* right;
  // The number belongs to the dialog, not to the side of the button: 0x40000 answers 1 on the
  // right, while 0x180000 answers 2 on the right and 1 in the middle.
  int rightAnswer;
  // True when the click gives its answer but leaves the dialog open, as Cancel does for 0x40000.
  bool rightStays;
  const char* middle;  // "" none
  int middleAnswer;
  // Also false in rows without a middle button, where ErrorButton reports an end but no answer.
  bool middleStays;
  std::set<int> extras;
};

// Must stay above kErrorCases: both are initialised at run time in the order they are defined, and
// the first five rows copy this set.
const std::set<int> kBox = {kErrCheck};

// The 0x170000 row holds with autoOption set, which makes its middle button answer 3. The same
// button answers 4 with manualOption and 1 with neither, as a later test checks. The doubled && is
// part of the expected text, since Win32 controls normally take a single & as the mark for an
// underlined letter.
const ErrorCase kErrorCases[] = {
    {1, "Color Cartridge Missing", kShown, 1511, 1511, "Color cartridge is not detected.", "Cancel", 1, false, "Continue", 2, false, kBox},
    {2, "Black Cartridge Missing", kShown, 1512, 1512, "Black cartridge is not detected.", "Cancel", 1, false, "Continue", 2, false, kBox},
    {4, "Ink Low", kShown, 1503, 1522, "Ink level of the color cartridge may", "No", 1, false, "Yes", 2, false, kBox},
    {8, "Ink Low", kShown, 1504, 1523, "Ink level of the black cartridge may", "No", 1, false, "Yes", 2, false, kBox},
    {16, "Ink Low", kShown, 1505, 1524, "Ink level of the color && black cartridges may", "No", 1, false, "Yes", 2, false, kBox},
    {0x20000, "System Off-line", kShown, 1500, 1500, "Vantor TX6200 Series Multifunction is off-line.", "OK", 1, false, "", 0, false, {}},
    {0x30000, "System Off-line", kShown, 1500, 1500, "Vantor TX6200 Series Multifunction is not ready.", "OK", 2, false, "", 0, false, {}},
    {0x40000, "Paper Jam", kShown, 1502, 1502, "Please remove the jammed paper", "Cancel", 1, true, "Resume", 2, true, {}},
    {0x50000, "Out of Paper", kShown, 1501, 1501, "Please insert blank paper", "Cancel", 1, false, "Resume", 2, true, {}},
    {0x60000, "Fatal Error", kHidden, 0, 0, "Printer Error", "OK", 1, false, "", 0, false, {kErrServiceLabel, kErrServiceLink}},
    {0x70000, "Print-Carriage Access Door Open", kShown, 1515, 1515, "Please close the print-carriage", "OK", 0, false, "", 0, false, {}},
    {0x80000, "System Busy", kHidden, 0, 0, "Vantor TX6200 Series Multifunction is busy,", "OK", 1, false, "", 0, false, {}},
    {0x90000, "Incorrect Paper Size", kShown, 1514, 1514, "The paper size is incorrect.", "Cancel", 1, false, "Resume", 2, false, {}},
    {0xa0000, "Color Cartridge Missing", kShown, 1521, 1521, "There is only photo cartridge installed.", "OK", 1, false, "", 0, false, {}},
    {0xb0000, "No Cartridge Installed", kShown, 1513, 1513, "No cartridge installed.", "Cancel", 1, false, "Install Cartridge", 2, false, {}},
    {0xc0000, "Cartridge Check Wizard", kEmpty, 0, 0, "There are some problems about your cartridges.", "Cancel", 1, false, "Next", 2, false, {}},
    {0xd0000, "Cartridge Check Wizard", kShown, 1516, 1516, "1. Open the print-carriage access door.", "Cancel", 1, false, "Next", 2, false, {}},
    {0xe0000, "Cartridge Check Wizard", kShown, 1517, 1517, "1. Open the print-carriage access door.", "Cancel", 1, false, "Next", 2, false, {}},
    {0xf0000, "Cartridge Check Wizard", kShown, 1519, 1519, "The color cartridge (left side)", "OK", 2, false, "", 0, false, {}},
    {0x100000, "Cartridge Check Wizard", kShown, 1520, 1520, "The black cartridge (right side)", "OK", 2, false, "", 0, false, {}},
    {0x110000, "Cartridge Check Wizard", kShown, 1518, 1518, "Both the black and color cartridges", "OK", 2, false, "", 0, false, {}},
    {0x120000, "Ink Out", kShown, 1508, 1525, "Ink level of the color cartridge is insufficient", "No", 1, false, "Yes", 2, false, {}},
    {0x130000, "Ink Out", kShown, 1509, 1526, "Ink level of the black cartridge is insufficient", "No", 1, false, "Yes", 2, false, {}},
    {0x140000, "Ink Out", kShown, 1510, 1527, "Ink level of the color && black cartridges are", "No", 1, false, "Yes", 2, false, {}},
    {0x150000, "Install Cartridge", kShown, 1506, 1506, "Please open the print-carriage access door and install", "OK", 1, false, "", 0, false, {}},
    {0x160000, "Replace Cartridge", kShown, 1507, 1507, "Please open the print-carriage access door and replace", "OK", 1, false, "", 0, false, {}},
    {0x170000, "Alignment Error", kHidden, 0, 0, "Alignment Error. Please try alignment again.", "Cancel", 1, false, "Next", 3, false, {kErrAuto, kErrManual}},
    {0x180000, "Cancel Check Print Quality", kEmpty, 0, 0, "The process of checking print quality", "No", 2, false, "Yes", 1, false, {}},
    {0x190000, "Not Enough Disk Space", kHidden, 0, 0, "There is not enough disk space", "Cancel", 1, false, "Resume", 2, false, {kErrCleanup, kErrCleanupLabel}},
    {0x280000, "Photo Index Hint", kShown, 1533, 1533, "Photo index page has not yet completed", "OK", 1, false, "", 0, false, {}},
    {0x290000, "Memory Card Removed Unexpectedly", kShown, 1534, 1534, "If the memory card is removed", "OK", 1, false, "", 0, false, {}},
    {0x2a0000, "Unsupported Image in the Memory Card", kHidden, 0, 0, "Unsupported image stored", "OK", 1, false, "", 0, false, {}},
    {0x2b0000, "Image Missing in the Memory Card", kHidden, 0, 0, "Specified images cannot be found", "OK", 1, false, "", 0, false, {}},
    {0x2c0000, "Unsupported/Incompatible Memory Card Format", kHidden, 0, 0, "Photo indexing function only supports", "OK", 1, false, "", 0, false, {}},
    {0x2d0000, "Please Remove Second Memory Card", kShown, 1535, 1535, "Remove the second memory card", "OK", 1, false, "", 0, false, {}},
    {0x2e0000, "PictBridge Connection Fail", kShown, 1536, 1536, "Your printing operation has been canceled", "OK", 1, false, "", 0, false, {}},
    {0x2f0000, "Unsupported PictBridge Device", kShown, 1537, 1537, "The PictBridge interface is inserted", "OK", 1, false, "", 0, false, {}},
    {0x300000, "PictBridge Image Error", kHidden, 0, 0, "The PictBridge direct printing function", "OK", 1, false, "", 0, false, {}},
    {0x310000, "Unsupported Photo Cartridge Installed", kShown, 1512, 1512, "Unsupported photo cartridge is detected.", "OK", 1, false, "", 0, false, {}},
};

// Returns a pointer into c.places, or null when the dialog does not place that control. The next
// ErrorContent or MaintainContent call on the same Content refills the list, so look the control
// up again after each call instead of keeping the pointer.
const Place* Find(const Content& c, int id) {
  for (const Place& p : c.places)
    if (p.id == id) return &p;
  return nullptr;
}

TEST(ErrorDialogContent, EveryIdAsWritten) {
  // Guards against rows lost or added by accident: 5 small ids, 24 from 0x20000 to 0x190000 and 10
  // from 0x280000 to 0x310000. Change the number together with the table.
  ASSERT_EQ(std::size(kErrorCases), 39u);
  for (const ErrorCase& e : kErrorCases) {
    // All rows fail on the same source lines, so the trace adds the id in hex to tell them apart.
    SCOPED_TRACE(testing::Message() << std::hex << e.id);
    // The photo head may change the picture and nothing else, so both passes compare against the
    // same caption, text, extras and buttons.
    for (bool photo : {false, true}) {
      ErrorInputs in;
      in.photoHead = photo;
      Content c;
      ASSERT_TRUE(ErrorContent(e.id, in, &c));
      EXPECT_EQ(c.caption, e.caption);
      EXPECT_EQ(c.picture, e.mode);
      // For id 4 this expects 1503 without the photo head and 1522 with it; for 0x60000, whose
      // picture is hidden, 0 both times.
      EXPECT_EQ(c.pictureId, e.mode == kShown ? (photo ? e.photo : e.picture) : 0);
      // Stops here on an empty text, because text[0] and text.back() below would be undefined.
      ASSERT_FALSE(c.text.empty());
      EXPECT_TRUE(c.text[0].translate);
      // rfind with position 0 can match only at the very start, so a result of 0 means that the
      // piece begins with the expected words.
      EXPECT_EQ(c.text[0].text.rfind(e.starts, 0), 0u) << c.text[0].text;
      EXPECT_EQ(c.text.back().text.back(), '\n') << "every message ends with a line feed";
      for (const TextPiece& p : c.text)
        EXPECT_FALSE(p.translate && p.text.find('\n') != std::string::npos) << "line breaks are never translated";
      // Collected in a set so that the order in which the dialog lists its extra controls does not
      // matter here.
      std::set<int> extras;
      for (const ExtraControl& x : c.extras) extras.insert(x.id);
      EXPECT_EQ(extras, e.extras);
      EXPECT_EQ(c.right, e.right);
      EXPECT_EQ(c.middle, e.middle);
      // No error dialog gives its left button a caption, although 0x180000 still has a place for
      // that control, as the Geometry test shows.
      EXPECT_EQ(c.left, "");
    }
    ButtonState s;
    // Needed for the 0x170000 row, whose middle answer depends on the chosen option; the default
    // state would give 1 instead of 3.
    s.autoOption = true;
    const Outcome right = ErrorButton(e.id, Button::kRight, s);
    EXPECT_TRUE(right.answers);
    EXPECT_EQ(right.answer, e.rightAnswer);
    EXPECT_EQ(right.ends, !e.rightStays);
    const Outcome middle = ErrorButton(e.id, Button::kMiddle, s);
    // An empty caption in the table means no middle button, and then there is no answer to
    // compare.
    EXPECT_EQ(middle.answers, *e.middle != 0);
    if (*e.middle != 0) {
      EXPECT_EQ(middle.answer, e.middleAnswer);
    }
    EXPECT_EQ(middle.ends, !e.middleStays) << "a missing middle button ends without an answer";
    const Outcome left = ErrorButton(e.id, Button::kLeft, s);
    EXPECT_FALSE(left.answers || left.ends);
  }
  Content c;
  // The table jumps from 0x190000 to 0x280000, and these two ids are the ends of that gap. Ids
  // inside it belong to other dialogs: 0x1c0000 is accepted by MaintainContent and 0x1b0000 by
  // ProgressFor.
  EXPECT_FALSE(ErrorContent(0x1a0000, {}, &c));
  EXPECT_FALSE(ErrorContent(0x270000, {}, &c));
}

TEST(ErrorDialogContent, Geometry) {
  struct Case {
    std::uint32_t id;
    // Used for the lookup. The id inside the expected Place repeats it and is not compared.
    int control;
    Place expected;
  };
  using namespace langmon::msgdlg::ctl;
  // Wider middle buttons grow to the left: 290 + 100, 265 + 125 and 215 + 175 all end at 390,
  // which leaves 6 before the right button at 396. The small 0x180000 dialog keeps the same gap,
  // with 97 + 100 = 197 and the right button at 203.
  const Case cases[] = {
      {1, kErrText, {kErrText, 18, 172, 468, 145}},      {1, kErrMiddle, {kErrMiddle, 290, 327, 100, 23}},
      {0x40000, kErrMiddle, {kErrMiddle, 265, 327, 125, 23}}, {0xb0000, kErrMiddle, {kErrMiddle, 215, 327, 175, 23}},
      {0x60000, kErrText, {kErrText, 18, 10, 468, 295}},  {0x300000, kErrText, {kErrText, 18, 10, 468, 295}},
      {0x190000, kErrText, {kErrText, 18, 10, 468, 295}}, {0x190000, kErrCheck, {kErrCheck, 18, 298, 468, 20}},
      {0x180000, kErrText, {kErrText, 18, 20, 364, 75}},  {0x180000, kErrPicture, {kErrPicture, 8, 8, 1, 1}},
      {0x180000, kErrLeft, {kErrLeft, 1, 98, 100, 23}},   {0x180000, kErrMiddle, {kErrMiddle, 97, 98, 100, 23}},
      {0x180000, kErrRight, {kErrRight, 203, 98, 100, 23}}, {0x2d0000, kErrRight, {kErrRight, 396, 327, 100, 23}},
  };
  for (const Case& k : cases) {
    Content c;
    ASSERT_TRUE(ErrorContent(k.id, {}, &c));
    const Place* p = Find(c, k.control);
    ASSERT_NE(p, nullptr);
    // std::tie compares the four numbers as one tuple, so a mismatch in one of them fails the case
    // and prints them all.
    EXPECT_EQ(std::tie(p->x, p->y, p->width, p->height),
              std::tie(k.expected.x, k.expected.y, k.expected.width, k.expected.height))
        << std::hex << k.id << " control " << std::dec << k.control;
  }
  Content c;
  ASSERT_TRUE(ErrorContent(0x180000, {}, &c));
  // The size goes with the text control, which keeps a margin of 18 on both sides: 18 + 364 + 18 =
  // 400 here, and 18 + 468 + 18 = 504 for the ordinary dialogs.
  EXPECT_EQ(c.width, 400);
  EXPECT_EQ(c.height, 150);
  ASSERT_TRUE(ErrorContent(0x20000, {}, &c));
  EXPECT_EQ(c.width, 504);
  EXPECT_EQ(c.height, 379);
  // The Russian layout of the one-copy box: only with the box shown.
  ErrorInputs in;
  in.resumeWithoutCopy = true;
  in.language = 0x0419;
  ASSERT_TRUE(ErrorContent(0x190000, in, &c));
  // The box starts 20 higher and is 20 taller than the usual 298 and 20, so its lower edge stays
  // at 318 while the caption gets room for a second line.
  EXPECT_EQ(Find(c, kErrCheck)->y, 278);
  EXPECT_EQ(Find(c, kErrCheck)->height, 40);
  // 0x0819 shares the primary language 0x19 with 0x0419 and differs only in the sublanguage. A
  // comparison by PRIMARYLANGID would wrongly move the box here.
  in.language = 0x0819;
  ASSERT_TRUE(ErrorContent(0x190000, in, &c));
  EXPECT_EQ(Find(c, kErrCheck)->y, 298) << "the whole 16-bit value decides";
}

// errorKind selects the printed code and the wording: 1 gives 0x0010, 2 gives 0x0020, 4 gives
// 0x1000 and 8 gives 0x2000. Kind 2 also changes the caption. The test reuses one Content, so
// ErrorContent has to replace the earlier text and not append to it.
TEST(ErrorDialogContent, FatalErrorTextByKind) {
  ErrorInputs in;
  in.errorKind = 1;
  in.errorCode = 0x2C;
  Content c;
  ASSERT_TRUE(ErrorContent(0x60000, in, &c));
  EXPECT_EQ(c.caption, "Fatal Error");
  // JoinEnglish puts the pieces together untranslated, which lets the test compare whole sentences
  // however they are split.
  const std::string kind1 = JoinEnglish(c.text);
  EXPECT_EQ(kind1.rfind("Printer Error (Error Code: 0x0010 - 0x2C)\n\nPlease disconnect the power cable", 0), 0u)
      << kind1;
  EXPECT_EQ(kind1.find("USB cable"), std::string::npos);
  // The indexes count pieces from the start of the text, so a piece added or merged ahead of them
  // shifts these checks. The suffix with the error code is put together at run time and is marked
  // as not translated, unlike the fixed code 0x0010 before it.
  EXPECT_TRUE((c.text[2] == TextPiece{"Error Code", true}) && (c.text[4] == TextPiece{"0x0010", true}) &&
              (c.text[5] == TextPiece{" - 0x2C", false}));
  // errorCode is still 0x2C here, yet the expected text shows 0x0020 without a suffix. The detail
  // code appears for kind 1 and is left out for 2, 4 and 8.
  in.errorKind = 2;
  ASSERT_TRUE(ErrorContent(0x60000, in, &c));
  EXPECT_EQ(c.caption, "Data Error");
  EXPECT_EQ(JoinEnglish(c.text),
            "Data Error (Error Code: 0x0020)\n\nPlease disconnect the power cable from the TX6200 Series "
            "Multifunction. Re-connect the power cable to the TX6200 Series Multifunction and try to print "
            "again.\n\nYou can also try to replace the USB cable (suggest to use the bundled USB cable).\n\nIf same "
            "error still occurs, please contact the technical support at your local retailer or Vantor Customer "
            "Service.\n");
  for (std::uint32_t kind : {4u, 8u}) {
    in.errorKind = kind;
    ASSERT_TRUE(ErrorContent(0x60000, in, &c));
    EXPECT_EQ(JoinEnglish(c.text).rfind(kind == 4 ? "Printer Error (Error Code: 0x1000)\n" : "Printer Error (Error Code: 0x2000)\n", 0), 0u);
  }
  in.errorKind = 1;
  in.errorCode = 0x05;
  ASSERT_TRUE(ErrorContent(0x60000, in, &c));
  EXPECT_NE(JoinEnglish(c.text).find("0x0010 - 0x5)"), std::string::npos) << "no leading zeros";
}

TEST(ErrorDialogContent, WordingsAndOptionsFromSettings) {
  ErrorInputs in;
  Content c;
  // With haveJobType false the dialog falls back to the print quality wording, the same one that
  // job type 0x1a0000 selects below. Job type 0x200000 switches both the caption and the text to
  // alignment.
  ASSERT_TRUE(ErrorContent(0x180000, in, &c)) << "MaintainJobType unreadable";
  EXPECT_EQ(c.caption, "Cancel Check Print Quality");
  in.haveJobType = true;
  in.jobType = 0x1a0000;
  ASSERT_TRUE(ErrorContent(0x180000, in, &c));
  EXPECT_EQ(c.caption, "Cancel Check Print Quality");
  in.jobType = 0x200000;
  ASSERT_TRUE(ErrorContent(0x180000, in, &c));
  EXPECT_EQ(c.caption, "Cancel Align Print Head");
  EXPECT_EQ(JoinEnglish(c.text),
            "The process of align print head is not complete. Do you really want to cancel?\n");

  in = ErrorInputs{};
  ASSERT_TRUE(ErrorContent(0x190000, in, &c));
  EXPECT_EQ(JoinEnglish(c.text),
            "There is not enough disk space to prepare your printing job.\n\nPlease release some disk space and "
            "click [Resume] to continue.\n");
  // This one flag adds the collate paragraph to the text and the check box to the extras. Without
  // it the table row lists just the cleanup button and its label.
  in.resumeWithoutCopy = true;
  ASSERT_TRUE(ErrorContent(0x190000, in, &c));
  EXPECT_NE(JoinEnglish(c.text).find("\n\nCollate option needs more disk space"), std::string::npos);
  // The box has to be the last extra, since its caption is read from back() on the next line.
  ASSERT_EQ(c.extras.back().id, kErrCheck);
  EXPECT_EQ(JoinEnglish(c.extras.back().text), "Print just one copy to continue this job");

  // The answer goes from 2 to 13 only when both flags are set: checked alone gives 2, and checked
  // with resumeWithoutCopy gives 13.
  ButtonState s;
  EXPECT_EQ(ErrorButton(0x190000, Button::kMiddle, s).answer, 2);
  s.checked = true;
  EXPECT_EQ(ErrorButton(0x190000, Button::kMiddle, s).answer, 2) << "the box counts only when shown";
  s.resumeWithoutCopy = true;
  EXPECT_EQ(ErrorButton(0x190000, Button::kMiddle, s).answer, 13);
  // The middle button of 0x170000 reports the chosen option: 4 for manual, 1 when neither is
  // chosen, and 3 for automatic, which the table test covers.
  ButtonState manual;
  manual.manualOption = true;
  EXPECT_EQ(ErrorButton(0x170000, Button::kMiddle, manual).answer, 4);
  EXPECT_EQ(ErrorButton(0x170000, Button::kMiddle, ButtonState{}).answer, 1);
}

// With the flag set, the first sentence stands alone; without it, the text also says that the job
// will be canceled. Both variants begin with the words in the table row, so the table test cannot
// tell them apart.
TEST(ErrorDialogContent, UnsupportedPhotoCartridgeByTheNoPanelCancelFlag) {
  for (bool noPanelCancel : {true, false}) {
    ErrorInputs in;
    in.noPanelCancel = noPanelCancel;
    Content c;
    ASSERT_TRUE(ErrorContent(0x310000, in, &c));
    const std::string first = noPanelCancel
                                  ? "Unsupported photo cartridge is detected."
                                  : "Unsupported photo cartridge is detected. The current printing job will be canceled.";
    EXPECT_EQ(JoinEnglish(c.text),
              first +
                  "\n\nVantor TX5100 Series Multifunction does not support photo cartridge. Please remove the photo "
                  "cartridge and install the black cartridge instead.\n");
  }
  // The dialog has just an OK button on the right, so Enter goes there even without the focus,
  // where a dialog with a middle button would take that one.
  for (unsigned key : {kVkReturn, kVkEscape}) EXPECT_EQ(ErrorKey(0x310000, key, true, false), KeyAction::kRight);
}

TEST(ErrorDialogKeys, EscapeEnterTabAndTheRest) {
  struct Case {
    std::uint32_t id;
    unsigned key;
    bool down;
    bool rightFocus;
    KeyAction expected;
  };
  // Enter presses the middle button unless the right one has the focus, and Escape presses the
  // right one. 0x180000 turns this round: Escape picks the middle button and Enter the right one.
  // 0x20000 has no middle button, so its Enter goes right. Tab passes through on press and
  // release, while the release of Escape is swallowed.
  const Case cases[] = {
      {0x40000, kVkEscape, true, false, KeyAction::kRight},  {0x180000, kVkEscape, true, false, KeyAction::kMiddle},
      {0x180000, kVkReturn, true, false, KeyAction::kRight}, {0x180000, kVkReturn, true, true, KeyAction::kMiddle},
      {0x40000, kVkReturn, true, false, KeyAction::kMiddle}, {0x40000, kVkReturn, true, true, KeyAction::kRight},
      {0x20000, kVkReturn, true, false, KeyAction::kRight},  {0x190000, kVkReturn, true, false, KeyAction::kMiddle},
      {0x40000, kVkTab, true, false, KeyAction::kPass},      {0x40000, kVkTab, false, false, KeyAction::kPass},
      {0x40000, kVkEscape, false, false, KeyAction::kSwallow}, {0x40000, ' ', true, false, KeyAction::kSwallow},
  };
  for (const Case& k : cases)
    EXPECT_EQ(ErrorKey(k.id, k.key, k.down, k.rightFocus), k.expected) << std::hex << k.id << " key " << k.key;
}

TEST(MaintainDialog, ContentButtonsAndKeys) {
  Content c;
  ASSERT_TRUE(MaintainContent(0x1f0000, &c));
  EXPECT_EQ(c.picture, kEmpty);
  EXPECT_EQ(Find(c, ctl::kMntText)->y, 23);
  EXPECT_EQ(Find(c, ctl::kMntAlign)->y, 298);
  // Differs from the error dialogs, whose last piece has to end with a line feed.
  EXPECT_EQ(c.text.back().text, "Do you want to align the print cartridges?") << "no line feed after it";
  ASSERT_TRUE(MaintainContent(0x210000, &c));
  EXPECT_EQ(c.left, "Manual Alignment");
  EXPECT_EQ(Find(c, ctl::kMntLeft)->width, 175);
  EXPECT_EQ(c.pictureId, 1531);
  ASSERT_TRUE(MaintainContent(0x1c0000, &c));
  EXPECT_EQ(c.extras.size(), 3u);
  EXPECT_EQ(std::tie(c.right, c.middle), std::tie("Finish", "Next"));
  // 0x1b0000 is a progress dialog, so MaintainContent must refuse it.
  EXPECT_FALSE(MaintainContent(0x1b0000, &c));

  struct Case {
    std::uint32_t id;
    Button button;
    bool clean, align, checked;
    // confirm stands for confirmFirst: the click asks for a confirmation before its answer counts.
    // In this table that is the right button of 0x210000 and 0x1a0000.
    bool confirm, answers;
    int answer;
    bool ends;
  };
  // Next in 0x1c0000 answers by check box: clean 5, align 6, both 7, and with neither it gives no
  // answer and stays open. In 0x1f0000 the checked box changes the answer from 2 to 8 in the
  // middle and from 1 to 9 on the right. Manual Alignment in 0x210000 answers 4 without closing
  // the dialog.
  const Case cases[] = {
      {0x1c0000, Button::kMiddle, true, true, false, false, true, 7, true},
      {0x1c0000, Button::kMiddle, true, false, false, false, true, 5, true},
      {0x1c0000, Button::kMiddle, false, true, false, false, true, 6, true},
      {0x1c0000, Button::kMiddle, false, false, false, false, false, 0, false},
      {0x1c0000, Button::kRight, false, false, false, false, true, 1, true},
      {0x1f0000, Button::kMiddle, false, false, true, false, true, 8, true},
      {0x1f0000, Button::kMiddle, false, false, false, false, true, 2, true},
      {0x1f0000, Button::kRight, false, false, true, false, true, 9, true},
      {0x1f0000, Button::kRight, false, false, false, false, true, 1, true},
      {0x210000, Button::kLeft, false, false, false, false, true, 4, false},
      {0x210000, Button::kMiddle, false, false, false, false, true, 3, true},
      {0x210000, Button::kRight, false, false, false, true, true, 1, true},
      {0x1a0000, Button::kRight, false, false, false, true, true, 1, true},
      {0x1a0000, Button::kMiddle, false, false, false, false, true, 2, true},
      {0x260000, Button::kRight, false, false, false, false, true, 1, true},
  };
  for (const Case& k : cases) {
    ButtonState s;
    s.clean = k.clean;
    s.align = k.align;
    s.checked = k.checked;
    const Outcome o = MaintainButton(k.id, k.button, s);
    EXPECT_EQ(std::tie(o.confirmFirst, o.answers, o.ends), std::tie(k.confirm, k.answers, k.ends))
        << std::hex << k.id << " button " << static_cast<int>(k.button);
    // The answer means nothing when none is given; the 0 in that row is a filler.
    if (k.answers) {
      EXPECT_EQ(o.answer, k.answer);
    }
  }
  EXPECT_STREQ(MaintainButton(0x1c0000, Button::kMiddle, {}).debugLine, "MSG_TESTPAGE_END: no option selected\n");
  // Enter can thus reach MaintainButton with no option selected, so that function has to cope with
  // the case itself, as the check above shows.
  EXPECT_EQ(MaintainKey(kVkReturn, true, false), KeyAction::kMiddle) << "also when Next is disabled";
  EXPECT_EQ(MaintainKey(kVkReturn, true, true), KeyAction::kRight);
  EXPECT_EQ(MaintainKey(' ', true, false), KeyAction::kSwallow) << "check boxes change by mouse only";
}

TEST(ProgressDialog, IntervalsAndTicks) {
  ProgressContent p;
  struct Case {
    std::uint32_t id;
    std::uint8_t left, right;
    unsigned interval;
  };
  // The interval depends on the dialog and on both cartridge values. With left 1, right 0 gives
  // 140 but right 6 gives 130, although NoCartridgeAvailable below treats 0 and 6 alike when left
  // is 0.
  const Case cases[] = {{0x1b0000, 0, 1, 100},  {0x1b0000, 1, 0, 140},  {0x1b0000, 1, 6, 130},
                        {0x1d0000, 1, 1, 250},  {0x230000, 0, 1, 290},  {0x230000, 3, 0, 390},
                        {0x230000, 3, 2, 560},  {0x240000, 0, 1, 170}};
  for (const Case& k : cases) {
    ASSERT_TRUE(ProgressFor(k.id, k.left, k.right, &p));
    EXPECT_EQ(p.interval, k.interval) << std::hex << k.id;
  }
  ASSERT_TRUE(ProgressFor(0x1d0000, 1, 1, &p));
  EXPECT_EQ(JoinEnglish(p.text),
            "Cleaning print head takes a few minutes to complete.\n\nPlease wait while cleaning...\n");
  EXPECT_FALSE(ProgressFor(0x1c0000, 1, 1, &p));
  // With left 0, the right values 0, 2 and 6 count as no cartridge and 3 counts as one. A left
  // value of 1 is enough even when right is 0.
  EXPECT_TRUE(NoCartridgeAvailable(0, 0));
  EXPECT_TRUE(NoCartridgeAvailable(0, 2));
  EXPECT_TRUE(NoCartridgeAvailable(0, 6));
  EXPECT_FALSE(NoCartridgeAvailable(0, 3));
  EXPECT_FALSE(NoCartridgeAvailable(1, 0));

  // The third argument is the row count and the last the current message id. In 0x1b0000 the bar
  // stands still at 0 rows and moves at 3, whereas 0x1d0000 moves without rows. The id 0x10000
  // does not stop the bar in these calls.
  EXPECT_FALSE(ProgressAdvances(0x1b0000, 0x10, 0, 0x10000)) << "waits for rows";
  EXPECT_TRUE(ProgressAdvances(0x1b0000, 0x10, 3, 0x10000));
  EXPECT_TRUE(ProgressAdvances(0x1b0000, 0, 0, 0x10000)) << "no job yet: time only";
  EXPECT_TRUE(ProgressAdvances(0x1d0000, 0x10, 0, 0x10000));
  // 0x50000 is the out-of-paper id from the error table. The 9 rows would otherwise let the bar of
  // 0x1b0000 move, so the alert has to win over them.
  for (std::uint32_t id : {0x1b0000u, 0x1d0000u, 0x230000u, 0x240000u})
    EXPECT_FALSE(ProgressAdvances(id, 0x90, 9, 0x50000)) << "an alert pending stops every bar";
  EXPECT_TRUE(ProgressAdvances(0x240000, 0x80, 0, 0x240000)) << "the dialog's own id is no alert";
}

TEST(AlignmentDialog, EnablingAndTypedValues) {
  bool on[4];
  // The first entry follows the second argument and the second entry the first. The last two
  // entries need both cartridges, so they stay off when either value is 0.
  AlignmentEnabled(0, 1, on);
  EXPECT_TRUE(on[0] && !on[1] && !on[2] && !on[3]);
  AlignmentEnabled(1, 0, on);
  EXPECT_TRUE(!on[0] && on[1] && !on[2] && !on[3]);
  AlignmentEnabled(1, 1, on);
  EXPECT_TRUE(on[0] && on[1] && on[2] && on[3]);
  struct Case {
    const char* text;
    int max, value;
    bool rewrite;
  };
  // Values are held between 1 and max, and rewrite tells the caller that the typed text no longer
  // matches: "40" with max 32 becomes 32 and is rewritten, while "32" stays. Empty text and text
  // without a number become 1. The last case does not fit into 32 bits and must still end at max.
  const Case cases[] = {{"40", 32, 32, true}, {"", 16, 1, true},    {"0", 16, 1, true},  {"-3", 16, 1, true},
                        {"12", 16, 12, false}, {"32", 32, 32, false}, {"17", 16, 16, true}, {"x", 16, 1, true},
                        {"99999999999", 16, 16, true}};
  for (const Case& k : cases) {
    bool rewrite = false;
    EXPECT_EQ(ClampAlignmentText(k.text, k.max, &rewrite), k.value) << k.text;
    EXPECT_EQ(rewrite, k.rewrite) << k.text;
  }
  EXPECT_EQ(AlignmentKey('7', true, false), KeyAction::kPass);
  // 0x65 is the virtual-key code of 5 on the numeric keypad. Digits have to pass from there too,
  // and on release as well as on press.
  EXPECT_EQ(AlignmentKey(0x65, false, false), KeyAction::kPass);
  EXPECT_EQ(AlignmentKey('A', true, false), KeyAction::kSwallow);
  EXPECT_EQ(AlignmentKey(kVkReturn, true, true), KeyAction::kRight);
  EXPECT_EQ(AlignmentKey(kVkReturn, true, false), KeyAction::kMiddle);
}

}  // namespace
