// inkwatch.exe against the printer simulator, beside the despooling host
// that runs langmon.dll: the panel's cleaning and alignment followed with
// their dialogs and pattern jobs, the new-cartridge question and langmon's
// alignment in inkwatch's process, the card and camera messages, unplugging
// and the end. Dialogs of both processes are answered from one script file
// and logged to one file; the clock is virtual in both.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printer/devlib/shell/registry.h"
#include "printer/devlib/tests/window_user.h"
#include "printer/status/inkwatch/tests/program_fixture.h"
#include "printer/status/inkwatch/tests/settings_values.h"

namespace {

using iwtest::kPanelCancel;
using iwtest::kPanelResume;
using iwtest::kPanelScan;
using iwtest::SetSetting;
using Log = std::vector<std::string>;

class Watching : public iwtest::ProgramTest {};

// Cleaning on the panel: its progress, the end dialog answered 2, the test
// page asked first; its answer 7 cleans without an end dialog and aligns
// (the sheet scanned by the printer after the scan command), and the
// closing 0x260000 answered 2 prints the test page again. Each pattern goes
// through the spooler as the 24-byte maintenance job and reaches the
// simulator.
TEST_F(Watching, PanelCleaningThenTestPageCleaningAndAlignment) {
  Start("set byte 13 2\nat eject=3 chart",
        "0x1d0000 never\n0x1e0000 2\n0x1a0000 2\n0x1b0000 never\n0x1c0000 7\n0x1c0000 1\n0x200000 2\n"
        "0x230000 never\n0x210000 3\n0x240000 never\n0x260000 2\n* 1\n");
  ASSERT_TRUE(WaitFor("show 0x1D0000")) << ::testing::PrintToString(Dialogs());
  Sim("set byte 13 0");
  ASSERT_TRUE(WaitFor("answer 0x1C0000 1")) << ::testing::PrintToString(Dialogs());
  EXPECT_EQ(Shown(), Log({"0x1D0000", "0x1E0000", "0x1A0000", "0x1B0000", "0x1C0000", "0x1D0000", "0x200000",
                          "0x230000", "0x210000", "0x240000", "0x260000", "0x1B0000", "0x1C0000"}));
  EXPECT_EQ(DocumentsNamed("Print Test Pattern"), 2);
  EXPECT_EQ(DocumentsNamed("Clean Nozzles"), 1);
  EXPECT_EQ(DocumentsNamed("Alignment"), 1);
  const Log calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "WritePort(USB001, 24) -> 1, 24 written"), 4);
  EXPECT_EQ(CleanPages(), 4u);
  EXPECT_EQ(Sent(kPanelScan), 1);
}

// Alignment on the panel: progress while the sheet prints, then the scan
// started on the printer takes the wizard to 0x240000 without the scan
// command; the end dialog answered 1 ends it.
TEST_F(Watching, PanelAlignmentScannedOnThePrinter) {
  Start("set byte 13 0x24", "0x230000 never\n0x210000 never\n0x240000 never\n0x220000 1\n* 1\n");
  ASSERT_TRUE(WaitFor("show 0x230000")) << ::testing::PrintToString(Dialogs());
  Sim("set byte 13 0x04");
  ASSERT_TRUE(WaitFor("show 0x210000")) << ::testing::PrintToString(Dialogs());
  Sim("set byte 13 0x05");
  ASSERT_TRUE(WaitFor("show 0x240000")) << ::testing::PrintToString(Dialogs());
  Sim("set byte 13 0");
  ASSERT_TRUE(WaitFor("answer 0x220000 1")) << ::testing::PrintToString(Dialogs());
  EXPECT_EQ(Shown(), Log({"0x230000", "0x210000", "0x240000", "0x220000"}));
  EXPECT_EQ(Sent(kPanelScan), 0);
  EXPECT_EQ(Sent(kPanelCancel), 0);
}

// An alignment left before its sheet was printed only closes the progress
// dialog; one cancelled at the sheet dialog sends the panel cancel, once per
// answer.
TEST_F(Watching, PanelAlignmentLeftOrCancelled) {
  Start("set byte 13 0x24", "0x230000 never\n0x210000 1\n* 1\n");
  ASSERT_TRUE(WaitFor("show 0x230000")) << ::testing::PrintToString(Dialogs());
  Sim("set byte 13 0");
  ASSERT_TRUE(WaitFor("delete 0x230000")) << ::testing::PrintToString(Dialogs());
  ASSERT_TRUE(StatusRead(5));
  EXPECT_EQ(Shown(), Log({"0x230000"}));

  Sim("set byte 13 0x04");
  ASSERT_TRUE(WaitFor("answer 0x210000 1")) << ::testing::PrintToString(Dialogs());
  Sim("set byte 13 0");
  ASSERT_TRUE(StatusRead(5));
  EXPECT_GE(Count("answer 0x210000 1"), 1);
  EXPECT_EQ(Sent(kPanelCancel), Count("answer 0x210000 1"));
}

// A new cartridge: answer 2 runs langmon's alignment wizard in inkwatch's
// process; its chart reaches the simulator through the host, which needs
// the device lock inkwatch let go of. The question is not asked again.
TEST_F(Watching, NewCartridgeAlignedThroughLangmon) {
  // The chart is reported once the page is out.
  Start("left-new\nat eject=1 chart", "0x1f0000 2\n0x200000 2\n0x210000 1\n* 1\n");
  ASSERT_TRUE(WaitFor("answer 0x210000 1")) << ::testing::PrintToString(Dialogs()) << ::testing::PrintToString(Calls());
  // The printer left the alignment when it was cancelled.
  Sim("clear chart");
  EXPECT_EQ(DocumentsNamed("Alignment"), 1);
  EXPECT_EQ(CleanPages(), 1u);
  ASSERT_TRUE(StatusRead(5));  // cycles after the wizard
  EXPECT_EQ(Count("show 0x1F0000"), 1);
}

// Answer 9: the alignment sent back to the printer's defaults only.
TEST_F(Watching, NewCartridgeNotAligned) {
  Start("left-new", "0x1f0000 9\n* 1\n");
  ASSERT_TRUE(WaitFor("answer 0x1F0000 9")) << ::testing::PrintToString(Dialogs());
  EXPECT_TRUE(sim.WaitFor([](const psim::Device& d) { return d.counters().alignmentPackets == 1; }, 10000));
  ASSERT_TRUE(StatusRead(5));
  EXPECT_EQ(Shown(), Log({"0x1F0000"}));
  EXPECT_EQ(DocumentsNamed("Alignment"), 0);
  EXPECT_EQ(Counter(&psim::Counters::alignmentPackets), 1u);
}

// The question in its real window: the box ticked and No clicked answer 9,
// the alignment sent back and nothing printed.
TEST_F(Watching, NewCartridgeQuestionInItsWindow) {
  Start("left-new", "");
  HWND question = lmtest::WaitWindow(program.dwProcessId, "Align Print Head");
  ASSERT_NE(question, nullptr);
  HWND box = GetDlgItem(question, 1530);
  HWND no = FindWindowExA(question, nullptr, "Button", "No");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(no, nullptr);
  SendMessageTimeoutA(box, BM_CLICK, 0, 0, SMTO_BLOCK, 5000, nullptr);
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageTimeoutA(no, BM_CLICK, 0, 0, SMTO_BLOCK, 5000, nullptr);
  EXPECT_TRUE(sim.WaitFor([](const psim::Device& d) { return d.counters().alignmentPackets == 1; }, 30000));
  ASSERT_TRUE(StatusRead(5));
  EXPECT_FALSE(IsWindowVisible(question));
  EXPECT_EQ(DocumentsNamed("Alignment"), 0);
  EXPECT_EQ(Counter(&psim::Counters::alignmentPackets), 1u);
}

// The question waits while the set-up program runs, and goes while another
// program holds the device lock, to be asked again after.
TEST_F(Watching, NewCartridgeQuestionHeldBackAndWithdrawn) {
  HANDLE setup = CreateEventA(nullptr, TRUE, FALSE, "TX_SETUP");
  Start("left-new", "0x1f0000 never\n* 1\n");
  ASSERT_TRUE(StatusRead(10));
  EXPECT_EQ(Count("show 0x1F0000"), 0);
  CloseHandle(setup);
  ASSERT_TRUE(WaitFor("show 0x1F0000")) << ::testing::PrintToString(Dialogs());
  {
    lmtest::OtherHolder holder;
    ASSERT_TRUE(holder.holding());
    ASSERT_TRUE(WaitFor("delete 0x1F0000")) << ::testing::PrintToString(Dialogs());
  }
  ASSERT_TRUE(WaitFor("show 0x1F0000", 2)) << ::testing::PrintToString(Dialogs());
}

// A card message shown once while its bit is set and closed when it clears;
// unplugging closes the open dialog, polling resumes after the replug, and
// StmExit ends the program.
TEST_F(Watching, CardMessageUnplugAndEnd) {
  Start("set byte 20 0x08", "0x290000 never\n0x80000 never\n* 1\n");
  ASSERT_TRUE(WaitFor("show 0x290000")) << ::testing::PrintToString(Dialogs());
  Sim("set byte 20 0");
  ASSERT_TRUE(WaitFor("delete 0x290000")) << ::testing::PrintToString(Dialogs());
  EXPECT_EQ(Count("show 0x290000"), 1);

  Sim("set byte 16 0x10");
  ASSERT_TRUE(WaitFor("show 0x80000")) << ::testing::PrintToString(Dialogs());
  Sim("unplug");
  ASSERT_TRUE(WaitFor("delete 0x80000")) << ::testing::PrintToString(Dialogs());
  EXPECT_EQ(Count("show 0x20000"), 0) << "no off-line dialog";
  Sim("set byte 16 0");
  Sim("replug");
  Sim("set byte 20 0x08");
  ASSERT_TRUE(WaitFor("show 0x290000", 2)) << ::testing::PrintToString(Dialogs());

  SetSetting(langmon::reg::kStmExit, 1);
  EXPECT_TRUE(Ended(20000));
  DWORD code = 0xDEAD;
  GetExitCodeProcess(program.hProcess, &code);
  EXPECT_EQ(code, 0u);
}

// Paper out while the printer copies on its own: one 0x50000, whose Resume
// sends the resume packet once.
TEST_F(Watching, PaperOutDuringACopy) {
  Start("busy 8\npaper-out until resume", "0x50000 2 after 1\n* 1\n");
  ASSERT_TRUE(WaitFor("answer 0x50000 2")) << ::testing::PrintToString(Dialogs());
  ASSERT_TRUE(sim.WaitFor([](const psim::Device& d) { return !d.Active(psim::Cond::kPaperOut); }, 10000));
  Sim("clear busy");
  ASSERT_TRUE(StatusRead(10));
  EXPECT_EQ(Count("show 0x50000"), 1);
  EXPECT_EQ(Sent(kPanelResume), 1);
}

// PausePolling 1: the program leaves the device alone until it is 0 again.
// It is written while another program holds the device lock, between two
// of the status monitor's cycles (which hold the lock while they talk to the
// device): every cycle after it reads the pause.
TEST_F(Watching, PausePollingStopsDeviceTraffic) {
  Start("", "* 1\n");
  ASSERT_TRUE(StatusRead(3));
  std::uint64_t before = 0;
  {
    lmtest::OtherHolder holder;
    ASSERT_TRUE(holder.holding());
    SetSetting(langmon::reg::kPausePolling, 1);
    before = sim.Received().size();
  }
  Sleep(3000);
  EXPECT_EQ(sim.Received().size(), before);
  SetSetting(langmon::reg::kPausePolling, 0);
  EXPECT_TRUE(StatusRead(3));
}

}  // namespace
