// The checks and dialog waits over scripted replies: what stops printing
// and what each status publishes, the once-per-document warnings, the
// cartridge wizard, and the dialog waits that never end by themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/alerts.h"
#include "printer/devlib/core/job_checks.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/status_protocol.h"
#include "printer/devlib/tests/fake_host.h"
#include "shared/clock.h"
#include "shared/page_info.h"

namespace {

using lmtest::Block;
using lmtest::Status;
using Log = std::vector<std::string>;

class Checks : public ::testing::Test {
 protected:
  void SetUp() override {
    clk::UseVirtualTime(true);
    record.wTransport = dvrec::PT_DEVICE;
    record.wModel = 0x40;
    record.pPageInfo = &info;
    langmon::msgdlg::UseScript("* 2");
  }
  void TearDown() override {
    langmon::msgdlg::ClearScript();
    clk::UseVirtualTime(false);
  }
  // The dialogs shown so far.
  Log Shown() {
    Log shown;
    for (const std::string& l : langmon::msgdlg::ScriptLog())
      if (l.rfind("show ", 0) == 0) shown.push_back(l.substr(5));
    return shown;
  }

  DVDATAREC record = {};
  PageInfo info = {};
  lmtest::FakeHost host;
  testsupport::DebugCapture capture;
};

TEST_F(Checks, WhatStopsPrintingAndWhatItPublishes) {
  // bytes 8, 9, 10, 11; result; status published; error kind; dialog; box
  const struct {
    std::uint8_t b8, b9, b10, b11;
    bool ok;
    std::uint32_t status, kind;
    const char* dialog;
    bool box;
  } cases[] = {
      {0x01, 0x00, 0, 0x42, true, 0, 0, nullptr, false},
      {0x01, 0x80, 0, 0x42, false, 0, 0, nullptr, false},
      {0x01, 0x04, 0, 0x02, true, 0, 0, nullptr, false},  // a fault without the cartridge
      {0x01, 0x08, 0, 0x42, false, 0x100000, 0, "0x100000", false},
      {0x20, 0x00, 0, 0x42, false, 0x60000, 2, "0x60000", false},
      {0x10, 0x00, 0x35, 0x42, false, 0x60000, 1, "0x60000", false},
      {0x00, 0x10, 0, 0x42, false, 0x60000, 4, "0x60000", false},
      {0x00, 0x20, 0, 0x42, false, 0x60000, 8, "0x60000", false},
      {0x80, 0x10, 0, 0x42, false, 0, 0, nullptr, true},  // swath error first
      {0x01, 0x40, 0, 0x42, false, 0, 0, nullptr, true},
  };
  for (const auto& c : cases) {
    for (bool interactive : {true, false}) {
      record.bWarnShown = 0;
      record.dwErrorKind = 0;
      info.dwStatus = 0;
      host = lmtest::FakeHost();
      host.replies.assign(8, lmtest::Flow());
      langmon::msgdlg::UseScript("* 2");
      Block s = Status(c.b8, c.b9, c.b11);
      s[10] = c.b10;
      EXPECT_EQ(langmon::proto::CheckAbortStatus(&record, s.data(), interactive, host), c.ok) << int(c.b8);
      // A dialog answered 2 puts the status back to no error.
      EXPECT_EQ(info.dwStatus, interactive && c.dialog ? 0x10000u : c.status) << std::hex << int(c.b8) << " " << int(c.b9);
      EXPECT_EQ(Shown(), interactive && c.dialog ? Log{c.dialog} : Log{}) << int(c.b8) << " " << int(c.b9);
      EXPECT_EQ(record.dwErrorKind, interactive ? c.kind : 0u);
      if (interactive && c.kind == 1) {
        EXPECT_EQ(record.bErrorCode, 0x35);
      }
      EXPECT_EQ(host.boxes.size(), interactive && c.box ? 1u : 0u);
    }
  }
  // Once per document: the second error publishes without a dialog.
  host.replies.assign(8, lmtest::Flow());
  langmon::msgdlg::UseScript("* 2");
  const Block err = Status(0x20);
  EXPECT_FALSE(langmon::proto::CheckAbortStatus(&record, err.data(), true, host));
  EXPECT_FALSE(langmon::proto::CheckAbortStatus(&record, err.data(), true, host));
  EXPECT_EQ(Shown(), Log{"0x60000"});
}

TEST_F(Checks, InkWarningsOncePerDocument) {
  host.replies.assign(20, lmtest::Flow());
  // byte 12, dialog, result (the script answers 2), warnings-shown bits
  const Block both = Status(0x01, 0, 0x42, 0x14), colour = Status(0x01, 0, 0x42, 0x04);
  EXPECT_TRUE(langmon::proto::CheckInkLow(&record, both.data(), host));
  EXPECT_TRUE(langmon::proto::CheckInkLow(&record, colour.data(), host));
  EXPECT_EQ(record.bWarnShown, 0x3);
  EXPECT_EQ(Shown(), Log{"0x10"});
  record.bWarnShown = 0;
  langmon::msgdlg::UseScript("4 1");
  EXPECT_FALSE(langmon::proto::CheckInkLow(&record, colour.data(), host)) << "the answer 1 stops";

  // Ink out: the dialog once, the waiting dialog after 2; FALSE each time.
  langmon::msgdlg::UseScript("* 2\n0x160000 never");
  record.bWarnShown = 0;
  const Block out = Status(0x01, 0, 0x42, 0x28);
  host.replies.assign(4, lmtest::Flow());
  host.replies.push_back(Status(0x01, 0, 0x42, 0x00));  // ink back: the wait ends
  EXPECT_FALSE(langmon::proto::CheckInkOut(&record, out.data(), host));
  EXPECT_FALSE(langmon::proto::CheckInkOut(&record, out.data(), host));
  EXPECT_EQ(Shown(), (Log{"0x140000", "0x160000"}));
}

TEST_F(Checks, TheCartridgeWizardWhenBothAreFaulty) {
  langmon::msgdlg::UseScript("* 2");
  // 0xc0000 and 0xd0000, the cover closed with the colour one still faulty,
  // 0xe0000, then both still faulty.
  host.replies = {lmtest::Flow(), lmtest::Flow(), Status(0x02, 0x0C), Status(0x01, 0x0C), lmtest::Flow(),
                  Status(0x01, 0x0C), lmtest::Flow()};
  const Block s = Status(0x01, 0x0C);
  EXPECT_FALSE(langmon::proto::ShowPenFaultDialog(&record, s.data(), host));
  EXPECT_EQ(Shown(), (Log{"0xC0000", "0xD0000", "0xE0000", "0x110000"}));
  EXPECT_EQ(info.dwStatus, 0x10000u) << "answered 2: the status is cleared again";

  langmon::msgdlg::UseScript("* 2\n0xD0000 1");
  host.replies.assign(4, lmtest::Flow());
  EXPECT_FALSE(langmon::proto::ShowPenFaultDialog(&record, s.data(), host));
  EXPECT_EQ(Shown(), (Log{"0xC0000", "0xD0000"})) << "1 ends the wizard";
  const Block none = Status(0x01, 0x0C, 0x00);
  EXPECT_TRUE(langmon::proto::ShowPenFaultDialog(&record, none.data(), host));
}

// A printer for the waits of a stop's message: it answers each status
// query with its state (after `slowReads` flow blocks), takes the panel's
// commands as a printer does (Resume ends the stop unless it `lasts`, Cancel
// cancels the job), tells each change by an alert where it `alerts`, and
// changes at given reads as the user does at the printer. The job's own
// cancel comes at a given look of the wait.
class Printer : public lmtest::FakeHost {
 public:
  std::uint8_t b8 = 0x01, b9 = 0;
  bool lasts = false, alerts = false, panelFails = false, gone = false;
  // Its alerts come ahead of a reply still on its way.
  bool alertsFirst = false;
  int slowReads = 0;
  std::map<int, std::function<void(Printer&)>> atRead;
  int cancelAtLook = 0;
  int reads = 0, looks = 0;
  static constexpr int kReadsAtMost = 5000;

  void Set(std::uint8_t state, std::uint8_t faults = 0) {
    b8 = state, b9 = faults;
    if (!alerts) return;
    if (alertsFirst) replies.push_front(Status(b8, b9, 0x42, 0, true));
    else replies.push_back(Status(b8, b9, 0x42, 0, true));
  }
  bool WriteOut(DVDATAREC* r, const std::uint8_t* d, std::uint32_t n) override {
    FakeHost::WriteOut(r, d, n);
    if (n != 8 || d[0] != 0x1B) return true;
    if (d[1] == 0x80 && d[2] == 0x02) {
      for (int i = 0; i < slowReads; ++i) replies.push_back(lmtest::Flow());
      replies.push_back(Status(b8, b9));
    }
    if (d[1] == 0x90 && panelFails) return false;
    if (d[1] == 0x90 && d[2] == 0x11) lasts ? Set(b8, b9) : Set(0x01);
    if (d[1] == 0x90 && d[2] == 0x70) Set(static_cast<std::uint8_t>(b8 & ~0x01), 0x80);
    return true;
  }
  bool ReadIn(DVDATAREC* r, std::uint8_t* buffer, std::uint32_t count) override {
    const auto at = atRead.find(++reads);
    if (at != atRead.end()) at->second(*this);
    // A wait that does not end of itself ends here, failing its case,
    // rather than hang the test.
    if (reads > kReadsAtMost) gone = true;
    if (gone) return false;
    if (replies.empty()) replies.push_back(lmtest::Flow());
    return FakeHost::ReadIn(r, buffer, count);
  }
  bool JobCancelled(const DVDATAREC*) override { return cancelAtLook != 0 && ++looks >= cancelAtLook; }
  // A reply still to be read, asked for and left behind.
  bool ReplyLeft() const {
    for (const Block& b : replies)
      if (b[1] == 0x81) return true;
    return false;
  }
  // The panel commands sent (or tried).
  std::size_t Sent(std::uint8_t panel) const {
    return static_cast<std::size_t>(std::count_if(writes.begin(), writes.end(), [&](const Block& w) {
      return w.size() == 8 && w[1] == 0x90 && w[2] == panel;
    }));
  }
};

// What the user does at the printer while the message waits, at a read.
std::function<void(Printer&)> PutRight() {
  return [](Printer& p) { p.Set(0x01); };
}
std::function<void(Printer&)> PrinterCancel() {
  return [](Printer& p) { p.Set(static_cast<std::uint8_t>(p.b8 & ~0x01), 0x80); };
}
std::function<void(Printer&)> Then(std::uint8_t stop) {
  return [stop](Printer& p) { p.Set(stop); };
}
std::function<void(Printer&)> Unplug() {
  return [](Printer& p) { p.gone = true; };
}

// The ready check after a paper load or an eject, and the one wait of the
// message of what stops the printer: the message ends on the user's answer
// (Resume sends the panel's resume and shows the message again while the
// printer reports the same stop; Cancel sends the panel's cancel), on the
// printer's report (the stop put right: closed by itself; its own Cancel;
// another stop, which gets its own message; the device lost) and on the
// job's own cancel. The device is asked every 500 ms, and a reply asked
// for before a panel command is not taken for its answer; none is left
// unread. After an eject a resumed jam or wrong size prints the page again,
// and so does a jam at a paper load that was put right without a Resume
// (the printer has no sheet for the page).
TEST_F(Checks, TheReadyCheckWaitsOutWhatStopsThePaper) {
  using langmon::proto::ReadyAfter;
  // name, first status (bytes 8, 9), after, the stop outlasts a Resume, dialog script, the user at the printer
  // (read, act), the job's own cancel (look; 0 none), slow replies, panel fails | result, shown, resumes,
  // cancels, status, page replay | alerts ahead
  const struct {
    const char* name;
    std::uint8_t b8, b9;
    ReadyAfter after;
    bool lasts;
    const char* script;
    std::map<int, std::function<void(Printer&)>> atRead;
    int cancelAtLook, slowReads;
    bool panelFails;
    bool ok;
    Log shown;
    std::size_t resumes, cancels;
    std::uint32_t status, replay;
    bool alertsAhead = false;  // the printer alerts, ahead of a reply on its way
  } cases[] = {
      {"paper out resumed", 0x04, 0, ReadyAfter::kOther, false, "* 2", {}, 0, 0, false,
       true, {"0x50000"}, 1, 0, 0x10000, 0},
      {"paper out cancelled", 0x04, 0, ReadyAfter::kOther, false, "* 1", {}, 0, 0, false,
       false, {"0x50000"}, 0, 1, 0x270000, 0},
      {"jam resumed at the load", 0x08, 0, ReadyAfter::kOther, false, "* 2", {}, 0, 0, false,
       true, {"0x40000"}, 1, 0, 0x10000, 0},
      {"jam resumed after an eject", 0x08, 0, ReadyAfter::kEject, false, "* 2", {}, 0, 0, false,
       true, {"0x40000"}, 1, 0, 0x10000, 1},
      {"wrong size resumed after an eject", 0x40, 0, ReadyAfter::kEject, false, "* 2", {}, 0, 0, false,
       true, {"0x90000"}, 1, 0, 0x10000, 1},
      {"paper out resumed after an eject", 0x04, 0, ReadyAfter::kEject, false, "* 2", {}, 0, 0, false,
       true, {"0x50000"}, 1, 0, 0x10000, 0},
      {"paper put in, no click", 0x04, 0, ReadyAfter::kOther, false, "* never", {{12, PutRight()}}, 0, 0, false,
       true, {"0x50000"}, 0, 0, 0x10000, 0},
      {"jam cleared at the load, no click", 0x08, 0, ReadyAfter::kOther, false, "* never", {{12, PutRight()}}, 0, 0,
       false, true, {"0x40000"}, 0, 0, 0x10000, 1},
      {"paper still out after Resume, then put in", 0x04, 0, ReadyAfter::kOther, true, "0x50000 2\n0x50000 never",
       {{30, PutRight()}}, 0, 0, false, true, {"0x50000", "0x50000"}, 1, 0, 0x10000, 0},
      {"Resume, then Cancel with the paper still out", 0x04, 0, ReadyAfter::kOther, true, "0x50000 2\n0x50000 1", {},
       0, 0, false, false, {"0x50000", "0x50000"}, 1, 1, 0x270000, 0},
      {"the printer's own Cancel", 0x04, 0, ReadyAfter::kOther, false, "* never", {{12, PrinterCancel()}}, 0, 0,
       false, false, {"0x50000"}, 0, 0, 0x270000, 0},
      {"cancelled at the printer before", 0x04, 0x80, ReadyAfter::kOther, false, "* 2", {}, 0, 0, false,
       false, {}, 0, 0, 0x270000, 0},
      {"the job's own cancel", 0x04, 0, ReadyAfter::kOther, false, "* never", {}, 2, 0, false,
       false, {"0x50000"}, 0, 1, 0x270000, 0},
      {"a jam after the paper", 0x04, 0, ReadyAfter::kOther, false, "0x50000 never\n0x40000 2",
       {{12, Then(0x08)}}, 0, 0, false, true, {"0x50000", "0x40000"}, 1, 0, 0x10000, 0},
      {"unplugged", 0x04, 0, ReadyAfter::kOther, false, "* never", {{12, Unplug()}}, 0, 0, false,
       false, {"0x50000"}, 0, 0, 0x50000, 0},
      {"unplugged before the check", 0x04, 0, ReadyAfter::kOther, false, "* never", {{1, Unplug()}}, 0, 0, false,
       false, {}, 0, 0, 0x10000, 0},
      {"the door closed", 0x02, 0, ReadyAfter::kOther, false, "* never", {{12, PutRight()}}, 0, 0, false,
       true, {"0x70000"}, 0, 0, 0x10000, 0},
      {"a reply asked before Resume", 0x04, 0, ReadyAfter::kOther, false, "* 2", {}, 0, 3, false,
       true, {"0x50000"}, 1, 0, 0x10000, 0},
      {"resume not sent", 0x04, 0, ReadyAfter::kOther, false, "* 2", {}, 0, 0, true,
       false, {"0x50000"}, 1, 0, 0x50000, 0},
      {"the paper put in, its alert ahead of the wait's reply", 0x04, 0, ReadyAfter::kOther, false, "* never",
       {{12, PutRight()}}, 0, 3, false, true, {"0x50000"}, 0, 0, 0x10000, 0, true},
      // The message closed for the next stop, which is over before it
      // shows: the job goes on with no stop published.
      {"a jam after the paper, cleared at once", 0x04, 0, ReadyAfter::kOther, false, "* never",
       {{6, Then(0x08)}, {7, PutRight()}}, 0, 0, false, true, {"0x50000"}, 0, 0, 0x10000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    langmon::msgdlg::UseScript(c.script);
    Printer printer;
    printer.b8 = c.b8, printer.b9 = c.b9;
    printer.lasts = c.lasts;
    printer.atRead = c.atRead;
    printer.cancelAtLook = c.cancelAtLook;
    printer.slowReads = c.slowReads;
    printer.panelFails = c.panelFails;
    printer.alerts = printer.alertsFirst = c.alertsAhead;
    record.dwReplayPage = 0;
    record.dwDeviceAbort = 0;
    info.dwStatus = 0x10000;
    capture.Clear();
    EXPECT_EQ(langmon::proto::WaitPrinterReady(&record, printer, c.after), c.ok) << capture.Text();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(printer.Sent(0x11), c.resumes);
    EXPECT_EQ(printer.Sent(0x70), c.cancels);
    EXPECT_EQ(info.dwStatus, c.status) << std::hex << info.dwStatus;
    EXPECT_EQ(record.dwReplayPage, c.replay);
    EXPECT_EQ(record.dwDeviceAbort, c.ok ? 0u : 1u) << "nothing more is written after a job that ends here";
    EXPECT_TRUE(printer.gone || !printer.ReplyLeft()) << "a reply left behind for the next reader";
    const Log log = langmon::msgdlg::ScriptLog();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("show", 0) == 0; }),
              std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("delete", 0) == 0; }))
        << "a message left on the screen";
  }
}

// The job's start asks the same way (the door first); the printer still
// cancelling (its own Cancel pressed before) ends the job so, with nothing
// to ask.
TEST_F(Checks, TheJobsStartWaitsOutWhatStopsThePrinter) {
  langmon::msgdlg::UseScript("* never");
  Printer door;
  door.b8 = 0x06;  // the door open, the paper out
  door.atRead = {{6, Then(0x04)}, {18, PutRight()}};
  EXPECT_TRUE(langmon::proto::ProcessPrinterStatus(&record, door)) << capture.Text();
  EXPECT_EQ(Shown(), (Log{"0x70000", "0x50000"}));
  EXPECT_EQ(info.dwStatus, 0x10000u);
  // The door closed on the paper out, put in before it was asked again.
  langmon::msgdlg::UseScript("* never");
  Printer quick;
  quick.b8 = 0x06;
  quick.atRead = {{6, Then(0x04)}, {7, PutRight()}};
  EXPECT_TRUE(langmon::proto::ProcessPrinterStatus(&record, quick)) << capture.Text();
  EXPECT_EQ(Shown(), Log{"0x70000"});
  EXPECT_EQ(info.dwStatus, 0x10000u) << "the door's message closed";

  Printer cancelling;
  cancelling.b8 = 0x00, cancelling.b9 = 0x80;
  EXPECT_FALSE(langmon::proto::ProcessPrinterStatus(&record, cancelling));
  EXPECT_EQ(info.dwStatus, 0x270000u);
  EXPECT_TRUE(capture.Has("ProcessPrinterStatus: CheckAbortStatus fail\n"));

  langmon::msgdlg::UseScript("* 1");
  Printer cancelled;
  cancelled.b8 = 0x08;
  EXPECT_FALSE(langmon::proto::ProcessPrinterStatus(&record, cancelled));
  EXPECT_EQ(info.dwStatus, 0x270000u);
  EXPECT_TRUE(capture.Has("ProcessPrinterStatus: PaperJamMask flag found\n"));
}

class WaitHost : public lmtest::FakeHost {
 public:
  int offline = 0;
  void StartOfflineThread() override { ++offline; }
};

TEST_F(Checks, DialogWaits) {
  WaitHost wait;
  EXPECT_EQ(langmon::proto::WaitForDialog(0x40000, nullptr, 0xFFFFFFFF, wait), 1);
  EXPECT_TRUE(capture.Has("WaitForDialog: lpDataRec is NULL\n"));
  EXPECT_EQ(langmon::proto::WaitForDialog(0x20000, &record, 0xFFFFFFFF, wait), 1);
  EXPECT_EQ(wait.offline, 1);
  EXPECT_TRUE(Shown().empty()) << "the thread shows it";

  // The device read fails: answer 1 without a dialog.
  EXPECT_EQ(langmon::proto::WaitForDialog(0x50000, &record, 0xFFFFFFFF, wait), 1);
  EXPECT_TRUE(capture.Has("WaitForDialog: ReadIn fail\n"));
  // The busy dialog reads nothing; answered 2, the status back to no error.
  EXPECT_EQ(langmon::proto::WaitForDialog(0x80000, &record, 0xFFFFFFFF, wait), 2);
  EXPECT_EQ(info.dwStatus, 0x10000u);

  // Ids that never end by themselves, and unknown ones.
  std::int32_t answer = 7;
  for (std::uint32_t id : {1u, 16u, 0x20000u, 0x40000u, 0xa0000u, 0x140000u, 0x180000u, 0x200000u, 0x220000u,
                           0x260000u, 0x280000u, 0x300000u}) {
    capture.Clear();
    EXPECT_FALSE(langmon::proto::IsDialogAbort(&record, id, &answer, wait)) << std::hex << id;
    EXPECT_TRUE(capture.Lines().empty()) << std::hex << id;
  }
  for (std::uint32_t id : {0u, 3u, 0x10000u, 0x270000u, 0x310000u, 0x20001u}) {
    capture.Clear();
    EXPECT_FALSE(langmon::proto::IsDialogAbort(&record, id, &answer, wait));
    EXPECT_EQ(capture.Lines(), Log{"Unknown dwMsgId: " + std::to_string(id) + "\n"});
  }
  EXPECT_EQ(answer, 7);
  EXPECT_FALSE(langmon::proto::IsDialogAbort(nullptr, 0x30000, &answer, wait));
  EXPECT_TRUE(capture.Has("IsDialogAbort: lpDataRec is NULL\n"));
}

class PathHost : public lmtest::FakeHost {
 public:
  int linkChecks = 0;
  int linkFailsAt = -1;  // the check that finds the device path gone
  bool DevicePathResolves(const DVDATAREC*) override { return ++linkChecks != linkFailsAt; }
};

// The alignment values dialog asks the device for its values from its own
// thread while the caller waits for its answer: the wait reads nothing, so
// the reply stays for the dialog; it only watches that the device is there.
TEST_F(Checks, TheAlignmentValuesWaitLeavesTheDeviceToTheDialog) {
  langmon::msgdlg::UseScript("0x250000 2 after 3\n0x250000 never");
  const Block dialogsReply = lmtest::MakeBlock({0x1B, 0x81, 0x04});
  PathHost there;
  there.replies = {dialogsReply};
  EXPECT_EQ(langmon::proto::WaitForDialog(0x250000, &record, 0xFFFFFFFF, there), 2);
  EXPECT_EQ(there.replies.size(), 1u) << "the dialog's reply was taken by the wait";
  EXPECT_EQ(there.linkChecks, 3) << "a check at every poll without an answer";
  EXPECT_EQ(record.dwOffline, 0u);

  // The device is gone: the wait ends without an answer, the record off-line.
  PathHost gone;
  gone.linkFailsAt = 2;
  gone.replies = {dialogsReply};
  EXPECT_EQ(langmon::proto::WaitForDialog(0x250000, &record, 0xFFFFFFFF, gone), 1);
  EXPECT_EQ(gone.replies.size(), 1u);
  EXPECT_EQ(record.dwOffline, 1u);
  EXPECT_TRUE(capture.Has("WaitForDialog: GetSymbolicLink fail\n"));
  EXPECT_EQ(Shown(), (Log{"0x250000", "0x250000"}));
}

// Records the no-alert event's changes and the wrong-size flag at each read.
class AlertHost : public lmtest::FakeHost {
 public:
  std::vector<bool> noAlert;
  std::vector<std::uint32_t> wrongSizeAtRead;
  void SetNoAlert(DVDATAREC*, bool set) override { noAlert.push_back(set); }
  bool ReadIn(DVDATAREC* record, std::uint8_t* buffer, std::uint32_t count) override {
    wrongSizeAtRead.push_back(record->dwWrongSizeAlert);
    return FakeHost::ReadIn(record, buffer, count);
  }
};

TEST_F(Checks, HandleAlertWaitsForTheNextAlert) {
  langmon::msgdlg::UseScript("0x90000 2 after 1");
  AlertHost alert;
  // Wrong size: a reply swallowed, another 1B packet logged, Resume after
  // the second poll, then ready.
  const Block wrong = Status(0x40, 0, 0x42, 0, true);
  alert.replies = {Status(0x01), lmtest::MakeBlock({0x1B, 0xC1}), lmtest::Flow(), Status(0x01, 0, 0x42, 0, true)};
  std::uint32_t discarded = 9;
  Block a = wrong;
  EXPECT_TRUE(langmon::proto::HandleAlert(&record, a.data(), &discarded, alert));
  EXPECT_EQ(discarded, 1u);
  EXPECT_EQ(alert.noAlert, (std::vector<bool>{false, true}));
  EXPECT_EQ(alert.wrongSizeAtRead, (std::vector<std::uint32_t>{1, 1, 1, 1}));
  EXPECT_EQ(record.dwWrongSizeAlert, 0u);
  EXPECT_EQ(record.dwReplayPage, 1u);
  EXPECT_EQ(alert.writes, (std::vector<Block>{{0x1B, 0x90, 0x11, 0, 0, 0, 0, 0xA1}}));
  EXPECT_EQ(lmtest::CountPrefix(capture.Lines(), "HandleAlert: Discard this command, ReadBuf[56] = [1B "), 2);
  EXPECT_EQ(info.dwStatus, 0x10000u);

  // What ends the wait without ready: a cancelling device, an alert with
  // nothing to show, a printer error, trash, a failed read. Each aborts.
  const struct {
    Block next;
    const char* line;
    std::uint32_t status;
  } ends[] = {{Status(0x00, 0x80, 0x42, 0, true), nullptr, 0x270000},
              {Status(0x00, 0x00, 0x42, 0, true), "HandleAlert: No flag?\n", 0x50000},
              {Status(0x00, 0x10, 0x42, 0, true), "HandleAlert: Alert nested\n", 0x60000},
              {lmtest::MakeBlock({0x42}), "HandleAlert: Trash get, ReadBuf[56] = [42 ", 0x50000},
              {Block(), "HandleAlert: ReadIn fail\n", 0x50000}};
  for (const auto& e : ends) {
    langmon::msgdlg::UseScript("0x50000 never");
    alert = AlertHost();
    if (!e.next.empty()) alert.replies = {e.next};
    record.dwDeviceAbort = 0;
    capture.Clear();
    Block po = Status(0x04, 0, 0x42, 0, true);
    EXPECT_FALSE(langmon::proto::HandleAlert(&record, po.data(), &discarded, alert));
    EXPECT_EQ(record.dwDeviceAbort, 1u);
    EXPECT_EQ(info.dwStatus, e.status);
    if (e.line) {
      EXPECT_EQ(lmtest::CountPrefix(capture.Lines(), e.line), 1) << capture.Text();
    }
    EXPECT_EQ(langmon::msgdlg::ScriptLog().back(), "delete 0x50000");
  }
}

// The next alert while the stop the user was asked about lasts: after
// Resume its message shows again and the wait goes on, until the device is
// ready, cancels, or the user cancels; another stop gets its own message.
TEST_F(Checks, HandleAlertWaitsWhileItsStopLasts) {
  const Block resume = {0x1B, 0x90, 0x11, 0, 0, 0, 0, 0xA1}, cancel = {0x1B, 0x90, 0x70, 0, 0, 0, 0, 0};
  const Block paperOut = Status(0x04, 0, 0x42, 0, true), jam = Status(0x08, 0, 0x42, 0, true),
              ready = Status(0x01, 0, 0x42, 0, true), cancelling = Status(0x04, 0x80, 0x42, 0, true),
              error = Status(0x00, 0x10, 0x42, 0, true);
  // name, first alert, dialog script, what the device sends next | result, dialogs shown, panel packets
  // sent, status published, page replay, a debug line
  const struct {
    const char* name;
    Block first;
    const char* script;
    std::vector<Block> next;
    bool ok;
    Log shown;
    std::vector<Block> panel;
    std::uint32_t status, replay;
    const char* line;
  } cases[] = {
      {"paper still out after Resume, then in", paperOut, "0x50000 2\n0x50000 never",
       {lmtest::Flow(), paperOut, ready}, true, {"0x50000", "0x50000"}, {resume}, 0x10000, 0,
       "HandleAlert: message 327680 shown again, the stop lasts after Resume\n"},
      {"jam not cleared after Resume, then cleared", jam, "0x40000 2\n0x40000 never",
       {lmtest::Flow(), jam, lmtest::Flow(), ready}, true, {"0x40000", "0x40000"}, {resume}, 0x10000, 1, nullptr},
      {"still out after Resume, then Cancel", paperOut, "0x50000 2\n0x50000 1",
       {lmtest::Flow(), paperOut, lmtest::Flow(), cancelling}, false, {"0x50000", "0x50000"}, {resume, cancel},
       0x270000, 0, nullptr},
      {"the same stop before any answer", paperOut, "0x50000 never", {paperOut, ready}, true, {"0x50000"}, {},
       0x10000, 0, nullptr},
      {"a jam after Resume: its own message", paperOut, "0x50000 2\n0x40000 2 after 1",
       {lmtest::Flow(), jam, lmtest::Flow(), lmtest::Flow(), ready}, true, {"0x50000", "0x40000"},
       {resume, resume}, 0x10000, 1, "HandleAlert: PaperJamMask, alert nested\n"},
      {"cancelled, the paper still out", paperOut, "0x50000 1", {lmtest::Flow(), paperOut}, false, {"0x50000"},
       {cancel}, 0x50000, 0, "HandleAlert: PaperOutMask, alert nested\n"},
      {"a printer error: its own message", paperOut, "0x50000 2\n0x60000 1",
       {lmtest::Flow(), error, lmtest::Flow()}, false, {"0x50000", "0x60000"}, {resume}, 0x60000,
       0, "HandleAlert: Alert nested\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    langmon::msgdlg::UseScript(c.script);
    AlertHost alert;
    alert.replies.assign(c.next.begin(), c.next.end());
    record = {};
    record.wTransport = dvrec::PT_DEVICE;
    record.wModel = 0x40;
    record.pPageInfo = &info;
    capture.Clear();
    std::uint32_t discarded = 0;
    Block a = c.first;
    EXPECT_EQ(langmon::proto::HandleAlert(&record, a.data(), &discarded, alert), c.ok);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(alert.writes, c.panel);
    EXPECT_EQ(info.dwStatus, c.status) << std::hex << info.dwStatus;
    EXPECT_EQ(record.dwReplayPage, c.replay);
    EXPECT_EQ(record.dwDeviceAbort, c.ok ? 0u : 1u);
    EXPECT_EQ(alert.noAlert, (std::vector<bool>{false, true})) << "the writer waits until the stops are over";
    EXPECT_TRUE(alert.replies.empty()) << "the wait ended early";
    if (c.line != nullptr) {
      EXPECT_EQ(lmtest::CountPrefix(capture.Lines(), c.line), 1) << capture.Text();
    }
  }
}

// The alert's message ends on the job's own cancel too (its window's
// Cancel Printing, its deletion in the queue): closed, the printer told to
// cancel its job, the job ended as cancelled; and on the printer's own
// Cancel, which its alert reports.
TEST_F(Checks, TheAlertsMessageEndsOnTheJobsOwnCancelAndThePrintersCancel) {
  langmon::msgdlg::UseScript("* never");
  Printer job;
  job.alerts = true;
  job.b8 = 0x04;
  job.cancelAtLook = 1;
  Block alert = Status(0x04, 0, 0x42, 0, true);
  std::uint32_t discarded = 0;
  EXPECT_FALSE(langmon::proto::HandleAlert(&record, alert.data(), &discarded, job));
  EXPECT_EQ(job.Sent(0x70), 1u);
  EXPECT_EQ(info.dwStatus, 0x270000u);
  EXPECT_EQ(record.dwDeviceAbort, 1u);
  EXPECT_EQ(langmon::msgdlg::ScriptLog(), (Log{"show 0x50000", "delete 0x50000"}));
  EXPECT_TRUE(capture.Has("HandleAlert: the job is cancelled, message 327680 closed\n")) << capture.Text();

  langmon::msgdlg::UseScript("* never");
  Printer printer;
  printer.alerts = true;
  printer.b8 = 0x04;
  printer.atRead = {{7, PrinterCancel()}};
  record.dwDeviceAbort = 0;
  alert = Status(0x04, 0, 0x42, 0, true);
  EXPECT_FALSE(langmon::proto::HandleAlert(&record, alert.data(), &discarded, printer));
  EXPECT_EQ(printer.Sent(0x70), 0u) << "the printer cancelled by itself";
  EXPECT_EQ(info.dwStatus, 0x270000u);
  EXPECT_EQ(record.dwDeviceAbort, 1u);
  EXPECT_EQ(printer.writes.size(), 0u) << "the printer's alerts report: nothing asked";
}

// OK on the door's alert while the door stays open (a cartridge change):
// a job or a store waiting for the device shows the alert again after some
// 2 s of reads; the status monitor's idle watch shows it once, however long
// the door stays open, and the device's next alert still ends the wait.
TEST_F(Checks, TheDoorAlertComesBackOnlyWhileSomethingWaits) {
  // name, inside the idle watch, dialogs shown
  const struct {
    const char* name;
    bool idle;
    Log shown;
  } cases[] = {{"job waits", false, {"0x70000", "0x70000"}}, {"idle watch", true, {"0x70000"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    langmon::msgdlg::UseScript("0x70000 0 after 1\n0x70000 never");
    lmtest::FakeHost door;
    // 20 s of the device's flow blocks, 100 ms apart, then the door closed.
    for (int i = 0; i < 200; ++i) door.replies.push_back(lmtest::Flow());
    door.replies.push_back(Status(0x01, 0, 0x42, 0, true));
    Block open = Status(0x02, 0, 0x42, 0, true);
    std::uint32_t discarded = 0;
    bool ready = false;
    if (c.idle) {
      const langmon::proto::IdleWatch idle;
      ready = langmon::proto::HandleAlert(&record, open.data(), &discarded, door);
    } else {
      ready = langmon::proto::HandleAlert(&record, open.data(), &discarded, door);
    }
    EXPECT_TRUE(ready);
    EXPECT_TRUE(door.replies.empty());
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_TRUE(door.writes.empty()) << "OK sends the printer nothing";
  }
}

// A cartridge fault that a status query meets as an alert: the fault's
// message is waited for with reads that keep the device's pipe moving, and
// one of them takes the reply the query waits for. The query asks again
// instead of reading on for a reply that will not come (and, at the bound,
// taking the printer off-line beside the fault's message).
TEST_F(Checks, AQueryAsksAgainWhenItsAlertsMessageTookItsReply) {
  langmon::msgdlg::UseScript("0xf0000 1 after 1");
  lmtest::FakeHost fault;
  const Block reply = Status(0x01, 0x04);
  fault.replies = {Status(0x00, 0x04, 0x42, 0, true), reply, lmtest::Flow(), lmtest::Flow(), lmtest::Flow(), reply};
  std::uint8_t s[56] = {};
  bool handled = true;
  EXPECT_TRUE(langmon::proto::GetStatus(&record, s, sizeof s, &handled, fault)) << capture.Text();
  EXPECT_FALSE(handled) << "the fault stops printing";
  EXPECT_EQ(s[8], 0x01);
  EXPECT_EQ(record.dwOffline, 0u);
  EXPECT_EQ(fault.writes.size(), 2u) << "the query, then once more";
  EXPECT_TRUE(fault.replies.empty());
  EXPECT_EQ(Shown(), Log{"0xF0000"});
}

}  // namespace
