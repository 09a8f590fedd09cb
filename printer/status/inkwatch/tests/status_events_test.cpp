// The polling cycle's reactions against a scripted printer, scripted
// dialogs and recorded maintenance services: one reaction a cycle, the
// progress dialogs with the job data attached, the new-cartridge question
// and its answers, and the card and camera messages shown once at a time.
#include "printer/status/inkwatch/core/status_events.h"

#include <gtest/gtest.h>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/library.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/msg_interface.h"
#include "printer/status/inkwatch/tests/printer_fake.h"
#include "shared/clock.h"
#include "shared/page_info.h"

namespace {

using Log = std::vector<std::string>;
namespace id = inkwatch::cycle_id;

// Byte 13.
constexpr std::uint8_t kCleaning = 0x02;
constexpr std::uint8_t kAligning = 0x04;
constexpr std::uint8_t kSheet = 0x20;

struct Status {
  std::uint8_t b[56] = {};
  Status(std::uint8_t b8, std::uint8_t b12, std::uint8_t b13) {
    b[8] = b8;
    b[12] = b12;
    b[13] = b13;
  }
  Status& Set(int byte, std::uint8_t bits) {
    b[byte] = bits;
    return *this;
  }
};
const Status kIdle(0x01, 0, 0);

class Services : public inkwatch::CycleServices {
 public:
  Log calls;
  int alignResult = 1;
  int cleanResult = 1;
  bool setupRunning = false;
  PageInfo jobData = {};

  void AttachJobData(DVDATAREC* r) override {
    calls.push_back("attach");
    jobData.dwFlags = 0;
    r->pPageInfo = &jobData;
  }
  void ReleaseJobData(DVDATAREC* r) override {
    calls.push_back("release");
    r->pPageInfo = nullptr;
  }
  bool SetupRunning() override { return setupRunning; }
  int AlignHeadJob(DVDATAREC*) override {
    calls.push_back("align");
    return alignResult;
  }
  int CleanNozzleJob(DVDATAREC*) override {
    calls.push_back("clean");
    return cleanResult;
  }
  void MaintenanceWizard(DVDATAREC*) override { calls.push_back("wizard"); }
  void AlignThroughLangmon(DVDATAREC*) override { calls.push_back("langmon"); }
};

class Reactions : public ::testing::Test {
 protected:
  void SetUp() override {
    clk::UseVirtualTime(true);
    record.wTransport = dvrec::PT_DEVICE;
    record.wModel = 0x40;
    record.dwCaps[1] = 1;  // camera port
    record.dwCaps[2] = 1;  // card reader
    langmon::SetUpLibrary(langmon::kStatusMonitorLibrary);
    Script("* never");
  }
  void TearDown() override {
    inkwatch::CloseCycleDialog(&open, &record, services);
    langmon::SetUpLibrary(langmon::kMonitorLibrary);
    langmon::msgdlg::ClearScript();
    clk::UseVirtualTime(false);
  }
  void Script(const std::string& text) {
    ASSERT_TRUE(langmon::msgdlg::UseScript(text));
    seen_ = 0;  // a new script starts a new log
  }
  void Cycle(const Status& s) { inkwatch::ReactToStatus(&record, s.b, &open, printer, services); }
  // The dialog log since the last call ("show 0x1F0000", "delete ...").
  Log Dialogs() {
    Log all = langmon::msgdlg::ScriptLog(), out;
    for (std::size_t i = seen_; i < all.size(); ++i)
      if (all[i].rfind("answer", 0) != 0) out.push_back(all[i]);
    seen_ = all.size();
    return out;
  }
  Log Calls() {
    Log out;
    out.swap(services.calls);
    return out;
  }
  std::uint32_t Flags() const { return record.dwStandAloneFlags; }

  DVDATAREC record = {};
  inkwatch::CycleDialog open;
  iwtest::PrinterFake printer;
  Services services;
  testsupport::DebugCapture capture;

 private:
  std::size_t seen_ = 0;
};

TEST_F(Reactions, PanelAlignmentShowsProgressWhileTheSheetPrintsThenRunsTheWizard) {
  Cycle(Status(0x01, 0, kAligning | kSheet));
  EXPECT_EQ(Dialogs(), Log({"show 0x230000"}));
  EXPECT_EQ(Calls(), Log({"attach"}));
  EXPECT_EQ(record.pPageInfo, &services.jobData);
  EXPECT_TRUE(Flags() & inkwatch::cycle_flag::kAskedOrAligning);

  Cycle(Status(0x01, 0, kAligning | kSheet));  // still printing: nothing new
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_TRUE(Calls().empty());

  services.alignResult = 2;
  Cycle(Status(0x01, 0, kAligning));  // the sheet is out
  EXPECT_EQ(Dialogs(), Log({"delete 0x230000"}));
  EXPECT_EQ(Calls(), Log({"release", "align", "wizard"}));
  EXPECT_EQ(record.pPageInfo, nullptr);
  EXPECT_EQ(open.msgId, 0u);
}

TEST_F(Reactions, AlignmentLeftBeforeTheSheetOnlyClosesTheProgress) {
  Cycle(Status(0x01, 0, kAligning | kSheet));
  Dialogs(), Calls();
  Cycle(kIdle);
  EXPECT_EQ(Dialogs(), Log({"delete 0x230000"}));
  EXPECT_EQ(Calls(), Log({"release"}));
  EXPECT_FALSE(Flags() & inkwatch::cycle_flag::kAskedOrAligning);  // ready, no new cartridge
}

TEST_F(Reactions, PanelCleaningShowsProgressThenRunsTheCleaningFlow) {
  for (int answer : {1, 2}) {
    SCOPED_TRACE(answer);
    services.cleanResult = answer;
    Cycle(Status(0x01, 0, kCleaning));
    Cycle(Status(0x01, 0, kCleaning));
    EXPECT_EQ(Dialogs(), Log({"show 0x1D0000"}));
    Cycle(kIdle);
    EXPECT_EQ(Dialogs(), Log({"delete 0x1D0000"}));
    EXPECT_EQ(Calls(), answer == 2 ? Log({"attach", "release", "clean", "wizard"})
                                   : Log({"attach", "release", "clean"}));
  }
}

TEST_F(Reactions, OneProgressReplacesTheOtherReleasingItsJobDataFirst) {
  Cycle(Status(0x01, 0, kCleaning));
  ASSERT_EQ(open.msgId, id::kCleaningProgress);
  Cycle(Status(0x01, 0, kAligning | kSheet));
  EXPECT_EQ(Dialogs(), Log({"show 0x1D0000", "delete 0x1D0000", "show 0x230000"}));
  EXPECT_EQ(Calls(), Log({"attach", "release", "attach"}));
}

TEST_F(Reactions, NewCartridgeQuestionAnswers) {
  const cmdpkt::CommandPacket q = langmon::reply::QueryPacket(langmon::reply::kAlignment);
  const iwtest::Block alignQuery(q.bytes, q.bytes + 8);
  struct Case {
    int answer;
    int resets;
    Log calls;
  } cases[] = {{1, 0, {}}, {2, 0, {"langmon"}}, {8, 1, {"langmon"}}, {9, 1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    record.dwStandAloneFlags = 0;
    printer.writes.clear();
    capture.Clear();
    Script("0x1f0000 " + std::to_string(c.answer) + " after 1");
    Cycle(Status(0x01, 0x01, 0));
    EXPECT_EQ(Dialogs(), Log({"show 0x1F0000"}));
    Cycle(Status(0x01, 0x01, 0));  // not answered yet
    EXPECT_TRUE(Flags() & inkwatch::cycle_flag::kAskedOrAligning);
    Cycle(Status(0x01, 0x01, 0));
    EXPECT_EQ(Dialogs(), Log({"delete 0x1F0000"}));
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(printer.Count(alignQuery), c.resets);
    // The scripted printer has no alignment values to send back.
    EXPECT_EQ(capture.Has("HandlePrinterStatus: ResetAlignment fail\n"), c.resets == 1);
    Cycle(Status(0x01, 0x01, 0));  // answered: not asked again while the cartridge is reported
    EXPECT_TRUE(Dialogs().empty());
  }
}

TEST_F(Reactions, QuestionWaitsForAnIdlePrinterAndNoSetupAndIsAskedAgainAfterAWithdrawal) {
  services.setupRunning = true;
  Cycle(Status(0x01, 0x02, 0).Set(20, 0x08));
  EXPECT_TRUE(Dialogs().empty());  // the card message waits too
  services.setupRunning = false;
  Cycle(Status(0x01, 0x02, 0x08));  // the printer works on its own
  Cycle(Status(0x00, 0x02, 0));     // not ready
  EXPECT_TRUE(Dialogs().empty());
  Cycle(Status(0x01, 0x02, 0));
  EXPECT_EQ(Dialogs(), Log({"show 0x1F0000"}));

  // A job took the device lock: the question goes and comes back.
  inkwatch::WithdrawQuestion(&open, &record, services);
  EXPECT_EQ(Dialogs(), Log({"delete 0x1F0000"}));
  EXPECT_FALSE(Flags() & inkwatch::cycle_flag::kAskedOrAligning);
  Cycle(Status(0x01, 0x02, 0));
  EXPECT_EQ(Dialogs(), Log({"show 0x1F0000"}));

  // Only the question is withdrawn.
  inkwatch::CloseCycleDialog(&open, &record, services);
  Dialogs();
  Cycle(Status(0x01, 0, kCleaning));
  inkwatch::WithdrawQuestion(&open, &record, services);
  EXPECT_EQ(open.msgId, id::kCleaningProgress);
}

TEST_F(Reactions, CardMessagesOneAtATimeEachOnceWhileItsConditionLasts) {
  Script("0x280000 never\n0x290000 1 after 1\n* never");
  Cycle(Status(0x01, 0, 0).Set(20, 0x40 | 0x08));
  EXPECT_EQ(Dialogs(), Log({"show 0x280000"}));
  // The first condition ends: its dialog closes and the next one shows in the same cycle.
  Cycle(Status(0x01, 0, 0).Set(20, 0x08));
  EXPECT_EQ(Dialogs(), Log({"delete 0x280000", "show 0x290000"}));
  Cycle(Status(0x01, 0, 0).Set(20, 0x08));  // the user closes it
  EXPECT_EQ(Dialogs(), Log({"delete 0x290000"}));
  Cycle(Status(0x01, 0, 0).Set(20, 0x08));  // stays closed while its condition lasts
  EXPECT_TRUE(Dialogs().empty());
  Cycle(kIdle);
  Cycle(Status(0x01, 0, 0).Set(20, 0x08));  // the condition came back
  EXPECT_EQ(Dialogs(), Log({"show 0x290000"}));
  EXPECT_EQ(Flags(), 0x20000u);
}

TEST_F(Reactions, LastMessagesOfEachSection) {
  Script("0x2d0000 1 after 1\n* never");
  // The second card: shown, answered, and then the camera's busy message may show.
  Cycle(Status(0x01, 0, 0).Set(20, 0x04).Set(16, 0x10));
  EXPECT_EQ(Dialogs(), Log({"show 0x2D0000"}));
  Cycle(Status(0x01, 0, 0).Set(20, 0x04).Set(16, 0x10));
  EXPECT_EQ(Dialogs(), Log({"delete 0x2D0000", "show 0x80000"}));
  // The busy message closes when the printer is no longer busy, the card's flag when it is removed.
  Cycle(Status(0x01, 0, 0).Set(20, 0x04));
  EXPECT_EQ(Dialogs(), Log({"delete 0x80000"}));
  EXPECT_EQ(Flags(), 0x200000u);
  Cycle(kIdle);
  EXPECT_EQ(Flags(), 0u);
  // A camera message waits while a card message is open.
  Cycle(Status(0x01, 0, 0).Set(21, 0x01).Set(16, 0x04));
  EXPECT_EQ(Dialogs(), Log({"show 0x2B0000"}));
}

TEST_F(Reactions, SectionsNeedTheirCapability) {
  record.dwCaps[1] = record.dwCaps[2] = 0;
  Cycle(Status(0x01, 0, 0).Set(20, 0xFF).Set(21, 0x01).Set(16, 0x1E));
  EXPECT_TRUE(Dialogs().empty());
  record.dwCaps[1] = 1;
  Cycle(Status(0x01, 0, 0).Set(20, 0xFF).Set(21, 0x01).Set(16, 0x1E));
  EXPECT_EQ(Dialogs(), Log({"show 0x2E0000"}));
}

}  // namespace
