// The status monitor's maintenance flows as a user meets them: inkwatch.exe
// at a user's pace, its dialogs as windows on the screen whose buttons the
// test presses and whose alignment values it types, the pattern jobs through
// the despooling host to the printer simulator, and a picture of each dialog
// as it stood (build/<tree>/screenshots/inkwatch_flow_*.bmp).
#include <windows.h>
#include <winspool.h>

#include <string>

#include "printer/devlib/msgdlg/tests/dialog_shots.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/tests/window_user.h"
#include "printer/status/inkwatch/tests/program_fixture.h"

namespace {

// Controls of the message dialogs.
constexpr int kCleanOption = 1531, kMaintainNext = 1589;
constexpr int kProgressBar = 1558;
constexpr int kErrorText = 1585;

class FlowWindows : public iwtest::ProgramTest {
 protected:
  // inkwatch.exe at a user's pace over the printer running `simScript`; the
  // despooling host started now or later.
  void StartWatching(const std::string& simScript, bool host) {
    // The spooler's language monitor made the shared job record long before.
    ASSERT_NE(langmon::CreateJobDataMapping(), nullptr);
    Run run;
    run.host = host;
    run.realTime = true;
    Start(simScript, run);
  }
  HWND Dialog(const std::string& title, const std::string& button) {
    return lmtest::WaitWindow(program.dwProcessId, title, button);
  }
  HWND Progress(const std::string& title) { return lmtest::WaitWindowWith(program.dwProcessId, title, kProgressBar); }
  // The flow-control blocks the program has read from the printer so far.
  std::uint64_t FlowReads() {
    std::uint64_t n = 0;
    sim.With([&](const psim::Device& d) { n = d.counters().flowBlocks; });
    return n;
  }
  std::size_t Pages() {
    std::size_t n = 0;
    sim.With([&](const psim::Device& d) { n = d.pages().size(); });
    return n;
  }
};

// Cleaning started on the panel: its progress while the printer cleans,
// then the end dialog, whose Print starts the test page guide. Its Cancel
// asks about the test page; after No, Print shows the progress over the
// shared job record until the page is out (the host starts only then), and
// the test page's question sends the user to cleaning, which ends the
// guide with Finish.
TEST_F(FlowWindows, PanelCleaningThenTheTestPageGuide) {
  StartWatching("set byte 13 2", false);
  HWND cleaning = lmtest::ShownProgress(program.dwProcessId, "Clean Print Head", "inkwatch_flow_1_cleaning_progress");
  ASSERT_NE(cleaning, nullptr);
  Sim("set byte 13 0");

  HWND cleaned = Dialog("Clean Print Head", "Print");
  ASSERT_NE(cleaned, nullptr);
  lmtest::Screenshot(cleaned, "inkwatch_flow_2_cleaning_done", msgdlgtest::MessageShot(0x1e0000));
  ASSERT_TRUE(lmtest::Press(cleaned, "Print"));

  HWND ask = Dialog("Check Print Quality", "Print");
  ASSERT_NE(ask, nullptr);
  lmtest::Screenshot(ask, "inkwatch_flow_3_test_page", msgdlgtest::MessageShot(0x1a0000));
  ASSERT_TRUE(lmtest::Press(ask, "Cancel"));
  HWND confirm = Dialog("Cancel Check Print Quality", "No");
  ASSERT_NE(confirm, nullptr);
  lmtest::Screenshot(confirm, "inkwatch_flow_4_cancel_test_page", msgdlgtest::MessageShot(0x180000));
  ASSERT_TRUE(lmtest::Press(confirm, "No"));
  EXPECT_TRUE(lmtest::WaitGone(confirm));
  ASSERT_TRUE(lmtest::Press(ask, "Print"));

  HWND printing = lmtest::ShownProgress(program.dwProcessId, "Print Test Page", "inkwatch_flow_5_test_page_progress");
  ASSERT_NE(printing, nullptr);
  EXPECT_EQ(Pages(), 0u);
  StartHost();
  EXPECT_TRUE(lmtest::WaitGone(printing));
  EXPECT_EQ(CleanPages(), 1u) << "the progress stays until the page is out";

  HWND look = Dialog("Check Print Quality", "Finish");
  ASSERT_NE(look, nullptr);
  EXPECT_FALSE(lmtest::ItemEnabled(look, kMaintainNext));
  lmtest::PressItem(look, kCleanOption);
  lmtest::Settle(look);
  EXPECT_TRUE(lmtest::ItemEnabled(look, kMaintainNext));
  lmtest::Screenshot(look, "inkwatch_flow_6_test_page_judged", msgdlgtest::MessageShot(0x1c0000));
  ASSERT_TRUE(lmtest::Press(look, "Next"));

  HWND again = Progress("Clean Print Head");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(lmtest::WaitGone(again));
  EXPECT_EQ(CleanPages(), 2u);
  HWND end = Dialog("Clean Print Head", "Finish");
  ASSERT_NE(end, nullptr);
  ASSERT_TRUE(lmtest::Press(end, "Finish"));
  EXPECT_TRUE(lmtest::WaitGone(end));
  ASSERT_TRUE(StatusRead(3));
  EXPECT_EQ(DocumentsNamed("Print Test Pattern"), 1);
  EXPECT_EQ(DocumentsNamed("Clean Nozzles"), 1);
  EXPECT_EQ(Sent(iwtest::kPanelCancel), 0);
}

// The test page of the guide deleted from the printer's queue while its
// progress shows (as the user does in the queue's window): once the
// progress has closed, a box says so, and the guide ends instead of asking
// about a page that never came out; the status monitor goes back to
// watching the printer (a new panel cleaning shows its progress).
TEST_F(FlowWindows, TestPageDeletedFromTheQueueEndsTheGuide) {
  StartWatching("set byte 13 2", false);
  HWND cleaning = Progress("Clean Print Head");
  ASSERT_NE(cleaning, nullptr);
  Sim("set byte 13 0");
  HWND cleaned = Dialog("Clean Print Head", "Print");
  ASSERT_NE(cleaned, nullptr);
  ASSERT_TRUE(lmtest::Press(cleaned, "Print"));
  HWND ask = Dialog("Check Print Quality", "Print");
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(lmtest::Press(ask, "Print"));
  HWND printing = Progress("Print Test Page");
  ASSERT_NE(printing, nullptr);
  const DWORD job = WaitWrittenJob();
  ASSERT_NE(job, 0u);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(lmtest::kPrinter), &printer, nullptr));
  EXPECT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE));
  ClosePrinter(printer);

  HWND box = Dialog("Vantor TX6200 Series", "OK");
  if (box == nullptr) {
    // The guide went on as if the page had printed: end it.
    if (HWND look = Dialog("Check Print Quality", "Finish")) lmtest::Press(look, "Finish");
    FAIL() << "no box after the page was deleted";
  }
  EXPECT_FALSE(IsWindowVisible(printing)) << "the progress closes before the box";
  const std::string text = lmtest::ItemText(box, 0xFFFF);
  EXPECT_EQ(text.rfind("The maintenance page has not been printed: it was deleted from the printer's queue.", 0), 0u)
      << text;
  EXPECT_EQ(text.find("paused"), std::string::npos) << text;
  lmtest::Screenshot(box, "inkwatch_flow_test_page_deleted", msgdlgtest::MessageBoxShot());
  ASSERT_TRUE(lmtest::Press(box, "OK"));
  EXPECT_TRUE(lmtest::WaitGone(box));

  Sim("set byte 13 2");
  HWND again = Progress("Clean Print Head");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(lmtest::ShownNow(program.dwProcessId, "Check Print Quality"), nullptr) << "the guide went on";
  Sim("set byte 13 0");
  HWND end = Dialog("Clean Print Head", "Finish");
  ASSERT_NE(end, nullptr);
  ASSERT_TRUE(lmtest::Press(end, "Finish"));
  EXPECT_TRUE(lmtest::WaitGone(end));
  EXPECT_EQ(DocumentsNamed("Print Test Pattern"), 0);
  EXPECT_EQ(Pages(), 0u);
}

// Alignment started on the panel: the progress while the sheet prints,
// then the sheet's dialog, whose Manual Alignment opens the values; the
// values typed reach the printer with OK.
TEST_F(FlowWindows, PanelAlignmentWithTheValuesTypedIn) {
  StartWatching("set byte 13 0x24", true);
  HWND sheet = lmtest::ShownProgress(program.dwProcessId, "Align Print Head", "inkwatch_flow_align_1_sheet_progress");
  ASSERT_NE(sheet, nullptr);
  Sim("set byte 13 0x04");

  HWND placed = Dialog("Align Print Head", "Manual Alignment");
  ASSERT_NE(placed, nullptr);
  lmtest::Screenshot(placed, "inkwatch_flow_align_2_sheet_printed", msgdlgtest::MessageShot(0x210000));
  ASSERT_TRUE(lmtest::Press(placed, "Manual Alignment"));

  HWND values = Dialog("Align Print Head", "OK");
  ASSERT_NE(values, nullptr);
  lmtest::TypeAlignmentValues(values, {"5", "12", "20", "3"});
  lmtest::Screenshot(values, "inkwatch_flow_align_3_values_typed", msgdlgtest::MessageShot(0x250000));
  ASSERT_TRUE(lmtest::Press(values, "OK"));
  ExpectAlignmentStored(5, 12, 20, 3);
  HWND done = Dialog("Align Print Head", "Finish");
  ASSERT_NE(done, nullptr);
  lmtest::Screenshot(done, "inkwatch_flow_align_4_done", msgdlgtest::MessageShot(0x220000));
  Sim("set byte 13 0");  // the printer has left the alignment
  ASSERT_TRUE(lmtest::Press(done, "Finish"));
  EXPECT_TRUE(lmtest::WaitGone(done));
  ASSERT_TRUE(StatusRead(3));
  EXPECT_EQ(Sent(iwtest::kPanelScan), 0);
  EXPECT_EQ(Sent(iwtest::kPanelCancel), 0);
}

// The sheet scanned by the printer after Next: the scan command, the
// aligning progress while the printer scans, and the end.
TEST_F(FlowWindows, PanelAlignmentScannedAfterNext) {
  StartWatching("set byte 13 0x04\nset scan ok 1000", true);
  HWND placed = Dialog("Align Print Head", "Next");
  ASSERT_NE(placed, nullptr);
  ASSERT_TRUE(lmtest::Press(placed, "Next"));
  HWND aligning = lmtest::ShownProgress(program.dwProcessId, "Align Print Head", "inkwatch_flow_scan_aligning");
  ASSERT_NE(aligning, nullptr);
  Sim("set scan ok 1");
  HWND done = Dialog("Align Print Head", "Finish");
  ASSERT_NE(done, nullptr);
  Sim("set byte 13 0");
  ASSERT_TRUE(lmtest::Press(done, "Finish"));
  EXPECT_TRUE(lmtest::WaitGone(done));
  EXPECT_EQ(Sent(iwtest::kPanelScan), 1);
}

// An unsupported photo cartridge met while nothing prints: the message
// speaks of no print job to cancel.
TEST_F(FlowWindows, UnsupportedPhotoCartridgeWithoutAJob) {
  StartWatching("set byte 9 0x40", true);
  HWND d = Dialog("Unsupported Photo Cartridge Installed", "OK");
  ASSERT_NE(d, nullptr);
  const std::string text = lmtest::ItemText(d, kErrorText);
  EXPECT_EQ(text.rfind("Unsupported photo cartridge is detected.\n", 0), 0u) << text;
  EXPECT_EQ(text.find("canceled"), std::string::npos) << text;
  langmon::msgdlg::ErrorInputs standalone;
  standalone.noPanelCancel = true;
  lmtest::Screenshot(d, "inkwatch_flow_unsupported_photo", msgdlgtest::MessageShot(0x310000, standalone));
  ASSERT_TRUE(lmtest::Press(d, "OK"));
  EXPECT_TRUE(lmtest::WaitGone(d));
}

// The print-carriage door opened while nothing prints, as for a cartridge
// change: its message once. After OK, while the door stays open for 20 s of
// the printer's time (200 of the reads that inkwatch makes 100 ms apart on
// its clock, which runs virtual here), nothing more shows; closing the door
// ends the alert and the status monitor watches on.
TEST_F(FlowWindows, TheDoorMessageShowsOnceWhileNothingPrints) {
  ASSERT_NE(langmon::CreateJobDataMapping(), nullptr);
  Run run;
  run.host = false;
  Start("", run);
  ASSERT_TRUE(StatusRead(2));
  const std::string title = "Print-Carriage Access Door Open";
  Sim("cover-open");
  HWND door = Dialog(title, "OK");
  ASSERT_NE(door, nullptr);
  lmtest::Screenshot(door, "inkwatch_flow_door_open", msgdlgtest::MessageShot(0x70000));
  ASSERT_TRUE(lmtest::Press(door, "OK"));
  ASSERT_TRUE(lmtest::WaitGone(door));
  const std::uint64_t atOk = FlowReads();
  ASSERT_TRUE(sim.WaitFor([&](const psim::Device& d) { return d.counters().flowBlocks >= atOk + 200; }, 30000));
  // A message shown again stays until answered: give its window the time
  // to come up.
  HWND again = nullptr;
  for (int round = 0; round < 125 && again == nullptr; ++round, Sleep(20))
    again = lmtest::ShownNow(program.dwProcessId, title);
  EXPECT_EQ(again, nullptr) << "the door's message again while nothing waits for the printer";
  if (again != nullptr) lmtest::Screenshot(again, "inkwatch_flow_door_open_again", msgdlgtest::MessageShot(0x70000));
  Sim("clear cover-open");
  if (again != nullptr) {
    EXPECT_TRUE(lmtest::WaitGone(again));
  }
  ASSERT_TRUE(StatusRead(2));
  EXPECT_EQ(lmtest::ShownNow(program.dwProcessId, title), nullptr);
  EXPECT_EQ(Sent(iwtest::kPanelResume), 0);
  EXPECT_EQ(Sent(iwtest::kPanelCancel), 0);
}

}  // namespace
