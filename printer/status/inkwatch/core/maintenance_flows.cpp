// The maintenance flows of the status monitor: dialog sequences over the
// device record of the polling loop, pattern jobs outside any print job,
// panel commands where the printer must let go of the alignment sheet.
#include "printer/status/inkwatch/core/maintenance_flows.h"

#include "printer/devlib/core/alerts.h"
#include "printer/devlib/core/message_ids.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/pattern_table.h"
#include "printer/devlib/core/sm_checks.h"
#include "shared/clock.h"
#include "shared/debug_print.h"

namespace inkwatch {
namespace {

// Dialogs.
using langmon::msgid::kAligning;
using langmon::msgid::kAlignmentDone;
using langmon::msgid::kAlignmentError;
using langmon::msgid::kAlignScanSheet;
using langmon::msgid::kAlignValues;
using langmon::msgid::kAllDone;
using langmon::msgid::kAskAlignment;
using langmon::msgid::kAskTestPage;
using langmon::msgid::kCleaning;
using langmon::msgid::kCleaningDone;
using langmon::msgid::kLookAtTestPage;
using langmon::msgid::kPrintingSheet;
using langmon::msgid::kPrintingTestPage;

// Answers: the user's, and those the device's scan state gives.
constexpr int kRescan = langmon::msgid::kRescan;
constexpr int kByHand = langmon::msgid::kByHand;
constexpr int kClean = langmon::msgid::kClean;
constexpr int kAlign = langmon::msgid::kAlign;
constexpr int kStop = langmon::msgid::kStop;
constexpr int kGoOn = langmon::msgid::kGoOn;
constexpr int kScanStarted = langmon::msgid::kScanRunning;
constexpr int kSheetGone = langmon::msgid::kScanFailed;
constexpr int kScanFailed = langmon::msgid::kScanError;

using langmon::pattern::JobEnd;

constexpr std::uint32_t kPauseMs = 500;
constexpr std::uint32_t kNoTimeOut = 0xFFFFFFFF;

// Every question of the flows goes through here with no time limit, so a flow stays in this call,
// device lock held as on entry, until an answer is there.
int Ask(std::uint32_t msgId, DVDATAREC* record, const Flows& flows) {
  return langmon::proto::WaitForDialog(msgId, record, kNoTimeOut, flows.host);
}

// Gives kStop whatever became of the panel command, so a caller can return the result as its own
// answer and the flow ends in either case.
int CancelOnPanel(DVDATAREC* record, const Flows& flows) {
  langmon::proto::sm::PanelCommand(record, langmon::proto::sm::kPanelCancel, flows.host);
  return kStop;
}

// The shared job record attached for a progress dialog while it lives.
class JobData {
 public:
  JobData(DVDATAREC* record, const Flows& flows) : record_(record), flows_(flows) {
    flows_.services.AttachJobData(record_);
  }
  // Runs on every way out of the scope, early returns included, so record_->pPageInfo does not
  // keep pointing at a view that nobody shows.
  ~JobData() { flows_.services.ReleaseJobData(record_); }
  JobData(const JobData&) = delete;
  JobData& operator=(const JobData&) = delete;

 private:
  DVDATAREC* record_;
  // Held by reference: the Flows must outlive this object, which holds here because each flow
  // takes it as a parameter for its whole run.
  const Flows& flows_;
};

// A progress dialog while a pattern job prints, over the shared job record
// (attached before the dialog opens, let go after it closed).
class Progress {
 public:
  // The initializer list attaches the job data before the body opens the dialog, so the dialog
  // finds record->pPageInfo already set, or null when mapping failed.
  Progress(std::uint32_t msgId, DVDATAREC* record, const Flows& flows) : data_(record, flows), msgId_(msgId) {
    langmon::msgdlg::Show(msgId_, record);
  }
  ~Progress() { langmon::msgdlg::Delete(msgId_); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

 private:
  // Members are destroyed after the destructor's body, so the view is let go only once the dialog
  // is deleted. A plain release written ahead of Delete would take the view from under an open
  // dialog.
  JobData data_;
  std::uint32_t msgId_;
};

// The closing dialog of an alignment.
int Finish(DVDATAREC* record, const Flows& flows) {
  // dwCheckPrintQuality is non-zero only while DoTestPageJob is running. The alignment is then a
  // step of the test page loop, and the answer given here decides whether that loop prints another
  // page.
  const int answer = Ask(record->dwCheckPrintQuality != 0 ? kAllDone : kAlignmentDone, record, flows);
  clk::Sleep(kPauseMs);
  return answer;
}

// From the sheet placed on the glass: the manual values, or the scan
// (`answer` 10: the printer started it) and its outcome.
int ScanOrByHand(DVDATAREC* record, int answer, const Flows& flows) {
  // Each round acts on `answer`: kByHand goes to the manual values, kScanStarted goes straight to
  // the scanning dialog, anything else first sends the scan command. Only the error dialog starts
  // another round.
  for (;;) {
    if (answer == kByHand) {
      if (Ask(kAlignValues, record, flows) == kStop) return CancelOnPanel(record, flows);
      return Finish(record, flows);
    }
    if (answer != kScanStarted && !flows.services.ScanChart(record)) {
      dbg::DebugPrint("DoAlignHeadJob: ScanAlignmentChart fail\n");
      return kStop;
    }
    int scan = 0;
    {
      // The scanning dialog is a progress dialog too.
      const JobData data(record, flows);
      // The answer may come from the device's scan state rather than the user. The job data is
      // released with this block, before an error or closing dialog opens.
      scan = Ask(kAligning, record, flows);
    }
    if (scan == kStop) return kStop;
    if (scan == kScanFailed) {
      clk::Sleep(kPauseMs);
      const int error = Ask(kAlignmentError, record, flows);
      if (error == kStop) return CancelOnPanel(record, flows);
      if (error == kSheetGone) return kStop;
      if (error == kRescan || error == kByHand || error == kScanStarted) {
        // The error dialog's answer takes the place of the first one. After kRescan, for example,
        // the next round is neither by hand nor already started, so ScanChart sends a new scan.
        answer = error;
        continue;
      }
    }
    clk::Sleep(kPauseMs);
    return Finish(record, flows);
  }
}

// A pattern page that did not print ends the flow, the user told why.
int NotPrinted(langmon::pattern::JobEnd end, const Flows& flows) {
  flows.services.TellNotPrinted(end);
  return kStop;
}

// Marks the record for as long as a test page flow runs. DoCleanNozzleJob and Finish read the mark
// to choose how they end, so it must be cleared on every return, which the destructor sees to.
struct CheckPrintQuality {
  explicit CheckPrintQuality(DVDATAREC* r) : record(r) { record->dwCheckPrintQuality = 1; }
  ~CheckPrintQuality() { record->dwCheckPrintQuality = 0; }
  DVDATAREC* record;
};

}  // namespace

// With alreadyDone the cleaning was run on the panel, and only the closing question is left to
// ask.
int DoCleanNozzleJob(DVDATAREC* record, bool alreadyDone, const Flows& flows) {
  if (!alreadyDone) {
    // Declared outside the block so that the result outlives the progress dialog, which must be
    // closed before NotPrinted speaks to the user.
    JobEnd end = JobEnd::kPrinted;
    {
      const Progress progress(kCleaning, record, flows);
      end = flows.services.PrintPattern(record, langmon::pattern::kCleaning);
    }
    if (end != JobEnd::kPrinted) return NotPrinted(end, flows);
    clk::Sleep(kPauseMs);
    // Inside the test page flow the closing question is left out. The 0 returned is not kStop, so
    // DoTestPageJob goes on to the alignment.
    if (record->dwCheckPrintQuality != 0) return 0;
  }
  return Ask(kCleaningDone, record, flows);
}

// Prints and asks in a loop, and hands kClean and kAlign back to the caller instead of acting on
// them.
int DoTestPageJob(DVDATAREC* record, bool askFirst, const Flows& flows) {
  const CheckPrintQuality flag(record);
  if (askFirst) {
    if (Ask(kAskTestPage, record, flows) == kStop) return kStop;
    clk::Sleep(kPauseMs);
  }
  for (;;) {
    JobEnd end = JobEnd::kPrinted;
    {
      const Progress progress(kPrintingTestPage, record, flows);
      end = flows.services.PrintPattern(record, langmon::pattern::kNozzleCheck);
    }
    if (end != JobEnd::kPrinted) return NotPrinted(end, flows);
    clk::Sleep(kPauseMs);
    const int answer = Ask(kLookAtTestPage, record, flows);
    // Returning destroys `flag`, so a cleaning or alignment that MaintenanceWizard then starts
    // runs unmarked and ends with its own closing dialog.
    if (answer == kStop || answer == kClean || answer == kAlign) return answer;
    clk::Sleep(kPauseMs);
    if (DoCleanNozzleJob(record, false, flows) == kStop) return kStop;
    const int aligned = DoAlignHeadJob(record, false, flows);
    // Only kGoOn from the alignment's closing dialog leads to a new test page. Any other result,
    // kStop included, becomes the result of this flow.
    if (aligned != kGoOn) return aligned;
  }
}

int DoAlignHeadJob(DVDATAREC* record, bool sheetPrinted, const Flows& flows) {
  if (!sheetPrinted) {
    if (Ask(kAskAlignment, record, flows) == kStop) return kStop;
    clk::Sleep(kPauseMs);
    JobEnd end = JobEnd::kPrinted;
    bool printed = false;
    {
      const Progress progress(kPrintingSheet, record, flows);
      end = flows.services.PrintPattern(record, langmon::pattern::kAlignment);
      // Asked while the progress dialog is still open, and only for a job that printed: the
      // spooler being done does not yet mean that the device reports the chart.
      printed = end == JobEnd::kPrinted && flows.services.ChartPrinted(record);
    }
    clk::Sleep(kPauseMs);
    if (end != JobEnd::kPrinted) return NotPrinted(end, flows);
    if (!printed) return kStop;
  }
  const int answer = Ask(kAlignScanSheet, record, flows);
  // The user gave up with the sheet still expected by the printer, so the panel is told to cancel.
  // kSheetGone below sends no command.
  if (answer == kStop) return CancelOnPanel(record, flows);
  if (answer == kSheetGone) return kStop;
  // No pause when the printer is already scanning, so the scanning dialog follows at once.
  if (answer != kScanStarted) clk::Sleep(kPauseMs);
  return ScanOrByHand(record, answer, flows);
}

// Alternates between the test page and the step chosen from it. Answering kClean, for example,
// runs the cleaning, then the test page again without its opening question, until some step
// returns kStop.
void MaintenanceWizard(DVDATAREC* record, const Flows& flows) {
  enum class Step { kTestPage, kCleaning, kAlignment };
  Step step = Step::kTestPage;
  bool ask = true;
  for (;;) {
    if (step == Step::kTestPage) {
      const int answer = DoTestPageJob(record, ask, flows);
      if (answer == kStop) return;
      if (answer == kClean) step = Step::kCleaning;
      if (answer == kAlign) step = Step::kAlignment;
      continue;
    }
    const int answer =
        step == Step::kCleaning ? DoCleanNozzleJob(record, false, flows) : DoAlignHeadJob(record, false, flows);
    if (answer == kStop) return;
    step = Step::kTestPage;
    ask = false;
  }
}

}  // namespace inkwatch
