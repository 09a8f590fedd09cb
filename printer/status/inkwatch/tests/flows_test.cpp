// The maintenance flows against a scripted printer and scripted dialogs:
// the dialog sequences, the pattern jobs, the panel cancel where the
// printer must let go of the sheet, and the check-print-quality flag.
#include "printer/status/inkwatch/core/maintenance_flows.h"

#include <gtest/gtest.h>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/library.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/msg_interface.h"
#include "printer/status/inkwatch/tests/printer_fake.h"
#include "shared/clock.h"
#include "shared/page_info.h"

namespace {

using Log = std::vector<std::string>;

// Byte 13 of the status: the sheet printed (alignment on), the scan running.
constexpr std::uint8_t kSheetOut = 0x04;
constexpr std::uint8_t kScanning = 0x01;
// Byte 14: the scan's result.
constexpr std::uint8_t kScanFailed = 0x01;

class Services : public inkwatch::FlowServices {
 public:
  Log jobs;
  bool chartPrinted = true;
  // How every pattern job ends, and what the user was told, each with the
  // last dialog step before it.
  langmon::pattern::JobEnd end = langmon::pattern::JobEnd::kPrinted;
  Log told;
  bool scanStarts = true;
  int scans = 0;
  std::vector<std::uint32_t> qualityFlagAtJob;
  // Whether the shared job record was attached while each job printed.
  std::vector<bool> attachedAtJob;
  PageInfo jobData = {};

  void AttachJobData(DVDATAREC* r) override { r->pPageInfo = &jobData; }
  void ReleaseJobData(DVDATAREC* r) override { r->pPageInfo = nullptr; }
  langmon::pattern::JobEnd PrintPattern(DVDATAREC* r, std::uint32_t pattern) override {
    jobs.push_back(std::to_string(pattern));
    qualityFlagAtJob.push_back(r->dwCheckPrintQuality);
    attachedAtJob.push_back(r->pPageInfo == &jobData);
    return end;
  }
  void TellNotPrinted(langmon::pattern::JobEnd e) override {
    const Log dialogs = langmon::msgdlg::ScriptLog();
    told.push_back(std::to_string(static_cast<int>(e)) + " after " + (dialogs.empty() ? "" : dialogs.back()));
  }
  bool ChartPrinted(DVDATAREC*) override { return chartPrinted; }
  bool ScanChart(DVDATAREC*) override {
    ++scans;
    return scanStarts;
  }
};

class Flows : public ::testing::Test {
 protected:
  void SetUp() override {
    clk::UseVirtualTime(true);
    record.wTransport = dvrec::PT_DEVICE;
    record.wModel = 0x40;
    langmon::SetUpLibrary(langmon::kStatusMonitorLibrary);
    printer.keepLast = true;
    Device(kSheetOut, 0);
  }
  void TearDown() override {
    langmon::SetUpLibrary(langmon::kMonitorLibrary);
    langmon::msgdlg::ClearScript();
    clk::UseVirtualTime(false);
  }
  void Script(const std::string& text) { ASSERT_TRUE(langmon::msgdlg::UseScript(text)); }
  // What every status query answers from now on.
  void Device(std::uint8_t b13, std::uint8_t b14) {
    iwtest::Block s = iwtest::Reply(0x01, 0, 0x42, 0, b13);
    s[14] = b14;
    printer.statuses.assign(1, s);
  }
  Log Shown() {
    Log out;
    for (const std::string& l : langmon::msgdlg::ScriptLog())
      if (l.rfind("show ", 0) == 0) out.push_back(l.substr(5));
    return out;
  }
  int Cancels() const { return printer.Count(iwtest::kCancel); }
  inkwatch::Flows flows() { return {printer, services}; }

  DVDATAREC record = {};
  iwtest::PrinterFake printer;
  Services services;
  testsupport::DebugCapture capture;
};

TEST_F(Flows, TestPageAnsweredBothCleansWithoutEndDialogAlignsAndPrintsAgain) {
  Script("0x1a0000 2\n0x1c0000 7\n0x1c0000 1\n0x200000 2\n0x210000 3\n0x240000 2\n0x260000 2\n");
  EXPECT_EQ(inkwatch::DoTestPageJob(&record, true, flows()), 1);
  EXPECT_EQ(Shown(), Log({"0x1A0000", "0x1B0000", "0x1C0000", "0x1D0000", "0x200000", "0x230000", "0x210000",
                          "0x240000", "0x260000", "0x1B0000", "0x1C0000"}));
  EXPECT_EQ(services.jobs, Log({"1", "2", "3", "1"}));
  EXPECT_EQ(services.qualityFlagAtJob, std::vector<std::uint32_t>({1, 1, 1, 1}));
  // Each progress dialog shows the shared job record while its job prints.
  EXPECT_EQ(services.attachedAtJob, std::vector<bool>({true, true, true, true}));
  EXPECT_EQ(record.pPageInfo, nullptr);
  EXPECT_EQ(record.dwCheckPrintQuality, 0u);
  EXPECT_EQ(services.scans, 1);
  EXPECT_EQ(Cancels(), 0);
}

TEST_F(Flows, TestPageStopsOrHandsBackTheChoice) {
  struct Case {
    const char* script;
    int result;
    Log shown;
  } cases[] = {
      {"0x1a0000 1\n", 1, {"0x1A0000"}},
      {"0x1a0000 2\n0x1c0000 5\n", 5, {"0x1A0000", "0x1B0000", "0x1C0000"}},
      {"0x1a0000 2\n0x1c0000 6\n", 6, {"0x1A0000", "0x1B0000", "0x1C0000"}},
      // Both chosen, the cleaning stopped at once by its alignment question.
      {"0x1a0000 2\n0x1c0000 7\n0x200000 1\n", 1, {"0x1A0000", "0x1B0000", "0x1C0000", "0x1D0000", "0x200000"}},
  };
  for (const Case& c : cases) {
    Script(c.script);
    EXPECT_EQ(inkwatch::DoTestPageJob(&record, true, flows()), c.result) << c.script;
    EXPECT_EQ(Shown(), c.shown) << c.script;
    EXPECT_EQ(record.dwCheckPrintQuality, 0u);
  }
}

// From the sheet on the glass: the answers of 0x210000, 0x250000,
// 0x240000 and 0x170000, the scan command and the panel cancel.
TEST_F(Flows, AlignmentSheetPlacedTable) {
  struct Case {
    const char* name;
    const char* script;
    std::uint8_t b13, b14;  // the device while the dialogs wait
    int result;
    Log shown;
    int scans, cancels;
  } cases[] = {
      {"cancelled at the sheet", "0x210000 1\n", kSheetOut, 0, 1, {"0x210000"}, 0, 1},
      {"sheet gone", "0x210000 11\n", kSheetOut, 0, 1, {"0x210000"}, 0, 0},
      {"scan started on the printer",
       "0x210000 never\n0x240000 2\n0x220000 2\n",
       kSheetOut | kScanning,
       0,
       2,
       {"0x210000", "0x240000", "0x220000"},
       0,
       0},
      {"scanned", "0x210000 3\n0x240000 2\n0x220000 1\n", kSheetOut, 0, 1, {"0x210000", "0x240000", "0x220000"}, 1, 0},
      {"scan cancelled", "0x210000 3\n0x240000 1\n", kSheetOut, 0, 1, {"0x210000", "0x240000"}, 1, 0},
      {"by hand", "0x210000 4\n0x250000 2\n0x220000 2\n", kSheetOut, 0, 2, {"0x210000", "0x250000", "0x220000"}, 0, 0},
      {"by hand cancelled", "0x210000 4\n0x250000 1\n", kSheetOut, 0, 1, {"0x210000", "0x250000"}, 0, 1},
      {"scan failed, cancelled",
       "0x210000 3\n0x240000 12\n0x170000 1\n",
       kSheetOut,
       0,
       1,
       {"0x210000", "0x240000", "0x170000"},
       1,
       1},
      {"scan failed, rescanned",
       "0x210000 3\n0x240000 12\n0x240000 2\n0x170000 3\n0x220000 2\n",
       kSheetOut,
       0,
       2,
       {"0x210000", "0x240000", "0x170000", "0x240000", "0x220000"},
       2,
       0},
      {"scan failed, then by hand",
       "0x210000 3\n0x240000 12\n0x170000 4\n0x250000 2\n0x220000 1\n",
       kSheetOut,
       0,
       1,
       {"0x210000", "0x240000", "0x170000", "0x250000", "0x220000"},
       1,
       0},
      {"scan failed, sheet gone",
       "0x210000 3\n0x240000 12\n0x170000 11\n",
       kSheetOut,
       0,
       1,
       {"0x210000", "0x240000", "0x170000"},
       1,
       0},
      // The device reports the failed scan itself: 0x240000 ends with 12.
      {"failure from the device",
       "0x210000 3\n0x240000 never\n0x170000 1\n",
       kSheetOut,
       kScanFailed,
       1,
       {"0x210000", "0x240000", "0x170000"},
       1,
       1},
  };
  for (const Case& c : cases) {
    Script(c.script);
    Device(c.b13, c.b14);
    services.scans = 0;
    printer.writes.clear();
    EXPECT_EQ(inkwatch::DoAlignHeadJob(&record, true, flows()), c.result) << c.name;
    EXPECT_EQ(Shown(), c.shown) << c.name;
    EXPECT_EQ(services.scans, c.scans) << c.name;
    EXPECT_EQ(Cancels(), c.cancels) << c.name;
    EXPECT_TRUE(services.jobs.empty()) << c.name;
  }
}

TEST_F(Flows, AlignmentSheetNotPrintedOrScanNotStarted) {
  Script("0x200000 2\n");
  services.chartPrinted = false;
  EXPECT_EQ(inkwatch::DoAlignHeadJob(&record, false, flows()), 1);
  EXPECT_EQ(Shown(), Log({"0x200000", "0x230000"}));
  EXPECT_EQ(services.jobs, Log({"3"}));

  Script("0x210000 3\n");
  services.scanStarts = false;
  EXPECT_EQ(inkwatch::DoAlignHeadJob(&record, true, flows()), 1);
  EXPECT_TRUE(capture.Has("DoAlignHeadJob: ScanAlignmentChart fail\n")) << capture.Text();
  EXPECT_EQ(Shown(), Log({"0x210000"}));
}

// A page that did not print ends its flow with no question about it; the
// user is told why once the page's progress has closed.
TEST_F(Flows, APageThatDidNotPrintEndsTheFlowOnceItsProgressClosed) {
  using langmon::pattern::JobEnd;
  struct Case {
    const char* name;
    const char* script;
    JobEnd end;
    Log shown, told;
  } cases[] = {
      {"test page deleted", "0x1a0000 2\n0x1c0000 1\n", JobEnd::kDeleted, {"0x1A0000", "0x1B0000"},
       {"3 after delete 0x1B0000"}},
      {"cleaning in error", "0x1e0000 1\n", JobEnd::kInError, {"0x1D0000"}, {"4 after delete 0x1D0000"}},
      {"alignment sheet given up", "0x200000 2\n0x210000 1\n", JobEnd::kGivenUp, {"0x200000", "0x230000"},
       {"5 after delete 0x230000"}},
  };
  for (const Case& c : cases) {
    Script(c.script);
    services.end = c.end;
    services.told.clear();
    const std::string name = c.name;
    const int result = name.rfind("test", 0) == 0    ? inkwatch::DoTestPageJob(&record, true, flows())
                       : name.rfind("clean", 0) == 0 ? inkwatch::DoCleanNozzleJob(&record, false, flows())
                                                     : inkwatch::DoAlignHeadJob(&record, false, flows());
    EXPECT_EQ(result, 1) << c.name;
    EXPECT_EQ(Shown(), c.shown) << c.name;
    EXPECT_EQ(services.told, c.told) << c.name;
    EXPECT_EQ(record.pPageInfo, nullptr) << c.name;
  }
}

TEST_F(Flows, CleaningEndsWithItsDialogOutsideTheTestPage) {
  Script("0x1e0000 2\n");
  EXPECT_EQ(inkwatch::DoCleanNozzleJob(&record, true, flows()), 2);
  EXPECT_EQ(Shown(), Log({"0x1E0000"}));
  EXPECT_TRUE(services.jobs.empty());
  Script("0x1e0000 1\n");
  EXPECT_EQ(inkwatch::DoCleanNozzleJob(&record, false, flows()), 1);
  EXPECT_EQ(Shown(), Log({"0x1D0000", "0x1E0000"}));
  EXPECT_EQ(services.jobs, Log({"2"}));
}

// After a panel cleaning answered 2: the test page with its first question,
// then the steps the user picks, each followed by the test page without it.
TEST_F(Flows, WizardLoop) {
  Script(
      "0x1a0000 2\n0x1c0000 5\n0x1c0000 6\n0x1c0000 1\n0x1e0000 2\n0x200000 2\n0x210000 4\n0x250000 2\n"
      "0x220000 2\n");
  inkwatch::MaintenanceWizard(&record, flows());
  EXPECT_EQ(Shown(), Log({"0x1A0000", "0x1B0000", "0x1C0000", "0x1D0000", "0x1E0000", "0x1B0000", "0x1C0000",
                          "0x200000", "0x230000", "0x210000", "0x250000", "0x220000", "0x1B0000", "0x1C0000"}));
  EXPECT_EQ(services.jobs, Log({"1", "2", "1", "3", "1"}));
  EXPECT_EQ(services.qualityFlagAtJob, std::vector<std::uint32_t>({1, 0, 1, 0, 1}));

  // A step stopped ends the loop.
  Script("0x1a0000 2\n0x1c0000 5\n0x1e0000 1\n");
  services.jobs.clear();
  inkwatch::MaintenanceWizard(&record, flows());
  EXPECT_EQ(Shown(), Log({"0x1A0000", "0x1B0000", "0x1C0000", "0x1D0000", "0x1E0000"}));
}

}  // namespace
