// The job's portable rules: the page total, the new-cartridge answers and
// maintenance order, the Write2Prn file's creation, and the waits that end
// when the job closes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/alerts.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/tests/fake_host.h"
#include "printer/langmon/core/job_pages.h"
#include "printer/langmon/core/new_cart.h"
#include "printer/langmon/core/prn_file.h"
#include "shared/clock.h"
#include "shared/page_info.h"

namespace {

using langmon::jobpages::LayoutNote;

// The valid bits are given apart from the values, so a case can fill in a layout value that the
// record does not declare valid.
QUINCEDEVMODE Layout(std::uint32_t valid, std::int32_t nup, std::int32_t poster) {
  QUINCEDEVMODE dm = {};
  dm.dmPrivate.dmPrivateFields = valid;
  dm.dmPrivate.dmNup = nup;
  dm.dmPrivate.dmPoster = poster;
  return dm;
}

TEST(TotalPages, FromSpoolerCountAndLayout) {
  constexpr std::uint32_t kNup = devmode::kBitNup, kPoster = devmode::kBitPoster;
  // Worked rows: 10 pages at 4 per sheet round up to 3; 3 spooled plus 4 printed give 7; 2 pages
  // as a 3 by 3 poster give 2 * 9 = 18. An unknown layout value leaves the count as it is and sets
  // a note. With both bits valid only pages per sheet counts: 9 at 2 per sheet gives 5. The last
  // row must stop at the 32-bit maximum, where plain arithmetic would wrap.
  struct Case {
    std::uint32_t total, printed;
    std::uint16_t model;
    std::uint32_t skip, valid;
    std::int32_t nup, poster;
    std::uint32_t expected;
    LayoutNote note;
  };
  // spooler total, printed, model word, nup skip, valid bits, nup, poster -> pages, note
  const Case cases[] = {
      {10, 0, 0, 0, kNup, 4, 0, 3, LayoutNote::kNone},
      {5, 0, 0, 0, kNup, 2, 0, 3, LayoutNote::kNone},
      {7, 0, 0, 0, kNup, 6, 0, 2, LayoutNote::kNone},
      {3, 4, 0, 0, kNup, 1, 0, 7, LayoutNote::kNone},
      {2, 0, 0, 0, kPoster, 0, 3, 18, LayoutNote::kNone},
      {2, 0, 0, 0, kPoster, 0, 4, 32, LayoutNote::kNone},
      {1, 0, 0x20, 0, 0, 0, 0, 0, LayoutNote::kNone},
      {0, 0, 0x40, 0, 0, 0, 0, 0, LayoutNote::kNone},
      {5, 0, 0x10, 2, 0, 0, 0, 6, LayoutNote::kNone},
      {9, 0, 0, 0, kNup, 3, 0, 9, LayoutNote::kUnknownNup},
      {9, 0, 0, 0, kPoster, 0, 5, 9, LayoutNote::kUnknownPoster},
      {9, 0, 0, 0, kNup | kPoster, 2, 3, 5, LayoutNote::kNone},  // pages per sheet first
      {9, 0, 0, 0, 0, 4, 3, 9, LayoutNote::kNone},               // neither valid
      {0xFFFFFFFF, 0xFFFFFFFF, 0, 0, kPoster, 0, 4, 0xFFFFFFFF, LayoutNote::kNone},
  };
  for (const Case& c : cases) {
    const QUINCEDEVMODE dm = Layout(c.valid, c.nup, c.poster);
    const auto t = langmon::jobpages::TotalPages({c.total, c.printed}, c.model, c.skip, &dm);
    EXPECT_EQ(t.pages, c.expected) << c.total << "+" << c.printed << " nup " << c.nup << " poster " << c.poster;
    EXPECT_EQ(t.note, c.note) << c.total << " nup " << c.nup << " poster " << c.poster;
  }
  // Without a devmode there is no layout to apply, and the spooler's count stands.
  EXPECT_EQ(langmon::jobpages::TotalPages({4, 0}, 0, 0, nullptr).pages, 4u);
}

TEST(TotalPages, FinalOnlyWhilePrintingAndNoLongerSpooling) {
  // 0x10 is the spooler's printing bit and 0x8 its spooling bit. While spooling is set the count
  // can still grow, so both bits together are not final.
  EXPECT_TRUE(langmon::jobpages::TotalIsFinal(0x10));
  EXPECT_FALSE(langmon::jobpages::TotalIsFinal(0x10 | 0x8));
  EXPECT_FALSE(langmon::jobpages::TotalIsFinal(0x8));
  EXPECT_FALSE(langmon::jobpages::TotalIsFinal(0));
}

// Answers the steps from a script and records the calls.
class ScriptedSteps : public langmon::newcart::Steps {
 public:
  explicit ScriptedSteps(std::vector<std::int32_t> answers) : answers_(std::move(answers)) {}
  std::int32_t Align() override { return Next("align"); }
  std::int32_t Clean() override { return Next("clean"); }
  // The recorded name keeps the flag visible. The maintenance rows expect plain "test", so a run
  // that asked first would fail them.
  std::int32_t TestPage(bool askFirst) override { return Next(askFirst ? "test ask" : "test"); }
  std::vector<std::string> calls;

 private:
  std::int32_t Next(const char* name) {
    calls.push_back(name);
    // Past the script the answer is 1, which ends the run after an alignment or a test page in the
    // rows below. A run that goes on too long then shows up as extra calls.
    if (next_ >= answers_.size()) return 1;
    return answers_[next_++];
  }
  std::vector<std::int32_t> answers_;
  std::size_t next_ = 0;
};

TEST(NewCartridge, AnswersDecideResetAndMaintenance) {
  using langmon::newcart::Choice;
  // The two results are independent: 9 only resets, 2 only maintains, 8 does both and 1 neither.
  // An answer of 0 counts like 2, so it still leads to maintenance.
  struct Case {
    std::int32_t answer;
    bool reset, maintain;
  };
  // dialog answer -> resets alignment, runs maintenance
  const Case cases[] = {{1, false, false}, {9, true, false}, {8, true, true}, {2, false, true}, {0, false, true}};
  for (const Case& c : cases) {
    const Choice choice = langmon::newcart::ChoiceFor(c.answer);
    EXPECT_EQ(langmon::newcart::ResetsAlignment(choice), c.reset) << c.answer;
    EXPECT_EQ(langmon::newcart::Maintains(choice), c.maintain) << c.answer;
  }
}

TEST(NewCartridge, MaintenanceOrder) {
  // In the fourth row align answers 2 and leads to the test page, whose 5 leads to cleaning;
  // cleaning's 2 brings the test page back, and its 1 ends the run. A test page's 6 goes back to
  // alignment, while 2 and 7 repeat the test page.
  struct Case {
    std::vector<std::int32_t> answers;
    std::vector<std::string> calls;
  };
  // step answers in call order -> the steps called
  const std::vector<Case> cases = {
      {{1}, {"align"}},
      {{0}, {"align"}},
      {{2, 1}, {"align", "test"}},
      {{2, 5, 2, 1}, {"align", "test", "clean", "test"}},
      {{2, 6, 2, 0}, {"align", "test", "align", "test"}},
      {{2, 2, 7, 1}, {"align", "test", "test", "test"}},
  };
  for (const Case& c : cases) {
    ScriptedSteps steps(c.answers);
    langmon::newcart::RunMaintenance(steps);
    EXPECT_EQ(steps.calls, c.calls) << c.answers.size() << " answers";
  }
}

// A file system of one path: what is there and what each call does.
class FakeFiles : public langmon::prnfile::FileSystem {
 public:
  bool reparse = false;
  // Both errors are Win32 codes, with 0 for success.
  std::uint32_t deleteError = 0;
  std::uint32_t createError = 0;
  std::vector<std::string> calls;
  bool IsReparsePoint(const dvrec::WideChar*) override {
    calls.push_back("reparse?");
    return reparse;
  }
  std::uint32_t Delete(const dvrec::WideChar*) override {
    calls.push_back("delete");
    return deleteError;
  }
  std::uint32_t CreateNew(const dvrec::WideChar*, void** handle) override {
    calls.push_back("create");
    // Any non-null value will do as the handle. It is set only on success, so the test can tell
    // from it whether a file was created.
    if (createError == 0) *handle = this;
    return createError;
  }
};

TEST(PrnFile, RefusesLinksAndNeverReusesAFile) {
  using langmon::prnfile::Outcome;
  // Delete error 2, file not found, is no obstacle, as there was nothing to remove; error 5,
  // access denied, ends the attempt before the creation. A link is refused before the delete, so
  // neither later step is called. Error 80 means that the file exists again, and it is reported
  // instead of the file being opened.
  struct Case {
    bool reparse;
    std::uint32_t deleteError, createError;
    Outcome outcome;
    std::vector<std::string> calls;
    const char* line;
  };
  // reparse point, delete error, create error -> outcome, calls, debug line
  const std::vector<Case> cases = {
      {false, 0, 0, Outcome::kCreated, {"reparse?", "delete", "create"}, nullptr},
      {false, 2, 0, Outcome::kCreated, {"reparse?", "delete", "create"}, nullptr},
      {true, 0, 0, Outcome::kLinkRefused, {"reparse?"}, "CPort::StartDoc: output file is a link, refused\n"},
      {false, 5, 0, Outcome::kDeleteFailed, {"reparse?", "delete"}, "CPort::StartDoc: DeleteFile fail, error 5\n"},
      // something appeared between the delete and the creation
      {false, 0, 80, Outcome::kCreateFailed, {"reparse?", "delete", "create"},
       "CPort::StartDoc: CreateFile fail, error 80\n"},
  };
  static const dvrec::WideChar kPath[] = {'C', ':', '\\', 'x', 0};
  for (const Case& c : cases) {
    testsupport::DebugCapture capture;
    FakeFiles fs;
    fs.reparse = c.reparse;
    fs.deleteError = c.deleteError;
    fs.createError = c.createError;
    void* handle = nullptr;
    EXPECT_EQ(langmon::prnfile::CreateOutputFile(fs, kPath, &handle), c.outcome) << c.deleteError << c.createError;
    EXPECT_EQ(fs.calls, c.calls);
    EXPECT_EQ(handle != nullptr, c.outcome == Outcome::kCreated);
    if (c.line != nullptr) {
      EXPECT_TRUE(capture.Has(c.line)) << capture.Text();
    }
  }
}

// The host of a job being closed after `readsBeforeStop` reads.
class ClosingHost : public lmtest::FakeHost {
 public:
  // Counts down with each read, and the stop is requested once it reaches 0. A test that leaves it
  // at 0 has its job closing from the start.
  int readsBeforeStop = 0;
  bool ReadIn(DVDATAREC* record, std::uint8_t* buffer, std::uint32_t count) override {
    --readsBeforeStop;
    // Copies no more than the caller's buffer holds and at most one block of 56 bytes. The
    // temporary block lives until the end of the statement, so its data stays valid for the copy.
    std::memcpy(buffer, lmtest::MakeBlock({0xAA, 0xAA, 0xAA}).data(), count < 56 ? count : 56);
    (void)record;
    // Reads do not fail here, so a wait cannot end through a read error in place of the stop.
    return true;
  }
  bool StopRequested(const DVDATAREC*) override { return readsBeforeStop <= 0; }
};

class ClosingJob : public ::testing::Test {
 protected:
  void SetUp() override {
    // The waits poll with pauses; on virtual time these cost the test nothing.
    clk::UseVirtualTime(true);
    record.wTransport = dvrec::PT_DEVICE;
    record.pPageInfo = &info;
    // No dialog gets an answer, which leaves the closing job as the way out of the wait.
    langmon::msgdlg::UseScript("* never");
  }
  // The script and the clock mode are not held by the fixture, so they are put back for the tests
  // that follow.
  void TearDown() override {
    langmon::msgdlg::ClearScript();
    clk::UseVirtualTime(false);
  }
  DVDATAREC record = {};
  PageInfo info = {};
  ClosingHost host;
  testsupport::DebugCapture capture;
};

TEST_F(ClosingJob, AlertWaitEndsWhenTheJobCloses) {
  // The first four reads leave the wait running; the fifth brings the count to 0 and the next stop
  // check ends it.
  host.readsBeforeStop = 5;
  std::uint8_t alert[56];
  std::memcpy(alert, lmtest::Status(0x04, 0, 0x42, 0, true).data(), 56);
  std::uint32_t discarded = 0;
  EXPECT_FALSE(langmon::proto::HandleAlert(&record, alert, &discarded, host));
  EXPECT_TRUE(capture.Has("HandleAlert: Job is closing\n")) << capture.Text();
  // Leaving the alert this way also marks the job record as aborted.
  EXPECT_EQ(record.dwDeviceAbort, 1u);
}

TEST_F(ClosingJob, DialogWaitEndsWithStopWhenTheJobCloses) {
  host.readsBeforeStop = 3;
  // A closing job is reported as 1 here, although no button was pressed.
  EXPECT_EQ(langmon::proto::WaitForDialog(0x40000, &record, 0xFFFFFFFF, host), 1);
  EXPECT_TRUE(capture.Has("WaitForDialog: Job is closing\n")) << capture.Text();
}

}  // namespace
