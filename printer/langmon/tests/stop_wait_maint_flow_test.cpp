// The printer's stops met by the maintenance's patterns: the nozzle check's
// test page and the cleaning as spooler jobs of their own (the stop at the
// page's ready check, the printer's alert as the page loads, or its alert
// raised before the job starts), and the patterns the new-cartridge
// maintenance feeds into a running print job (its whole way first, no
// stop met); each answered as a user does (stop_wait_fixture.h).
#include "printer/devlib/core/msg_content.h"
#include "printer/langmon/tests/stop_wait_fixture.h"

namespace lmtest {
namespace {

const Step kAskTestPage = {"Check Print Quality", "Print", 0x1a0000, "Print"};
const Step kTestPageGood = {"Check Print Quality", "Finish", 0x1c0000, "Finish"};
const Step kPageDeletedBox = {"Vantor TX6200 Series", "OK", 0, "OK"};

// The nozzle check: the test page asked for, `stop` met as it prints.
// Printed, the page is judged good and the export answers 1; cancelled in
// any way, the maintenance ends with no message of its own beside the
// stop's (one message for one cancel) and the export answers 1 as for any
// cancel of the guide; an unplug ends it with the off-line message and the
// export answers 0.
Row CheckPrinted(const char* name, const char* state, std::vector<Step> stop) {
  std::vector<Step> steps = {kAskTestPage};
  steps.insert(steps.end(), stop.begin(), stop.end());
  steps.push_back(kTestPageGood);
  return {name, Job::kNozzleCheck, state, std::move(steps), true, {1}, kNoError, false, 1};
}
Row CheckCancelled(const char* name, const char* state, std::vector<Step> stop, const char* beforeHost = "") {
  std::vector<Step> steps = {kAskTestPage};
  steps.insert(steps.end(), stop.begin(), stop.end());
  return {name, Job::kNozzleCheck, state, std::move(steps), false, {}, kCancelled, true, 1, "", beforeHost};
}

// The new-cartridge maintenance inside a print job: the alignment sheet
// (its values typed by hand), the test page the alignment's end offers,
// judged as wanting cleaning, and the cleaning; each pattern fed into the
// job. The document itself never prints: the job is deleted at the end.
const Step kAlignNow = {"Align Print Head", "Yes", 0x1f0000, "Yes"};
const Step kSheet = {"Align Print Head", "Print", 0x200000, "Print"};
const Step kPlaced = {"Align Print Head", "Manual Alignment", 0x210000, "Manual Alignment"};
const Step kValues = {"Align Print Head", "OK", 0x250000, "OK"};
const Step kAligned = {"Align Print Head", "Finish", 0x220000, "Print"};
const Step kJudged = {"Check Print Quality", "Next", 0x1c0000, "Next", "", Act::kNone, langmon::msgdlg::ctl::kMntClean};
const Step kCleaned = {"Clean Print Head", "Finish", 0x1e0000, "Finish"};

// The maintenance's way with `stop` met as pattern `at` (0 the alignment
// sheet, 1 the test page, 2 the cleaning) prints; `goesOn` it goes on to
// its end after the stop, else it ends there.
std::vector<Step> Inside(int at, std::vector<Step> stop, bool goesOn) {
  const std::vector<Step> path = {kAlignNow, kSheet, kPlaced, kValues, kAligned, kJudged, kCleaned};
  // The step after which each pattern prints.
  const std::size_t after[] = {1, 4, 5};
  std::vector<Step> steps(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(after[at] + 1));
  steps.insert(steps.end(), stop.begin(), stop.end());
  if (goesOn) steps.insert(steps.end(), path.begin() + static_cast<std::ptrdiff_t>(after[at] + 1), path.end());
  return steps;
}
const std::vector<std::uint32_t> kFedIn = {3, 1, 2};  // the alignment sheet, the test page, the cleaning

// The whole way with no stop: the guide that asks, the judging and the
// cleaning's end pictured, each after the patterns before it printed.
std::vector<Step> WholeWay() {
  std::vector<Step> steps = Inside(2, {}, true);
  for (Step& step : steps) {
    step.pictured = step.msgId == 0x1f0000 || step.msgId == 0x1c0000 || step.msgId == 0x1e0000;
    if (step.msgId == 0x1c0000) step.printedBefore = 2;  // the alignment sheet and the test page
    if (step.msgId == 0x1e0000) step.printedBefore = 3;  // the cleaning pattern
  }
  return steps;
}

Row FedGoesOn(const char* name, const char* state, int at, std::vector<Step> stop) {
  return {name, Job::kNewCartridge, state, Inside(at, std::move(stop), true), false, kFedIn, 0, false};
}
Row FedEnds(const char* name, const char* state, int at, std::vector<Step> stop, std::uint32_t status = 0) {
  return {name,  Job::kNewCartridge, state, Inside(at, std::move(stop), false),
          false, std::vector<std::uint32_t>(kFedIn.begin(), kFedIn.begin() + at), status, status != 0};
}

// name, printer's state | windows met (title, button, picture, click, at the printer, act)
const Row kOwnJobRows[] = {
    // The test page's own job, the stop at its ready check after the paper
    // load (no alert) or the printer's alert as the page loads.
    CheckPrinted("test_page_resume_left", "at page=1 paper-out quiet until clear",
                 {Out("Resume"), Out("Resume"), Out("", "clear paper-out")}),
    CheckPrinted("test_page_put_right", "at page=1 paper-out quiet until clear", {Out("", "clear paper-out")}),
    CheckCancelled("test_page_cancel", "at page=1 paper-out", {Out("Cancel")}),
    CheckCancelled("test_page_printer_cancel", "at page=1 paper-out quiet", {Out("", "cancel")}),
    // Cancel clicked as the paper is put in: the Cancel counts, nothing to
    // judge.
    CheckCancelled("test_page_cancel_as_paper_put_in", "at page=1 paper-out quiet until clear",
                   {Together(Out("Cancel", "clear paper-out"))}),
    // Deleted from the queue (as before the printer took it): the box
    // says so, and the export answers 0.
    {"test_page_queue_delete", Job::kNozzleCheck, "at page=1 paper-out quiet",
     {kAskTestPage, Out("", "", Act::kQueueDelete), kPageDeletedBox}, false, {}, kCancelled, true, 0},
    // The printer's alert raised once the test page is queued, read by its
    // job's first exchange: Cancel is the one message.
    CheckCancelled("test_page_start_alert_cancel", "", {Out("Cancel")}, "paper-out"),
    {"test_page_unplug", Job::kNozzleCheck, "at page=1 paper-out quiet",
     {kAskTestPage, Out("", "unplug"), kOfflineOk}, false, {}, kOffline, true, 0},
    // The cleaning's pattern, printed at once: the printer's alert raised
    // before its job starts.
    {"cleaning_start_alert_cancel", Job::kCleaning, "", {Out("Cancel")}, false, {}, kCancelled, true, 1, "",
     "paper-out"},
};

// The patterns fed into a job: paper out as a sheet loads, a jam as it
// leaves (no alert of their own).
const Row kFedInRows[] = {
    {"whole_way", Job::kNewCartridge, "left-new\nat eject=1 chart", WholeWay(), false, kFedIn, 0, false},
    FedEnds("sheet_cancel", "left-new\nat eject=1 chart\nat page=1 paper-out quiet", 0, {Out("Cancel")}),
    FedGoesOn("sheet_resume", "left-new\nat eject=1 chart\nat page=1 paper-out quiet", 0, {Out("Resume")}),
    FedEnds("test_page_in_job_cancel", "left-new\nat eject=1 chart\nat page=2 paper-out quiet", 1, {Out("Cancel")}),
    FedGoesOn("test_page_in_job_resume", "left-new\nat eject=1 chart\nat page=2 paper-out quiet", 1,
              {Out("Resume")}),
    FedGoesOn("test_page_in_job_resume_left", "left-new\nat eject=1 chart\nat page=2 paper-out quiet until clear", 1,
              {Out("Resume"), Out("", "clear paper-out")}),
    FedGoesOn("test_page_in_job_put_right", "left-new\nat eject=1 chart\nat page=2 paper-out quiet until clear", 1,
              {Out("", "clear paper-out")}),
    FedEnds("test_page_in_job_printer_cancel", "left-new\nat eject=1 chart\nat page=2 paper-out quiet", 1,
            {Out("", "cancel")}, kCancelled),
    FedEnds("test_page_in_job_queue_delete", "left-new\nat eject=1 chart\nat page=2 paper-out quiet", 1,
            {Out("", "", Act::kQueueDelete)}, kCancelled),
    FedEnds("cleaning_in_job_cancel", "left-new\nat eject=1 chart\nat page=3 paper-out quiet", 2, {Out("Cancel")}),
    FedGoesOn("cleaning_in_job_resume", "left-new\nat eject=1 chart\nat page=3 paper-out quiet", 2, {Out("Resume")}),
    FedGoesOn("sheet_eject_jam_resume", "left-new\nat eject=2 chart\nat eject=1 jam quiet", 0, {Jam("Resume")}),
    FedEnds("test_page_eject_jam_cancel", "left-new\nat eject=1 chart\nat eject=2 jam quiet", 1, {Jam("Cancel")}),
    FedGoesOn("cleaning_eject_jam_resume", "left-new\nat eject=1 chart\nat eject=3 jam quiet", 2, {Jam("Resume")}),
};

class MaintenanceStops : public Stops {
 protected:
  MaintenanceStops() : Stops("langmon_stops_") {}
};

TEST_P(MaintenanceStops, AsTheUserMeetsThem) { RunRow(GetParam()); }

INSTANTIATE_TEST_SUITE_P(OwnJob, MaintenanceStops, ::testing::ValuesIn(kOwnJobRows), RowName);
INSTANTIATE_TEST_SUITE_P(FedIn, MaintenanceStops, ::testing::ValuesIn(kFedInRows), RowName);

}  // namespace
}  // namespace lmtest
