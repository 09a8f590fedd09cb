// The status protocol against the printer simulator: alerts answered through
// the scripted dialogs, the status thread's round, the job-start checks,
// the dialog waits that end by themselves, and the alignment values.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/status.h"
#include "printer/devlib/tests/sim_fixture.h"
#include "shared/clock.h"
#include "shared/cport.h"
#include "shared/page_info.h"

namespace {

using lmtest::kPrinter;
using Ids = std::vector<std::uint32_t>;

class StatusSim : public lmtest::SimTest {
 protected:
  // The base comes first, since StartDevice and Open need its simulator. The cartridge types agree
  // with the simulator's starting byte 11 of 0x42, whose halves 4 and 2 decode to types 5 and 4.
  // The record points at the fixture's own page info, which outlives the close in TearDown.
  void SetUp() override {
    SimTest::SetUp();
    StartDevice();
    ASSERT_TRUE(Open(&record));
    info = PageInfo();
    record.pPageInfo = &info;
    record.bLeftCart = 5;
    record.bRightCart = 4;
  }
  // A test may leave the record marked off-line, so the mark is cleared before the close. The
  // record is closed while the simulator still serves the pipe, hence before the base's TearDown.
  void TearDown() override {
    record.dwOffline = 0;
    langmon::CloseDataRecord(&record);
    SimTest::TearDown();
  }
  // Status rounds until one fails (FALSE) or `rounds` have passed (TRUE).
  bool Rounds(int rounds = 6) {
    // An alert need not be met in the first round, so several are run. TRUE also means that the
    // rounds after a handled alert went through.
    for (int i = 0; i < rounds; ++i)
      if (!langmon::CheckStatusInPrinting(&record)) return false;
    return true;
  }
  // Adds up the counters of all query kinds, so a query other than the status query also moves the
  // count that AtQuery builds on.
  std::uint64_t Queries() {
    std::uint64_t total = 0;
    sim.With([&](const psim::Device& d) {
      for (std::uint64_t n : d.counters().queries) total += n;
    });
    return total;
  }
  // `command` when the device has taken `more` further queries.
  void AtQuery(int more, const std::string& command) {
    // The simulator's trigger is an absolute count: with 7 queries taken and `more` 3, the line
    // reads "at query=10 ...". The count is read here, so call this directly before the wait it is
    // meant to end.
    Sim("at query=" + std::to_string(Queries() + more) + " " + command);
  }
  psim::Counters Counters() {
    // The counters are copied out inside With, so a test compares a snapshot that later queries
    // don't change.
    psim::Counters c;
    sim.With([&](const psim::Device& d) { c = d.counters(); });
    return c;
  }

  DVDATAREC record = {};
  PageInfo info = {};
};

TEST_F(StatusSim, PaperOutResumedAndJamReplayed) {
  langmon::msgdlg::UseScript("0x50000 2\n0x40000 2");
  Sim("paper-out");
  EXPECT_TRUE(Rounds());
  EXPECT_EQ(Counters().panelResume, 1u);
  EXPECT_EQ(info.dwStatus, 0x10000u);
  EXPECT_EQ(info.dwFlags & pageinfo::PI_ERROR, 0u);
  // Paper out answered with 2 resumes the device without asking for the page again; the jam below
  // differs in exactly this flag.
  EXPECT_EQ(record.dwReplayPage, 0u);
  EXPECT_EQ(record.dwDeviceAbort, 0u);
  EXPECT_EQ(WaitForSingleObject(record.hNoAlertEvent, 0), WAIT_OBJECT_0) << "the writer may go on";

  // Virtual time runs on through the whole test, so the jam's wait of at least 8000 ms is measured
  // from here.
  const std::uint64_t before = clk::SleptMs();
  Sim("jam");
  EXPECT_TRUE(Rounds());
  EXPECT_EQ(record.dwReplayPage, 1u);
  EXPECT_GE(clk::SleptMs() - before, 8000u);
  // The counter is cumulative: one resume for the paper and one for the jam.
  EXPECT_EQ(Counters().panelResume, 2u);
  EXPECT_EQ(lmtest::DialogsShown(), (Ids{0x50000, 0x40000}));
}

TEST_F(StatusSim, CancelSendsThePanelCancelAndAborts) {
  // Answer 1 is the cancel here. It sends the panel's cancel, sets the abort flag and makes the
  // round fail, where 2 would have resumed.
  langmon::msgdlg::UseScript("0x50000 1 after 2");
  Sim("paper-out");
  EXPECT_FALSE(Rounds());
  EXPECT_EQ(Counters().panelCancel, 1u);
  EXPECT_EQ(record.dwDeviceAbort, 1u);
  EXPECT_EQ(info.dwStatus, 0x270000u);
  EXPECT_NE(info.dwFlags & pageinfo::PI_ERROR, 0u);
  EXPECT_TRUE(capture.Has("CheckStatusInPrinting: HandleAlert fail\n")) << capture.Text();
}

TEST_F(StatusSim, BlackCartridgeTakenOutWhilePrinting) {
  Sim("right-removed");
  EXPECT_FALSE(Rounds());
  EXPECT_TRUE(capture.Has("HandleAlert: PrinterReadyMask found, it's unreasonable\n"));
  EXPECT_EQ(lmtest::DialogsShown(), (Ids{2}));
  // The event is set although the round failed, so a thread waiting on it is released.
  EXPECT_EQ(WaitForSingleObject(record.hBufferReadyEvent, 0), WAIT_OBJECT_0);
}

TEST_F(StatusSim, AStatusReplyInTheRoundIsEaten) {
  // The query is written directly and its reply left unread, so the rounds meet a status reply
  // where they look for alerts. They must consume it and still return TRUE.
  const cmdpkt::CommandPacket query = cmdpkt::MakePacket(cmdpkt::CMD_DEVICE_QUERY, 0x02);
  ASSERT_TRUE(langmon::WriteOut(&record, query.bytes, 8));
  EXPECT_TRUE(Rounds(3));
  EXPECT_TRUE(capture.Has("CheckStatusInPrinting: Oops, I eat a 0x1B81\n")) << capture.Text();
}

TEST_F(StatusSim, PrinterErrorsShowOncePerDocument) {
  // condition, error kind, code
  const struct {
    const char* cond;
    std::uint32_t kind;
    std::uint8_t code;
  } cases[] = {{"error-code 0x35", 1, 0x35}, {"error-2", 2, 0}, {"error-4", 4, 0}, {"error-8", 8, 0}};
  // Dialogs add up over the whole test, so the expected number is carried from case to case and
  // grows by one in each.
  std::size_t shown = 0;
  for (const auto& c : cases) {
    // Clearing these two fields makes the record look like a new document's. Without it, the next
    // condition would fail the round but show no dialog.
    record.bWarnShown = 0;
    record.dwDeviceAbort = 0;
    Sim(c.cond);
    EXPECT_FALSE(Rounds()) << c.cond;
    EXPECT_EQ(record.dwErrorKind, c.kind) << c.cond;
    EXPECT_EQ(record.bErrorCode, c.code) << c.cond;
    EXPECT_EQ(info.dwStatus, 0x60000u) << c.cond;
    EXPECT_EQ(record.dwDeviceAbort, 1u);
    EXPECT_EQ(lmtest::DialogsShown().size(), ++shown) << c.cond;
    // Raised again in the same document: the status, no dialog.
    Sim("clear all");
    EXPECT_TRUE(Rounds(3));
    Sim(c.cond);
    EXPECT_FALSE(Rounds()) << c.cond;
    EXPECT_EQ(lmtest::DialogsShown().size(), shown) << c.cond;
    Sim("clear all");
    EXPECT_TRUE(Rounds(3));
  }
  // Eight raises give four dialogs: the repeat within each case adds none.
  EXPECT_EQ(lmtest::DialogsShown(), (Ids{0x60000, 0x60000, 0x60000, 0x60000}));
}

TEST_F(StatusSim, InkLowOncePerDocument) {
  langmon::msgdlg::UseScript("4 2");
  Sim("left-low");
  EXPECT_TRUE(langmon::CheckCartridge(&record));
  // The first call leaves 0x2 in bWarnShown, and the second finds it there and shows nothing.
  EXPECT_TRUE(langmon::CheckCartridge(&record));
  EXPECT_EQ(lmtest::DialogsShown(), (Ids{4}));
  EXPECT_EQ(record.bWarnShown, 0x2);
  EXPECT_EQ(record.bLeftCart, 5);
  EXPECT_EQ(record.bRightCart, 4);
}

TEST_F(StatusSim, CoverOpenAtJobStartAndABusyScanner) {
  // The door's message has OK alone: it closes when the door is closed.
  langmon::msgdlg::UseScript("0x70000 never");
  Sim("cover-open");
  std::uint8_t block[56];
  // The cover's alert is read off the pipe first; otherwise the job-start check would meet that
  // alert instead of finding the open cover in a status reply.
  ASSERT_TRUE(langmon::ReadIn(&record, block, 56));
  ASSERT_EQ(block[1], 0x91) << "the cover's own alert is not this test's";
  AtQuery(3, "clear cover-open");
  EXPECT_TRUE(langmon::ProcessPrinterStatus(&record));
  EXPECT_EQ(lmtest::DialogsShown(), (Ids{0x70000}));
  // The script never answers, so the deletion at the end of the log comes from the wait seeing the
  // cover closed.
  EXPECT_EQ(langmon::msgdlg::ScriptLog().back(), "delete 0x70000");

  const std::uint64_t before = clk::SleptMs();
  Sim("busy");
  // The condition ends at the third query, so two replies still say busy, and two waits of 5 s
  // make the 10000 ms below.
  AtQuery(3, "clear busy");
  EXPECT_TRUE(langmon::ProcessPrinterStatus(&record));
  EXPECT_GE(clk::SleptMs() - before, 10000u) << "two waits of 5 s for the scanner";
  EXPECT_EQ(lmtest::DialogsShown().size(), 1u);
}

TEST_F(StatusSim, GetStatusBehindFlowControlAndAfterAnAlert) {
  Sim("fault prefix count 1");
  // Behind an 8-byte flow packet a 56-byte read has room for 48 bytes of the reply. A non-zero
  // byte 50 lies beyond them, so the zeros checked below show that the tail is cleared.
  Sim("set byte 50 0x77");
  std::uint8_t s[56];
  BOOL handled = FALSE;
  ASSERT_TRUE(langmon::GetStatus(&record, s, sizeof s, &handled));
  EXPECT_TRUE(handled);
  EXPECT_EQ(s[0], 0x1B);
  EXPECT_EQ(s[8], 0x01);
  EXPECT_EQ(s[11], 0x42);
  EXPECT_EQ(std::vector<std::uint8_t>(s + 48, s + 56), std::vector<std::uint8_t>(8, 0));

  langmon::msgdlg::UseScript("0x50000 2");
  Sim("paper-out");
  const std::uint64_t queries = Counters().queries[2];
  ASSERT_TRUE(langmon::GetStatus(&record, s, sizeof s, &handled));
  EXPECT_TRUE(handled);
  // The mask takes the ready bit 0x01 and the paper-out bit 0x04 together, so the reply must have
  // the first set and the second clear.
  EXPECT_EQ(s[8] & 0x05, 0x01);
  EXPECT_EQ(Counters().queries[2] - queries, 2u) << "exactly one more status query";
}

TEST_F(StatusSim, WaitsThatEndByThemselves) {
  // No dialog gets an answer from the script, so each result below comes from the wait's own look
  // at the device.
  langmon::msgdlg::UseScript("* never");
  // It is static because the starter is a lambda without captures, which could not reach an
  // ordinary local variable.
  static DVDATAREC* wizardFor = nullptr;
  langmon::SetAlignmentThreadStarter([](DVDATAREC* r) { wizardFor = r; });
  // 0x150000: a cartridge is back.
  Sim("left-removed\nright-removed");
  AtQuery(4, "clear all");
  EXPECT_EQ(langmon::WaitForDialog(0x150000, &record, 0xFFFFFFFF), 1);
  EXPECT_EQ(wizardFor, &record);
  // 0x160000: the ink is back.
  wizardFor = nullptr;
  Sim("left-out");
  AtQuery(3, "clear left-out");
  EXPECT_EQ(langmon::WaitForDialog(0x160000, &record, 0xFFFFFFFF), 1);
  EXPECT_EQ(wizardFor, &record);
  // The starter stays set in the library beyond this test, so it is taken out once the two waits
  // that use it are done.
  langmon::SetAlignmentThreadStarter(nullptr);
  EXPECT_TRUE(capture.Has("WaitForDialog: IsDialogAbort\n"));

  // The alignment scan: setup lines, scan started, id, answer.
  const struct {
    const char* setup;
    bool start;
    std::uint32_t id;
    // The answer depends on the id as well as on the scan: ok gives 10 for 0x170000 and 0x210000
    // but 2 for 0x240000, where failed gives 12 and cancelled 1. With no scan, the first two ids
    // end with 11.
    int answer;
  } scans[] = {{"", false, 0x170000, 11},           {"set scan ok 1", true, 0x170000, 10},
               {"", false, 0x210000, 11},           {"set scan ok 1", true, 0x210000, 10},
               {"set scan ok 2", true, 0x240000, 2}, {"set scan failed 2", true, 0x240000, 12},
               {"set scan cancelled 2", true, 0x240000, 1}};
  for (const auto& c : scans) {
    // Clears what the case before left behind, so that its conditions don't decide this wait.
    Sim("clear all");
    Sim(c.setup);
    if (c.start) {
      const cmdpkt::CommandPacket scan = cmdpkt::MakePacket(cmdpkt::CMD_PANEL, 0x80);
      ASSERT_TRUE(langmon::WriteOut(&record, scan.bytes, 8));
    }
    EXPECT_EQ(langmon::WaitForDialog(c.id, &record, 0xFFFFFFFF), c.answer) << c.setup << " " << std::hex << c.id;
  }
  // 0x210000 waits while the chart is printed and not scanned.
  Sim("chart");
  // The chart goes at the third query. The wait then finds neither chart nor scan and ends with
  // 11, as in the table's cases without a scan.
  AtQuery(3, "clear chart");
  EXPECT_EQ(langmon::WaitForDialog(0x210000, &record, 0xFFFFFFFF), 11);
  EXPECT_GE(Counters().queries[2], 3u);
}

TEST_F(StatusSim, TheOffLineDialogs) {
  langmon::msgdlg::UseScript("0x30000 never");
  // 0x20000 from a thread of its own, at once.
  EXPECT_EQ(langmon::WaitForDialog(0x20000, &record, 0xFFFFFFFF), 1);
  // The wait returns 1 without waiting for the dialog, whose own thread may show it later; the
  // argument 1 lets the check wait for it.
  EXPECT_EQ(lmtest::DialogsShown(1), (Ids{0x20000}));
  // 0x30000 ends when the device path opens again.
  Sim("unplug");
  // The wait for 0x30000 blocks this thread, so the device has to come back from another one. Its
  // Sleep is real time, not the virtual clock's.
  HANDLE replug = CreateThread(
      nullptr, 0,
      [](void* p) -> DWORD {
        Sleep(300);
        static_cast<psim::Server*>(p)->Command("replug");
        return 0;
      },
      &sim, 0, nullptr);
  // This record has a printer name and nothing else, so the wait has to open the device path
  // itself; the captured InitDataRecord line shows that it did.
  DVDATAREC standAlone = {};
  std::memcpy(standAlone.szPrinterName, kPrinter, (wcslen(kPrinter) + 1) * sizeof(wchar_t));
  EXPECT_EQ(langmon::WaitForDialog(0x30000, &standAlone, 0xFFFFFFFF), 1);
  // The thread uses the fixture's simulator, so it is waited for before the test goes on to its
  // end.
  WaitForSingleObject(replug, 5000);
  CloseHandle(replug);
  EXPECT_TRUE(capture.Has("InitDataRecord: success\n"));
  EXPECT_EQ(lmtest::DialogsShown(2), (Ids{0x20000, 0x30000}));
  record.dwOffline = 0;
}

}  // namespace
