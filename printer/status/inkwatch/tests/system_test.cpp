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

#include "printer/langmon/shell/registry.h"
#include "printer/langmon/tests/devlib_fixture.h"
#include "printer/langmon/tests/host_fixture.h"
#include "printer/status/inkwatch/tests/settings_values.h"
#include "tools/patterngen/patterngen.h"

namespace {

using iwtest::SetSetting;
using Log = std::vector<std::string>;

class Watching : public lmtest::ThroughHost {
 protected:
  void SetUp() override {
    ThroughHost::SetUp();
    const std::wstring wide = lmtest::DriverFolder();
    std::string error;
    ASSERT_EQ(patterngen::WriteAll(std::string(wide.begin(), wide.end()), true, &error), patterngen::kFileCount)
        << error;
    // Pattern jobs are waited for until they leave the queue.
    printerAttributes = PRINTER_ATTRIBUTE_LOCAL;
    SetSetting(langmon::reg::kStmExit, 0);
    SetSetting(langmon::reg::kPausePolling, 0);
  }
  void TearDown() override {
    SetSetting(langmon::reg::kStmExit, 1);
    if (program_.hProcess != nullptr) {
      if (WaitForSingleObject(program_.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(program_.hProcess, 1);
      CloseHandle(program_.hProcess);
      CloseHandle(program_.hThread);
    }
    SetSetting(langmon::reg::kStmExit, 0);
    SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
    ThroughHost::TearDown();
  }
  // The printer, the host and inkwatch.exe answering from `dialogs` (none:
  // its dialog windows, without Lingua: the failure box through the
  // message-box switch).
  void Start(const std::string& simScript, const std::string& dialogs) {
    StartDevice(simScript, L"USB001", 1, L"langmon");
    StartHost();
    if (dialogs.empty()) {
      SetEnvironmentVariableW(L"QTEST_MSGDLG_SCRIPT", nullptr);
      SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1");
    } else {
      Script(dialogs);
    }
    std::wstring exe = lmtest::BinFolder() + L"inkwatch.exe";
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    ASSERT_TRUE(
        CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &program_));
  }
  // Waits up to 60 s for `times` lines of the dialog log.
  bool WaitFor(const std::string& line, int times = 1) {
    for (int round = 0; round < 3000; ++round) {
      if (Count(line) >= times) return true;
      Sleep(20);
    }
    return false;
  }
  int Count(const std::string& line) {
    const Log all = Dialogs();
    return static_cast<int>(std::count(all.begin(), all.end(), line));
  }
  // Pages the simulator printed without error.
  std::size_t CleanPages() {
    std::size_t clean = 0;
    sim.With([&](const psim::Device& d) {
      for (const psim::PageRecord& p : d.pages()) clean += p.printed && p.errors.empty();
    });
    return clean;
  }
  // How often the host sent `packet`.
  int Sent(const std::vector<std::uint8_t>& packet) {
    const std::vector<std::uint8_t> all = sim.Received();
    int n = 0;
    for (auto at = all.begin(); (at = std::search(at, all.end(), packet.begin(), packet.end())) != all.end(); ++at) ++n;
    return n;
  }
  // Waits until the printer has answered `more` status queries.
  bool StatusRead(std::uint64_t more) {
    std::uint64_t from = 0;
    sim.With([&](const psim::Device& d) { from = d.counters().queries[2]; });
    return sim.WaitFor([&](const psim::Device& d) { return d.counters().queries[2] >= from + more; }, 30000);
  }
  // A visible dialog window of inkwatch.exe whose title starts with `title`, waited for up
  // to 60 s.
  HWND ProgramDialog(const std::string& title) {
    struct Search {
      DWORD pid;
      std::string title;
      HWND found;
      std::vector<std::string> seen;
    } search = {program_.dwProcessId, title, nullptr, {}};
    for (int round = 0; round < 3000 && search.found == nullptr; ++round) {
      EnumWindows(
          [](HWND w, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            char text[128] = {};
            GetWindowTextA(w, text, sizeof text);
            if (pid == s->pid) s->seen.push_back(std::string(text) + (IsWindowVisible(w) ? " (visible)" : ""));
            if (pid != s->pid || !IsWindowVisible(w) || std::string(text).rfind(s->title, 0) != 0) return TRUE;
            s->found = w;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&search));
      if (search.found == nullptr) Sleep(20);
      if (round < 2999 && search.found == nullptr) search.seen.clear();
    }
    if (search.found == nullptr) ADD_FAILURE() << ::testing::PrintToString(search.seen);
    return search.found;
  }
  bool Ended(DWORD ms) { return WaitForSingleObject(program_.hProcess, ms) == WAIT_OBJECT_0; }

  PROCESS_INFORMATION program_ = {};
};

const std::vector<std::uint8_t> kCancel = {0x1B, 0x90, 0x70, 0, 0, 0, 0, 0x00};
const std::vector<std::uint8_t> kResume = {0x1B, 0x90, 0x11, 0, 0, 0, 0, 0xA1};
const std::vector<std::uint8_t> kScan = {0x1B, 0x90, 0x80, 0, 0, 0, 0, 0x10};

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
  EXPECT_EQ(Sent(kScan), 1);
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
  EXPECT_EQ(Sent(kScan), 0);
  EXPECT_EQ(Sent(kCancel), 0);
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
  EXPECT_EQ(Sent(kCancel), Count("answer 0x210000 1"));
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
  Sleep(500);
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
  HWND question = ProgramDialog("Align Print Head");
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
  GetExitCodeProcess(program_.hProcess, &code);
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
  EXPECT_EQ(Sent(kResume), 1);
}

// PausePolling 1: the program leaves the device alone until it is 0 again.
TEST_F(Watching, PausePollingStopsDeviceTraffic) {
  Start("", "* 1\n");
  ASSERT_TRUE(StatusRead(3));
  SetSetting(langmon::reg::kPausePolling, 1);
  Sleep(1500);  // a cycle under way ends
  const std::uint64_t before = sim.Received().size();
  Sleep(2000);
  EXPECT_EQ(sim.Received().size(), before);
  SetSetting(langmon::reg::kPausePolling, 0);
  EXPECT_TRUE(StatusRead(3));
}

}  // namespace
