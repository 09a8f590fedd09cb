// The maintenance, progress and alignment dialogs' windows, the cancel
// confirmation, and translated texts.
#include <windows.h>
#include <commctrl.h>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/dialogs/dialog_layout.h"
#include "printer/devlib/msgdlg/tests/msgdlg_fixture.h"
#include "shared/page_info.h"

namespace msgdlgtest {
namespace {

using namespace langmon::msgdlg;
using namespace langmon::msgdlg::ctl;

// The id as text for failure traces and picture names, such as "0x1a0000". The longest result is
// ten characters and the end mark, which fits the buffer.
std::string Hex(std::uint32_t id) {
  char text[16];
  wsprintfA(text, "0x%x", id);
  return text;
}

// The expected texts and places come from MaintainContent, so the test checks that the window
// renders that content, not that the content itself is right. Each dialog is deleted and seen gone
// before the next id is shown, because a class holds one dialog at a time.
TEST_F(DialogTest, MaintenanceStepsRenderTheirContent) {
  for (std::uint32_t id : {0x1a0000u, 0x1c0000u, 0x1e0000u, 0x1f0000u, 0x200000u, 0x210000u, 0x220000u, 0x260000u}) {
    SCOPED_TRACE(Hex(id));
    Content content;
    ASSERT_TRUE(MaintainContent(id, &content));
    ASSERT_EQ(Show(id), 1);
    HWND d = WaitDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Text(d), TitleOf(content.caption));
    EXPECT_EQ(ItemText(d, kMntText), Wide(JoinEnglish(content.text)));
    for (const ExtraControl& x : content.extras) {
      EXPECT_TRUE(Visible(d, x.id));
      EXPECT_EQ(ItemText(d, x.id), Wide(JoinEnglish(x.text)));
    }
    EXPECT_EQ(Visible(d, kMntLeft), !content.left.empty());
    EXPECT_EQ(ItemText(d, kMntMiddle), Wide(content.middle));
    EXPECT_EQ(ItemText(d, kMntRight), Wide(content.right));
    for (const Place& p : content.places) {
      // A hidden control is left out, as its place is not seen by the user.
      if (!Visible(d, p.id)) continue;
      const RECT r = PlaceOf(d, p.id);
      // PlaceOf returns width and height in right and bottom, so they are compared with the
      // place's width and height, not with its far edges.
      EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom), std::tie(p.x, p.y, p.width, p.height)) << p.id;
    }
    // SizeOf gives the outer height, frame and title included, so the expected value is worked out
    // for the Windows version the test runs on.
    EXPECT_EQ(SizeOf(d).cy, lmdlg::WindowHeight(379, lmdlg::GetOsVersionCode()));
    Screenshot(d, Hex(id), MaintainShot(content));
    Delete(id);
    EXPECT_TRUE(WaitNoDialog());
  }
}

TEST_F(DialogTest, TestPageEndOptionsEnableNextAndAnswer) {
  ASSERT_EQ(Show(0x1c0000), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(Enabled(d, kMntMiddle));
  EXPECT_TRUE(Enabled(d, kMntRight));
  testsupport::DebugCapture capture;
  PressKey(d, VK_RETURN);  // Next's action, disabled or not
  Settle(d);
  EXPECT_TRUE(capture.Has("MSG_TESTPAGE_END: no option selected\n")) << capture.Text();
  // With 0 ms WaitAnswer peeks once, so -1 says that no answer is there now. The Settle before it
  // has let the key be handled.
  EXPECT_EQ(WaitAnswer(0x1c0000, 0), -1);
  EXPECT_TRUE(IsWindowVisible(d));
  PressKey(d, VK_SPACE);
  Click(d, kMntClean);
  Settle(d);
  EXPECT_TRUE(Enabled(d, kMntMiddle));
  EXPECT_FALSE(Enabled(d, kMntRight));
  // A second click takes the option back, which returns the buttons to their state at the start.
  Click(d, kMntClean);
  Settle(d);
  EXPECT_FALSE(Enabled(d, kMntMiddle)) << "neither chosen: Finish again";
  EXPECT_TRUE(Enabled(d, kMntRight));
  // The third click on this option turns it on again. With the second option also on, the answer
  // is 7, where one alone gives 5 or 6.
  Click(d, kMntClean);
  Click(d, kMntAlign);
  Click(d, kMntMiddle);
  EXPECT_EQ(WaitAnswer(0x1c0000), 7);
  Delete(0x1c0000);
  // Each option is tried alone in a new dialog, so no choice from the run before can count.
  for (int option : {kMntClean, kMntAlign}) {
    ASSERT_EQ(Show(0x1c0000), 1);
    d = WaitDialog();
    ASSERT_NE(d, nullptr);
    Click(d, option);
    Click(d, kMntMiddle);
    EXPECT_EQ(WaitAnswer(0x1c0000), option == kMntClean ? 5 : 6);
    Delete(0x1c0000);
  }
}

TEST_F(DialogTest, AlignQuestionWithTheBox) {
  // The box changes the answer of the same button: the middle one gives 2 without it and 8 with
  // it, and the right one gives 9 with it.
  struct Case {
    int button;
    bool box;
    std::int32_t answer;
  };
  for (const Case& c : {Case{kMntMiddle, true, 8}, Case{kMntRight, true, 9}, Case{kMntMiddle, false, 2}}) {
    ASSERT_EQ(Show(0x1f0000), 1);
    HWND d = WaitDialog();
    ASSERT_NE(d, nullptr);
    if (c.box) Click(d, kMntAlign);
    Click(d, c.button);
    EXPECT_EQ(WaitAnswer(0x1f0000), c.answer);
    Delete(0x1f0000);
  }
}

TEST_F(DialogTest, ScanSheetManualStaysAndCancelAsksFirst) {
  // Both fields are needed: the fake ReadSettingDword fails for MaintainJobType until haveJobType
  // is set, whatever jobType holds.
  Fake().haveJobType = true;
  Fake().jobType = 0x200000;
  ASSERT_EQ(Show(0x210000), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  Click(d, kMntLeft);
  // This wait also takes the answer 4 away, so the later check for -1 sees only what the cancel
  // question does.
  EXPECT_EQ(WaitAnswer(0x210000), 4);
  Settle(d);
  EXPECT_TRUE(IsWindowVisible(d)) << "Manual Alignment stays";
  // Refusing comes first because the dialog must survive it. Confirming ends the dialog, so it can
  // only be the last round.
  for (bool confirm : {false, true}) {
    Click(d, kMntRight);
    std::vector<HWND> both = WaitDialogs(2);
    ASSERT_EQ(both.size(), 2u);
    // The question is whichever window is not the first dialog, so the order in which windows are
    // listed does not matter.
    HWND ask = both[0] == d ? both[1] : both[0];
    EXPECT_EQ(Text(ask), L"Cancel Align Print Head - Vantor TX6200 Series");
    EXPECT_EQ(GetWindowThreadProcessId(ask, nullptr), GetWindowThreadProcessId(d, nullptr)) << "same thread";
    EXPECT_FALSE(IsWindowEnabled(d)) << "the asking dialog waits";
    if (confirm) Screenshot(ask, "0x210000_confirm", MessageShot(0x180000));
    // The middle button confirms the cancel and the right one refuses it.
    Click(ask, confirm ? kErrMiddle : kErrRight);
    EXPECT_TRUE(WaitGone(ask));
    if (!confirm) {
      Settle(d);
      EXPECT_EQ(WaitAnswer(0x210000, 0), -1) << "not confirmed: nothing happens";
      EXPECT_TRUE(IsWindowVisible(d));
    }
  }
  EXPECT_EQ(WaitAnswer(0x210000), 1);
  EXPECT_TRUE(WaitGone(d));
  Delete(0x210000);
}

TEST_F(DialogTest, AltF4OnAMaintenanceStepAnswersAsEscapeDoes) {
  ASSERT_EQ(Show(0x1e0000), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  PressAltF4(d);
  EXPECT_EQ(WaitAnswer(0x1e0000), 1);
  EXPECT_TRUE(WaitGone(d));
  Delete(0x1e0000);
}

// Plays the print job for the progress dialogs: it owns the named PageInfo mapping that they open,
// and a test writes flags and rows into it through info_. TakeTheClock and Tick replace the
// dialog's timer, so the bar moves by counted ticks and not by elapsed time.
class ProgressTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Must exist before a progress dialog is shown, because the dialog looks for it by name while
    // it starts and ends at once without it.
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(PageInfo),
                                  pageinfo::kMappingNameW);
    info_ = static_cast<PageInfo*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(PageInfo)));
    // A fatal check, because the next line writes through the pointer.
    ASSERT_NE(info_, nullptr);
    *info_ = PageInfo{};
  }
  void TearDown() override {
    UnmapViewOfFile(info_);
    CloseHandle(mapping_);
    DialogTest::TearDown();
  }
  // The test's ticks are the dialog's only ones: its own timer goes (a
  // timer of this process's window may be stopped from any of its
  // threads), and the round trip lets a tick the thread had already taken
  // end first.
  static bool TakeTheClock(HWND d) {
    // Fails when the dialog has no timer 1, so a test cannot go on with a clock it did not take
    // over.
    if (!KillTimer(d, 1)) return false;
    SendMessageW(d, WM_NULL, 0, 0);
    return true;
  }
  // Runs `ticks` timer ticks in the dialog's thread; the bar's position.
  static int Tick(HWND d, int ticks) {
    // Sent, not posted: each tick is handled before the next, however busy
    // the machine.
    for (int i = 0; i < ticks; ++i) SendMessageW(d, WM_TIMER, 1, 0);
    // The position is read even for zero ticks, so Tick(d, 0) is a plain read of the bar.
    return static_cast<int>(SendMessageW(GetDlgItem(d, kPrgBar), PBM_GETPOS, 0, 0));
  }
  HANDLE mapping_ = nullptr;
  PageInfo* info_ = nullptr;
};

TEST_F(ProgressTest, BarFollowsTheJobRecord) {
  info_->dwFlags = 0x10;  // a job runs, no rows yet
  ASSERT_EQ(Show(0x1b0000), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(TakeTheClock(d)) << GetLastError();
  EXPECT_EQ(Text(d), L"Print Test Page - Vantor TX6200 Series");
  EXPECT_EQ(ItemText(d, kPrgText), L"Printing test page takes a few minutes.\n\nPlease wait while printing...\n");
  const int start = Tick(d, 0);
  EXPECT_EQ(Tick(d, 5), start) << "waits for the first rows";
  info_->dwRowsDone = 10;
  const int moved = Tick(d, 5);
  // At least one step for each of the five ticks, counted from the position where the bar had
  // waited.
  EXPECT_GE(moved, start + 5);
  // 0x90 is 0x10 with 0x80 added: the job still runs, but the alert must hold the bar where it is.
  info_->dwFlags = 0x90;
  EXPECT_EQ(Tick(d, 5), moved) << "stands still under an alert";
  info_->dwFlags = 0x10;
  // At one step or more a tick, 150 ticks would carry the bar past 100, so this shows that it
  // stops there.
  EXPECT_EQ(Tick(d, 150), 100) << "stops at 100";
  PressKey(d, VK_ESCAPE);
  Settle(d);
  EXPECT_TRUE(IsWindowVisible(d)) << "keys are swallowed";
  PressAltF4(d);
  Settle(d);
  EXPECT_TRUE(IsWindowVisible(d)) << "Alt+F4 does what Escape does: nothing";
  Screenshot(d, "0x1b0000", ProgressShot());
  EXPECT_EQ(WaitAnswer(0x1b0000, 0), -1);
  // Delete must still close a dialog that ignores Escape and Alt+F4. It waits for the dialog's
  // thread, so the window is gone when it returns.
  EXPECT_EQ(Delete(0x1b0000), 1);
  EXPECT_FALSE(IsWindow(d));
}

// SetUp has cleared the record, so dwRowsDone is 0 for each id here. Three ticks must therefore
// move the bar of 0x1d0000 and 0x240000 but not that of 0x230000.
TEST_F(ProgressTest, OtherIdsRenderAndTick) {
  for (std::uint32_t id : {0x1d0000u, 0x230000u, 0x240000u}) {
    info_->dwFlags = 0x10;
    ASSERT_EQ(Show(id), 1);
    HWND d = WaitDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(TakeTheClock(d)) << GetLastError();
    ProgressContent content;
    // The two 1s equal the fake's default values for LHeadIDType and RHeadIDType, which this test
    // leaves alone.
    ASSERT_TRUE(ProgressFor(id, 1, 1, &content));
    EXPECT_EQ(Text(d), TitleOf(content.caption));
    EXPECT_EQ(ItemText(d, kPrgText), Wide(JoinEnglish(content.text)));
    const RECT bar = PlaceOf(d, kPrgBar);
    // Left, top, width and height in client coordinates, the same for each of these ids.
    EXPECT_EQ(std::tie(bar.left, bar.top, bar.right, bar.bottom), std::make_tuple(18L, 86L, 364L, 21L));
    const int before = Tick(d, 0);
    EXPECT_EQ(Tick(d, 3) > before, id != 0x230000) << "0x230000 waits for rows";
    Screenshot(d, Hex(id), ProgressShot());
    Delete(id);
  }
}

TEST_F(ProgressTest, EndsAtOnceWithoutCartridgeOrMapping) {
  Fake().statusBytes[L"LHeadIDType"] = 0;
  Fake().statusBytes[L"RHeadIDType"] = 6;
  testsupport::DebugCapture capture;
  ASSERT_EQ(Show(0x1d0000), 1);
  EXPECT_TRUE(WaitNoDialog(2000));
  // WaitNoDialog can succeed before the dialog's thread has even started, so the debug line is
  // awaited for up to 2 s as the proof that it ran.
  for (int i = 0; i < 100 && !capture.Contains("No cartridge"); ++i) Sleep(20);
  EXPECT_TRUE(capture.Has("CProgressDlg::OnInitDialog: No cartridge available\n")) << capture.Text();
  EXPECT_EQ(WaitAnswer(0x1d0000, 0), -1) << "no answer";
  // Still 1 although the dialog ended by itself: the interface keeps its slot until Delete.
  EXPECT_EQ(Delete(0x1d0000), 1);
  // The name goes away only when its last view and handle are closed, so both must go before the
  // next Show can fail to find the mapping.
  UnmapViewOfFile(info_);
  CloseHandle(mapping_);
  // Cleared so that TearDown does not unmap the view or close the handle a second time, when the
  // old values could belong to something else.
  info_ = nullptr;
  mapping_ = nullptr;
  ASSERT_EQ(Show(0x240000), 1);
  for (int i = 0; i < 100 && !capture.Contains("OpenFileMapping"); ++i) Sleep(20);
  EXPECT_TRUE(capture.Has("OnInitDialog: OpenFileMapping fail\n")) << capture.Text();
  EXPECT_EQ(Delete(0x240000), 1);
}

TEST_F(DialogTest, AlignmentValuesClampEnableAndStore) {
  DVDATAREC record = {};
  ASSERT_EQ(Show(0x250000, &record), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Text(d), L"Align Print Head - Vantor TX6200 Series");
  // The dialog starts from the fake's stored values 5, 6, 20 and 9, in the order of these four
  // edits.
  const int edits[4] = {kAlnEdit[0], kAlnEdit[1], kAlnEdit[2], kAlnEdit[3]};
  EXPECT_EQ(ItemText(d, edits[0]), L"5");
  EXPECT_EQ(ItemText(d, edits[2]), L"20");
  Screenshot(d, "0x250000", AlignmentShot());
  // 40 is above the range and becomes 32, the empty edit becomes 1, and 12 is kept. The second
  // edit is not touched, so the store must receive 1, 6, 32 and 12.
  SetWindowTextW(GetDlgItem(d, edits[2]), L"40");
  SetWindowTextW(GetDlgItem(d, edits[0]), L"");
  SetWindowTextW(GetDlgItem(d, edits[3]), L"12");
  Settle(d);
  EXPECT_EQ(ItemText(d, edits[2]), L"32");
  EXPECT_EQ(ItemText(d, edits[0]), L"1");
  PressKey(d, VK_RETURN);  // OK: the focus is not on Cancel
  EXPECT_EQ(WaitAnswer(0x250000), 2);
  EXPECT_EQ(Delete(0x250000), 1);
  EXPECT_EQ(Fake().setCalls, 1);
  EXPECT_EQ(std::make_tuple(Fake().setValues.a, Fake().setValues.b, Fake().setValues.c, Fake().setValues.d),
            std::make_tuple(1, 6, 32, 12));

  // With this value at 0 only the first edit and its spin control stay enabled. The next Show
  // makes a new dialog, which picks up the change.
  Fake().statusBytes[L"LHeadIDType"] = 0;
  ASSERT_EQ(Show(0x250000, &record), 1);
  d = WaitDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(Enabled(d, kAlnEdit[0]) && Enabled(d, kAlnSpin[0]));
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(Enabled(d, kAlnEdit[i]) || Enabled(d, kAlnSpin[i])) << i;
  Screenshot(d, "0x250000_nocolour", AlignmentShot());
  PressKey(d, VK_ESCAPE);  // Cancel asks first
  std::vector<HWND> both = WaitDialogs(2);
  ASSERT_EQ(both.size(), 2u);
  HWND ask = both[0] == d ? both[1] : both[0];
  Click(ask, kErrMiddle);
  EXPECT_EQ(WaitAnswer(0x250000), 1);
  Delete(0x250000);
  // The one call is the OK of the first dialog, since the count is not reset between the two.
  EXPECT_EQ(Fake().setCalls, 1) << "Cancel stores nothing";
}

// OK answers once the values are stored, by the store's outcome: a store
// that failed answers stop and says so in a box of its own, unless the
// device went off-line (the maintenance's off-line message tells that).
TEST_F(DialogTest, AlignmentValuesAnswerAfterTheStoreByItsOutcome) {
  // Long enough to catch an answer given too early, as setFinished would still be false, yet
  // within WaitAnswer's default 3000 ms.
  Fake().setDelayMs = 1500;
  testsupport::DebugCapture capture;
  DVDATAREC record = {};
  ASSERT_EQ(Show(0x250000, &record), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  Click(d, kAlnOk);
  const std::int32_t stored = WaitAnswer(0x250000);
  EXPECT_TRUE(Fake().setFinished) << "the answer came before the values were stored";
  EXPECT_EQ(stored, 2);
  Delete(0x250000);

  Fake().setDelayMs = 0;
  Fake().setFails = true;
  // Both cases fail the store and answer 1. They differ in dwOffline, which decides whether the
  // dialog shows its own box.
  const struct {
    const char* name;
    DWORD offline;
    bool box;
  } cases[] = {{"the printer refused the values", 0, true}, {"the device went off-line", 1, false}};
  for (const auto& c : cases) {
    // The count and the captured text are cleared for each case, so the second cannot pass on what
    // the first left behind.
    Fake().setCalls = 0;
    capture.Clear();
    record.dwOffline = c.offline;
    ASSERT_EQ(Show(0x250000, &record), 1) << c.name;
    d = WaitDialog();
    ASSERT_NE(d, nullptr) << c.name;
    Click(d, kAlnOk);
    if (c.box) {
      // A message box has the same window class as the dialogs, so WaitDialogs counts it as the
      // second window.
      std::vector<HWND> both = WaitDialogs(2);
      ASSERT_EQ(both.size(), 2u) << c.name;
      HWND box = both[0] == d ? both[1] : both[0];
      EXPECT_EQ(Text(box), L"Align Print Head - Vantor TX6200 Series");
      // 0xFFFF is the control id that Windows gives the text of a message box.
      EXPECT_EQ(ItemText(box, 0xFFFF),
                L"The alignment values could not be stored in the printer.\n\nPlease check the printer, then align "
                L"the print head again.");
      EXPECT_EQ(WaitAnswer(0x250000, 300), -1) << "the answer waits for the box";
      Screenshot(box, "0x250000_not_stored", MessageBoxShot());
      Click(box, IDOK);
    }
    EXPECT_EQ(WaitAnswer(0x250000), 1) << c.name;
    EXPECT_EQ(Fake().setCalls, 1) << c.name;
    EXPECT_TRUE(capture.Has("CAlignSettingDlg::OnButtonMiddleAlignment: SetAlignment fail\n")) << c.name;
    Delete(0x250000);
    EXPECT_TRUE(WaitNoDialog()) << c.name;
  }
}

TEST_F(DialogTest, TranslatedPiecesAndTitle) {
  // Translate looks up the exact string, so each key must match the English piece to the letter.
  // The body's key has no line end although the shown text has one, and Cancel is left out on
  // purpose to stay English.
  Fake().french = {{L"Paper Jam - Vantor TX6200 Series", L"Bourrage papier - Vantor TX6200 Series"},
                   {L"Please remove the jammed paper, and press [Power/ Resume] button on TX6200 Series or click "
                    L"[Resume] to reprint from this page.",
                    L"Retirez le papier coincé, puis appuyez sur [Power/ Resume] ou cliquez sur [Reprendre]."},
                   {L"Resume", L"Reprendre"}};
  ASSERT_EQ(Show(0x40000), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Text(d), L"Bourrage papier - Vantor TX6200 Series");
  EXPECT_EQ(ItemText(d, kErrText),
            L"Retirez le papier coincé, puis appuyez sur [Power/ Resume] ou cliquez sur [Reprendre].\n");
  EXPECT_EQ(ItemText(d, kErrMiddle), L"Reprendre");
  EXPECT_EQ(ItemText(d, kErrRight), L"Cancel") << "untranslated texts stay English";
  Screenshot(d, "0x40000_french", MessageShot(0x40000));
  Delete(0x40000);
}

}  // namespace
}  // namespace msgdlgtest
