// The error dialog's windows: every id renders its content (title, text,
// visible controls, places, buttons), and the answers, keys, check box,
// options and disk cleanup of the ids that have them. Screenshots of each.
#include <windows.h>

#include <set>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/dialogs/dialog_layout.h"
#include "printer/devlib/msgdlg/tests/msgdlg_fixture.h"

namespace msgdlgtest {
namespace {

using namespace langmon::msgdlg;
using namespace langmon::msgdlg::ctl;

// Drives the error dialog as its caller and its user would: Show opens an id, clicks and keys act
// on the window, WaitAnswer or Peek reads the answer, and Delete frees the slot for the next Show.
// ExpectRendered compares the live window with what ErrorContent gives for the same inputs, so a
// test must describe one state twice, in the fakes or the device record and in ErrorInputs. Fakes
// keep their values within a test, so they are reset between cases that must not affect each
// other.
const std::uint32_t kErrorIds[] = {1,        2,        4,        8,        16,       0x20000,  0x30000,  0x40000,
                                   0x50000,  0x60000,  0x70000,  0x80000,  0x90000,  0xa0000,  0xb0000,  0xc0000,
                                   0xd0000,  0xe0000,  0xf0000,  0x100000, 0x110000, 0x120000, 0x130000, 0x140000,
                                   0x150000, 0x160000, 0x170000, 0x180000, 0x190000, 0x280000, 0x290000, 0x2a0000,
                                   0x2b0000, 0x2c0000, 0x2d0000, 0x2e0000, 0x2f0000, 0x300000};
// Visibility is checked for these controls alone; one left out of the list could appear unwanted
// without failing a test.
const int kErrorControls[] = {kErrPicture, kErrText,  kErrSeparator, kErrServiceLabel, kErrServiceLink,
                              kErrCleanup, kErrCleanupLabel, kErrCheck, kErrAuto, kErrManual,
                              kErrLeft,    kErrMiddle, kErrRight};

std::string Hex(std::uint32_t id) {
  // The longest text, 0x with eight digits and the terminator, takes 11 characters.
  char text[16];
  wsprintfA(text, "0x%x", id);
  return text;
}

// The window shows `content`: title, text, the controls that should be
// visible and no others, their places at 96 dpi, and the button texts.
void ExpectRendered(HWND d, const Content& content, const std::wstring& english) {
  EXPECT_EQ(Text(d), TitleOf(content.caption));
  EXPECT_EQ(ItemText(d, kErrText), english);
  // The left button is not added below, so it has to be hidden unless the content lists it as an
  // extra.
  std::set<int> visible = {kErrText, kErrSeparator};
  // Any mode but kHidden needs a visible picture control, while ErrorShot asks for drawn pixels
  // only with kShown.
  if (content.picture != PictureMode::kHidden) visible.insert(kErrPicture);
  for (const ExtraControl& x : content.extras) visible.insert(x.id);
  if (!content.middle.empty()) visible.insert(kErrMiddle);
  if (!content.right.empty()) visible.insert(kErrRight);
  for (int id : kErrorControls) EXPECT_EQ(Visible(d, id), visible.count(id) == 1) << "control " << id;
  for (const Place& p : content.places) {
    // Places may list controls that this content leaves hidden; their position does not matter.
    if (visible.count(p.id) == 0) continue;
    const RECT r = PlaceOf(d, p.id);
    // PlaceOf returns a size in right and bottom, not edges, which is why they are compared with
    // width and height.
    EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom), std::tie(p.x, p.y, p.width, p.height)) << "control " << p.id;
  }
  const SIZE size = SizeOf(d);
  EXPECT_EQ(size.cx, content.width);
  // The expected height depends on the system: on XP the window has 9 rows more than the content
  // states.
  EXPECT_EQ(size.cy, lmdlg::WindowHeight(content.height, lmdlg::GetOsVersionCode()));
  if (!content.right.empty()) {
    EXPECT_EQ(ItemText(d, kErrRight), Wide(content.right));
  }
  if (!content.middle.empty()) {
    EXPECT_EQ(ItemText(d, kErrMiddle), Wide(content.middle));
  }
  // The focus decides what Enter does: in the cancel confirmation it answers 2 from here but 1
  // from the right button.
  EXPECT_EQ(FocusOf(d), GetDlgItem(d, kErrText)) << "no button has the focus";
}

struct Variant {
  std::uint32_t id;
  const char* name;
  void (*setUp)(DVDATAREC* record);
};

class ErrorWindow : public DialogTest {
 protected:
  // Shows `id`, checks it renders its content, takes its screenshot.
  HWND ShowChecked(std::uint32_t id, const ErrorInputs& in, const std::string& name, DVDATAREC* record = nullptr) {
    // Show returns 1 when it accepts the id and 0 while the slot is still held by an earlier
    // dialog.
    EXPECT_EQ(Show(id, record), 1);
    HWND d = WaitDialog();
    if (d == nullptr) {
      // The ASSERT macros need a function returning void, so the failure is added by hand and null
      // is returned.
      ADD_FAILURE() << "no window for " << name;
      return nullptr;
    }
    Content content;
    EXPECT_TRUE(ErrorContent(id, in, &content));
    ExpectRendered(d, content, Wide(JoinEnglish(content.text)));
    Screenshot(d, name, ErrorShot(content));
    return d;
  }
};

TEST_F(ErrorWindow, EveryIdRendersItsContent) {
  for (std::uint32_t id : kErrorIds) {
    SCOPED_TRACE(Hex(id));
    ShowChecked(id, {}, Hex(id));
    EXPECT_EQ(Delete(id), 1);
    // The old window must be gone before the next Show, or WaitDialog could pick it up for the
    // next id.
    EXPECT_TRUE(WaitNoDialog());
  }
}

TEST_F(ErrorWindow, VariantsRenderTheirContent) {
  DVDATAREC record = {};
  // Photo pictures.
  Fake().statusBytes[L"RHeadIDType"] = 6;
  for (std::uint32_t id : {4u, 8u, 16u, 0x120000u, 0x130000u, 0x140000u}) {
    ErrorInputs in;
    // This is the expected side of the head type 6 that the fake returns.
    in.photoHead = true;
    ShowChecked(id, in, Hex(id) + "_photo");
    Delete(id);
  }
  // The printer error's kinds.
  for (std::uint32_t kind : {1u, 2u, 4u, 8u}) {
    record.dwErrorKind = kind;
    record.bErrorCode = 0x2C;
    ErrorInputs in;
    in.errorKind = kind;
    in.errorCode = 0x2C;
    HWND d = ShowChecked(0x60000, in, "0x60000_kind" + std::to_string(kind), &record);
    EXPECT_EQ(ItemText(d, kErrServiceLink), L"https://support.example.com/tx6200/");
    if (kind == 1) {
      // The first 44 characters are the 41 of the heading, two line breaks and the first letter of
      // the next paragraph. The 0x2C is the bErrorCode set above.
      EXPECT_EQ(ItemText(d, kErrText).substr(0, 44), L"Printer Error (Error Code: 0x0010 - 0x2C)\n\nP");
      EXPECT_EQ(Text(d), L"Fatal Error - Vantor TX6200 Series");
    }
    if (kind == 2) {
      EXPECT_EQ(Text(d), L"Data Error - Vantor TX6200 Series");
    }
    Delete(0x60000);
  }
  // The disk-space forms: without collate, with it, with it in Russian.
  for (int form = 0; form < 3; ++form) {
    // Form 0 leaves the flag clear; forms 1 and 2 set it, and form 2 also makes the fake report
    // Russian.
    record.dwResumeNoCopy = form > 0;
    Fake().haveLangId = form == 2;
    Fake().langId = 0x0419;
    ErrorInputs in;
    in.resumeWithoutCopy = form > 0;
    // While the fake has no language, the content is expected in the user's own UI language, so
    // the test does not depend on the machine's.
    in.language = form == 2 ? 0x0419 : GetUserDefaultUILanguage();
    static const char* const kNames[] = {"0x190000_nocollate", "0x190000_collate", "0x190000_collate_ru"};
    ShowChecked(0x190000, in, kNames[form], &record);
    Delete(0x190000);
  }
  // Without this the confirmations below would run with the Russian setting of the last form.
  Fake().haveLangId = false;
  // The cancel confirmation's two wordings.
  Fake().haveJobType = true;
  Fake().jobType = 0x200000;
  ErrorInputs align;
  align.haveJobType = true;
  align.jobType = 0x200000;
  ShowChecked(0x180000, align, "0x180000_align");
  Delete(0x180000);
  Fake().haveJobType = false;
  {
    // The capture has to exist before the dialog opens, since the line is printed during
    // OnInitDialog.
    testsupport::DebugCapture capture;
    ShowChecked(0x180000, {}, "0x180000_quality");
    EXPECT_TRUE(capture.Has("CErrorDlg::OnInitDialog: GetRegValue fail for MaintainJobType\n"));
    Delete(0x180000);
  }
}

TEST_F(ErrorWindow, MirroredForHebrew) {
  Fake().haveLangId = true;
  Fake().langId = 0x040D;
  // The inputs stay at their defaults because mirroring is expected to alter the window style, not
  // the content or the places.
  HWND d = ShowChecked(0x50000, {}, "0x50000_mirrored");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(GetWindowLongW(d, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
}

TEST_F(ErrorWindow, ButtonsAnswerAndEndOrStay) {
  struct Case {
    std::uint32_t id;
    int button;
    std::int32_t answer;
    bool stays;
  };
  // Whether a dialog stays depends on the button as well as the id: 0x50000 ends on the right
  // button with 1 but stays on the middle one with 2.
  const Case cases[] = {{0x70000, kErrRight, 0, false},  {0x30000, kErrRight, 2, false},
                        {0x40000, kErrRight, 1, true},   {0x40000, kErrMiddle, 2, true},
                        {0x50000, kErrRight, 1, false},  {0x50000, kErrMiddle, 2, true},
                        {0x20000, kErrRight, 1, false},  {0xb0000, kErrMiddle, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.id) + " button " + std::to_string(c.button));
    ASSERT_EQ(Show(c.id), 1);
    HWND d = WaitDialog();
    ASSERT_NE(d, nullptr);
    Click(d, c.button);
    EXPECT_EQ(WaitAnswer(c.id), c.answer);
    std::int32_t again = -1;
    // WaitAnswer has consumed the answer, so Peek must report 0 until another click.
    EXPECT_EQ(Peek(c.id, &again), 0) << "each answer is read once";
    if (c.stays) {
      Settle(d);
      EXPECT_TRUE(IsWindowVisible(d));
      Click(d, c.button);
      EXPECT_EQ(WaitAnswer(c.id), c.answer) << "it answers again while it stays";
    } else {
      EXPECT_TRUE(WaitGone(d));
    }
    EXPECT_EQ(Show(c.id), 0) << "the slot holds the ended dialog until it is deleted";
    EXPECT_EQ(Delete(c.id), 1);
  }
}

TEST_F(ErrorWindow, KeysOfTheCancelConfirmation) {
  struct Case {
    UINT key;
    bool focusRight;
    std::int32_t answer;
  };
  // Escape gives 1 without looking at the focus. Enter gives 2 from the initial focus and 1 once
  // the right button has it.
  for (const Case& c : {Case{VK_ESCAPE, false, 1}, Case{VK_RETURN, false, 2}, Case{VK_RETURN, true, 1}}) {
    ASSERT_EQ(Show(0x180000), 1);
    HWND d = WaitDialog();
    ASSERT_NE(d, nullptr);
    if (c.focusRight) {
      // The focus is moved by a message, so the dialog itself makes the change; Settle then waits
      // before it is checked.
      PostMessageW(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, kErrRight)), TRUE);
      Settle(d);
      ASSERT_EQ(FocusOf(d), GetDlgItem(d, kErrRight));
    }
    // The plain key comes before the real one, so that an answer it caused would be seen by
    // itself.
    PressKey(d, 'A');
    Settle(d);
    std::int32_t none = -1;
    EXPECT_EQ(Peek(0x180000, &none), 0) << "other keys are swallowed";
    PressKey(d, c.key);
    EXPECT_EQ(WaitAnswer(0x180000), c.answer) << "key " << c.key << " focus on right " << c.focusRight;
    EXPECT_TRUE(WaitGone(d));
    Delete(0x180000);
  }
}

TEST_F(ErrorWindow, AltF4AnswersAsEscapeDoes) {
  struct Case {
    std::uint32_t id;
    std::int32_t answer;
    bool stays;
  };
  // The 1 for 0x180000 is also what Escape gives there. For 0x30000 and 0x40000 the answers, and
  // whether the window stays, match those of the right button.
  for (const Case& c : {Case{0x180000, 1, false}, Case{0x30000, 2, false}, Case{0x40000, 1, true}}) {
    SCOPED_TRACE(Hex(c.id));
    ASSERT_EQ(Show(c.id), 1);
    HWND d = WaitDialog();
    ASSERT_NE(d, nullptr);
    PressAltF4(d);
    EXPECT_EQ(WaitAnswer(c.id), c.answer);
    if (c.stays) {
      Settle(d);
      EXPECT_TRUE(IsWindowVisible(d));
    } else {
      EXPECT_TRUE(WaitGone(d));
    }
    EXPECT_EQ(Delete(c.id), 1);
    // There is no wait here: Delete must have destroyed the window by the time it returns.
    EXPECT_FALSE(IsWindow(d)) << "the presenter's close still ends it";
  }
}

TEST_F(ErrorWindow, AlignmentErrorOptions) {
  for (bool manual : {false, true}) {
    ASSERT_EQ(Show(0x170000), 1);
    HWND d = WaitDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(d, kErrAuto), BST_CHECKED) << "automatic is preselected";
    // The automatic case clicks no option and so depends on the preselection.
    if (manual) Click(d, kErrManual);
    Click(d, kErrMiddle);
    // The middle button answers for the chosen option: 3 for automatic, 4 for manual.
    EXPECT_EQ(WaitAnswer(0x170000), manual ? 4 : 3);
    Delete(0x170000);
  }
}

TEST_F(ErrorWindow, OneCopyBoxAnswersThirteen) {
  DVDATAREC record = {};
  // This flag selects the form of the disk-space error that has the one-copy box.
  record.dwResumeNoCopy = 1;
  ASSERT_EQ(Show(0x190000, &record), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ItemText(d, kErrCheck), L"Print just one copy to continue this job");
  // Ticking gives no answer by itself; it changes what the middle button then answers.
  Click(d, kErrCheck);
  Click(d, kErrMiddle);
  EXPECT_EQ(WaitAnswer(0x190000), 13);
  Delete(0x190000);
}

TEST_F(ErrorWindow, TickedWarningIsAddedToSkipDialog) {
  // By "No", and by DeleteMsgDlg; unticked adds nothing.
  struct Case {
    std::uint32_t id;
    bool tick;
    bool byDelete;
    std::uint32_t mask;
  };
  for (const Case& c : {Case{8, true, false, 8}, Case{2, true, true, 2}, Case{4, false, false, 0}}) {
    // The mask is built by OR, so without the reset the second case would find 0x0A, from 8 and 2,
    // where 2 is expected.
    Fake().skipMask = 0;
    ASSERT_EQ(Show(c.id), 1);
    HWND d = WaitDialog();
    ASSERT_NE(d, nullptr);
    if (c.tick) Click(d, kErrCheck);
    if (!c.byDelete) {
      Click(d, kErrRight);
      EXPECT_EQ(WaitAnswer(c.id), 1);
    } else {
      // The tick has to be handled before Delete closes the window, as Delete is what stores it in
      // this case.
      Settle(d);
    }
    EXPECT_EQ(Delete(c.id), 1);
    EXPECT_EQ(Fake().skipMask, c.mask) << "id " << c.id;
  }
  // Once skipped, the warning shows no window and answers 2 once.
  Fake().skipMask = 0x0C;
  // 0x0C is 8 and 4 together, so id 4 is masked out. Show still returns 1, because the caller gets
  // an answer as usual.
  EXPECT_EQ(Show(4), 1);
  EXPECT_TRUE(WaitNoDialog(300));
  EXPECT_EQ(WaitAnswer(4, 0), 2);
  // The single answer has been read, and -1 stands for none.
  EXPECT_EQ(WaitAnswer(4, 0), -1);
}

TEST_F(ErrorWindow, DiskCleanupOpensTheTempFolderAndStays) {
  SetEnvironmentVariableW(L"QTEST_LAUNCH", L"1");
  ASSERT_EQ(Show(0x190000), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  // Starting the capture once the window is up keeps the lines of its opening out of the count of
  // one below.
  testsupport::DebugCapture capture;
  Click(d, kErrCleanup);
  Settle(d);
  wchar_t windows[MAX_PATH], temp[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  GetTempPathW(MAX_PATH, temp);
  // The expected line is built from this machine's own folders, for example
  // C:\Windows\explorer.exe followed by the temp path. Each character is narrowed by itself, which
  // holds for ASCII paths only.
  std::string line = "Launch: open ";
  for (const wchar_t* p = windows; *p; ++p) line += static_cast<char>(*p);
  line += "\\explorer.exe ";
  for (const wchar_t* p = temp; *p; ++p) line += static_cast<char>(*p);
  EXPECT_EQ(capture.Lines().size(), 1u) << capture.Text();
  EXPECT_TRUE(capture.Contains(line)) << capture.Text();
  std::int32_t answer = -1;
  EXPECT_EQ(Peek(0x190000, &answer), 0);
  EXPECT_TRUE(IsWindowVisible(d));
  SetEnvironmentVariableW(L"QTEST_LAUNCH", L"fail");
  Click(d, kErrCleanup);
  Settle(d);
  // The capture still contains the first launch, so this looks for the line and does not count.
  EXPECT_TRUE(capture.Contains("CErrorDlg::OnButtonCleanDisk: ShellExecuteEx fail, error 2\n")) << capture.Text();
  // The variable belongs to the whole process and would otherwise carry over into later tests.
  SetEnvironmentVariableW(L"QTEST_LAUNCH", nullptr);
  Delete(0x190000);
}

}  // namespace
}  // namespace msgdlgtest
