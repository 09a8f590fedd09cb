// The stand-alone status check against a scripted printer: what each
// condition shows once, the panel commands the answers send, and what the
// record's status and flags hold afterwards.
#include "printer/status/inkwatch/core/stand_alone.h"

#include <gtest/gtest.h>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/library.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/msg_interface.h"
#include "printer/status/inkwatch/tests/printer_fake.h"
#include "shared/clock.h"
#include "shared/page_info.h"

namespace {

using iwtest::Reply;
using Log = std::vector<std::string>;

constexpr std::uint8_t kWorking = 0x08;  // byte 13: a copy runs
constexpr std::uint8_t kBoth = 0x42;     // byte 11: both cartridges

class StandAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    clk::UseVirtualTime(true);
    record.wTransport = dvrec::PT_DEVICE;
    record.wModel = 0x40;
    record.pPageInfo = &info;
    langmon::SetUpLibrary(langmon::kStatusMonitorLibrary);
    Script("* 2");
  }
  void TearDown() override {
    langmon::SetUpLibrary(langmon::kMonitorLibrary);
    langmon::msgdlg::ClearScript();
    clk::UseVirtualTime(false);
  }
  void Script(const std::string& text) { ASSERT_TRUE(langmon::msgdlg::UseScript(text)); }
  // The log lines of one kind ("show", "delete") with their ids.
  Log Logged(const std::string& kind) {
    Log out;
    for (const std::string& l : langmon::msgdlg::ScriptLog())
      if (l.rfind(kind + " ", 0) == 0) out.push_back(l.substr(kind.size() + 1));
    return out;
  }
  bool Check() {
    std::uint8_t status[1024] = {};
    return inkwatch::CheckStatusInStandAlone(&record, status, printer);
  }

  DVDATAREC record = {};
  PageInfo info = {};
  iwtest::PrinterFake printer;
  testsupport::DebugCapture capture;
};

TEST_F(StandAlone, IdlePrinterIsReadOnceAndAFailedReadFails) {
  printer.statuses = {Reply(0x04, 0, kBoth, 0, 0)};  // paper out, nothing running
  EXPECT_TRUE(Check());
  EXPECT_EQ(printer.queries, 1);
  EXPECT_TRUE(Logged("show").empty());

  EXPECT_FALSE(Check()) << "no reply left";
  EXPECT_TRUE(capture.Has("CheckStatusInStandAlone: GetStatus fail\n"));
}

TEST_F(StandAlone, PaperOutDuringACopyResumesOnceAndCancels) {
  // Resume comes at the second poll; the paper stays out for two more
  // reads, then the copy goes on and the printer is ready.
  Script("0x50000 2 after 1");
  const auto out = Reply(0x04, 0, kBoth, 0, kWorking);
  printer.statuses = {out, out, out, out, out, Reply(0x00, 0, kBoth, 0, kWorking), Reply(0x01, 0, kBoth, 0, kWorking)};
  EXPECT_TRUE(Check());
  EXPECT_EQ(Logged("show"), Log{"0x50000"});
  EXPECT_EQ(printer.Count(iwtest::kResume), 1);
  EXPECT_EQ(printer.Count(iwtest::kCancel), 0);
  EXPECT_EQ(Logged("delete"), Log{"0x50000"});
  EXPECT_EQ(info.dwStatus, 0x10000u) << "the condition ended: no error";
  EXPECT_GE(clk::SleptMs(), 6u * inkwatch::kStandAloneReadPauseMs) << "a pause before each new read";

  Script("0x50000 1");
  printer.writes.clear();
  printer.statuses = {out, out};
  EXPECT_TRUE(Check());
  EXPECT_EQ(printer.Count(iwtest::kCancel), 1);
  EXPECT_EQ(printer.Count(iwtest::kResume), 0);
}

// The stops are the device library's: each its message, the first of them
// in the order paper out, jam, door, wrong size; the message closes with
// its own stop, and the next stop then gets its own.
TEST_F(StandAlone, EachStopShowsItsOwnMessageUntilItIsOver) {
  // byte 8 of each status while the copy runs (ready last); messages shown
  const struct {
    std::vector<std::uint8_t> states;
    Log shown;
  } cases[] = {
      {{0x04, 0x01}, {"0x50000"}},
      {{0x08, 0x01}, {"0x40000"}},
      {{0x02, 0x01}, {"0x70000"}},
      {{0x40, 0x01}, {"0x90000"}},
      {{0x0C, 0x01}, {"0x50000"}},  // paper out before a jam
      {{0x0A, 0x01}, {"0x40000"}},  // a jam before the door
      {{0x42, 0x01}, {"0x70000"}},  // the door before the size
      // Four at once, put right one at a time.
      {{0x4E, 0x4A, 0x42, 0x40, 0x01}, {"0x50000", "0x40000", "0x70000", "0x90000"}},
      {{0x08, 0x04, 0x00, 0x01}, {"0x40000", "0x50000"}},  // the jam cleared, then the paper out
  };
  for (const auto& c : cases) {
    Script("* never");
    for (std::uint8_t state : c.states) printer.statuses.push_back(Reply(state, 0, kBoth, 0, kWorking));
    info.dwStatus = 0;
    EXPECT_TRUE(Check());
    EXPECT_EQ(Logged("show"), c.shown) << int(c.states[0]);
    EXPECT_EQ(Logged("delete"), c.shown) << int(c.states[0]);
    EXPECT_EQ(info.dwStatus, 0x10000u) << "the stop over: no error";
  }
}

TEST_F(StandAlone, ADialogThatCannotBeShownStillStoresItsStatus) {
  ASSERT_TRUE(langmon::msgdlg::Show(0x2e0000, &record));  // the error dialog's class is taken
  printer.statuses = {Reply(0x08, 0, kBoth, 0, kWorking), Reply(0x01, 0, kBoth, 0, kWorking)};
  EXPECT_TRUE(Check());
  EXPECT_EQ(info.dwStatus, 0x40000u);
  EXPECT_TRUE(capture.Has("ShowMsgDlg: g_pErrorDlg is not NULL\n"));
  langmon::msgdlg::Delete(0x2e0000);
  capture.Clear();
  EXPECT_TRUE(langmon::msgdlg::Delete(0x1d0000)) << "no progress dialog open: still a success";
  EXPECT_EQ(capture.Lines(), Log{"DeleteMsgDlg: g_pProgressDlg is not NULL\n"});
}

TEST_F(StandAlone, InkWarningsFollowTheInk) {
  // byte 12; the warning shown (0: none); flags afterwards
  const struct {
    std::uint8_t ink;
    const char* warning;
    std::uint32_t flags;
  } steps[] = {
      {0x10, "0x8", 0x01}, {0x14, "0x10", 0x03}, {0x14, nullptr, 0x03}, {0x04, nullptr, 0x02}, {0x00, nullptr, 0x00},
  };
  for (const auto& s : steps) {
    Script("* 2");
    printer.statuses = {Reply(0x01, 0, kBoth, s.ink, kWorking)};
    EXPECT_TRUE(Check());
    EXPECT_EQ(Logged("show"), s.warning ? Log{s.warning} : Log{}) << int(s.ink) << capture.Text();
    EXPECT_EQ(record.dwStandAloneFlags, s.flags) << int(s.ink);
  }
  EXPECT_EQ(printer.Count(iwtest::kCancel), 0);
}

TEST_F(StandAlone, CartridgeAndInkProblemsCancelTheWork) {
  // byte 11, byte 12, script; dialogs shown; whether the work is cancelled
  const struct {
    std::uint8_t cartridges, ink;
    const char* script;
    Log shown;
    bool cancelled;
  } cases[] = {
      {0x00, 0, "0xb0000 2\n0x150000 1", {"0xB0000", "0x150000"}, true},
      {0x00, 0, "0xb0000 1", {"0xB0000"}, true},
      {0x05, 0, "* 2", {"0xA0000"}, true},      // a photo cartridge alone
      {0x02, 0, "* 2", {"0x1"}, false},         // colour missing, answered go on
      {0x40, 0, "* 1", {"0x2"}, true},          // black missing, answered stop
      {kBoth, 0x28, "0x140000 1", {"0x140000"}, true},
      {kBoth, 0x08, "0x120000 2\n0x160000 1", {"0x120000", "0x160000"}, true},
  };
  for (const auto& c : cases) {
    Script(c.script);
    record.dwStandAloneFlags = 0;
    printer.writes.clear();
    printer.statuses = {Reply(0x01, 0, c.cartridges, c.ink, kWorking)};
    EXPECT_TRUE(Check());
    EXPECT_EQ(Logged("show"), c.shown) << c.script;
    EXPECT_EQ(printer.Count(iwtest::kCancel), c.cancelled ? 1 : 0) << c.script;
  }
  // Shown once while the condition lasts.
  Script("* 2");
  printer.statuses = {Reply(0x01, 0, 0x00, 0, kWorking)};
  record.dwStandAloneFlags = 0x30;
  EXPECT_TRUE(Check());
  EXPECT_TRUE(Logged("show").empty());
}

TEST_F(StandAlone, FaultsErrorsAndTheUnsupportedPhotoCartridgeShowOnceUntilTheyClear) {
  // status bytes 8, 9, 11; the dialog expected at the first of two reads
  const struct {
    std::uint8_t b8, b9, b11;
    const char* first;
    std::uint32_t flag;
  } cases[] = {
      {0x01, 0x04, kBoth, "0xF0000", 0x40},    // the cartridge wizard (colour cartridge)
      {0x20, 0x00, kBoth, "0x60000", 0x80},
      {0x01, 0x40, kBoth, "0x310000", 0x200},
  };
  for (const auto& c : cases) {
    Script("* 1");
    record.dwStandAloneFlags = 0;
    const auto bad = Reply(c.b8, c.b9, c.b11, 0, kWorking);
    auto run = [&](const lmtest::Block& status) {
      printer.statuses.assign(8, status);  // the wizard reads the status itself too
      EXPECT_TRUE(Check());
      return Logged("show");
    };
    const Log first = run(bad);
    ASSERT_FALSE(first.empty()) << capture.Text();
    EXPECT_EQ(first.front(), c.first);
    EXPECT_EQ(record.dwStandAloneFlags & c.flag, c.flag);
    EXPECT_EQ(run(bad), first) << "not again while it lasts";
    run(Reply(0x01, 0, kBoth, 0, 0));
    EXPECT_EQ(record.dwStandAloneFlags & c.flag, 0u) << "cleared with the condition";
    EXPECT_EQ(run(bad).size(), 2 * first.size()) << "shown again when it returns";
  }
}

}  // namespace
