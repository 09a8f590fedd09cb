// The maintenance steps and their dialog sequences: test page, cleaning and
// the alignment wizard with the chart's scan.
#include "printer/langmon/shell/maintenance_entry.h"

#include "printer/devlib/core/message_ids.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/pattern_table.h"
#include "printer/devlib/shell/device_lock.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/shell/status.h"
#include "shared/clock.h"
#include "shared/debug_print.h"

namespace langmon {
namespace {

// Dialog ids of the maintenance sequences.
constexpr DWORD kAskTestPage = msgid::kAskTestPage;
constexpr DWORD kPrintingTestPage = msgid::kPrintingTestPage;
constexpr DWORD kLookAtTestPage = msgid::kLookAtTestPage;
constexpr DWORD kCleaning = msgid::kCleaning;
constexpr DWORD kCleaningDone = msgid::kCleaningDone;
constexpr DWORD kAskAlignment = msgid::kAskAlignment;
constexpr DWORD kAlignmentDone = msgid::kAlignmentDone;
constexpr DWORD kPrintingChart = msgid::kPrintingSheet;
constexpr DWORD kScanSheet = msgid::kAlignScanSheet;
constexpr DWORD kScanning = msgid::kAligning;
constexpr DWORD kScanError = msgid::kAlignmentError;
constexpr DWORD kManualValues = msgid::kAlignValues;
constexpr DWORD kAllDone = msgid::kAllDone;

// Answers.
constexpr int kStop = msgid::kStop;
constexpr int kGoOn = msgid::kGoOn;
constexpr int kRescan = msgid::kRescan;
constexpr int kByHand = msgid::kByHand;
constexpr int kClean = msgid::kClean;
constexpr int kAlign = msgid::kAlign;
constexpr int kScanStarted = msgid::kScanRunning;
constexpr int kChartGone = msgid::kScanFailed;
constexpr int kScanFailed = msgid::kScanError;

constexpr DWORD kPauseMs = 500;
constexpr DWORD kForever = 0xFFFFFFFF;

int Ask(DWORD msgId, DVDATAREC* record) { return WaitForDialog(msgId, record, kForever); }

void SetMaintainJobType(DWORD type, const char* line) {
  if (!SetRegData(reg::kSetting, reg::kMaintainJobType, REG_DWORD, &type, sizeof type)) dbg::DebugPrint("%s", line);
}

// One pattern printed: fed into the job, or as a spooler job of its own
// (the job's port code takes the device lock meanwhile).
PatternJob PrintPattern(DVDATAREC* record, COneJob* job, DWORD pattern) {
  if (job != nullptr) return InsertPatternPageInJob(job, pattern) ? PatternJob::kPrinted : PatternJob::kFailed;
  wchar_t document[32] = {};
  const char* name = pattern::DocumentName(pattern);
  for (int i = 0; name[i] != '\0' && i < 31; ++i) document[i] = static_cast<wchar_t>(name[i]);
  UnlockUSB();
  const PatternJob outcome = PrintPatternJob(record->szPrinterName, document, pattern);
  // Without the lock back the steps must not talk to the device.
  if (!LockUSB(kForever)) {
    dbg::DebugPrint("PrintPattern: LockUSB fail\n");
    return PatternJob::kFailed;
  }
  return outcome;
}

// After the pattern's progress has closed: the answer that ends a step whose
// pattern did not print, or 0 when the step goes on. A pattern cancelled
// (by the user, at the printer) is the user's Cancel of the step; outside a
// job the user is told what else became of the pattern job and the
// maintenance ends; a failed insertion into a job stops.
int AfterPattern(PatternJob outcome, COneJob* job) {
  if (outcome == PatternJob::kPrinted) return 0;
  if (job != nullptr || outcome == PatternJob::kCancelled) return kStop;
  TellPatternJobEnd(outcome);
  return kPatternNotPrinted;
}

// The manual values or the scan and its result; returns the step's answer.
int AfterChartPlaced(DVDATAREC* record, int answer, DWORD closing) {
  for (;;) {
    if (answer == kByHand) {
      if (Ask(kManualValues, record) == kStop) {
        ScanAlignmentChart(record, kScanStop);
        return kStop;
      }
      const int result = Ask(closing, record);
      clk::Sleep(kPauseMs);
      return result;
    }
    if (answer != kScanStarted && !ScanAlignmentChart(record, kScanStart)) {
      dbg::DebugPrint("DoAlignHeadJob: ScanAlignmentChart fail for STARTING_SCAN\n");
      return kStop;
    }
    answer = 0;
    int scan = Ask(kScanning, record);
    if (scan == kStop) return kStop;
    if (scan == kScanFailed) {
      clk::Sleep(kPauseMs);
      const int error = Ask(kScanError, record);
      if (error == kStop) {
        ScanAlignmentChart(record, kScanStop);
        return kStop;
      }
      if (error == kRescan || error == kByHand) {
        answer = error;
        continue;
      }
      if (error == kScanStarted) {
        answer = kScanStarted;
        continue;
      }
      if (error == kChartGone) return kStop;
    }
    clk::Sleep(kPauseMs);
    const int result = Ask(closing, record);
    clk::Sleep(kPauseMs);
    return result;
  }
}

}  // namespace

int DoTestPageJob(DVDATAREC* record, BOOL askFirst, COneJob* job) {
  SetMaintainJobType(kAskTestPage, "DoTestPageJob: SetRegData fail for MAINTAIN_JOB_TYPE\n");
  if (askFirst) {
    if (Ask(kAskTestPage, record) == kStop) return kStop;
    clk::Sleep(kPauseMs);
  }
  for (;;) {
    msgdlg::Show(kPrintingTestPage, record);
    const PatternJob printed = PrintPattern(record, job, pattern::kNozzleCheck);
    msgdlg::Delete(kPrintingTestPage);
    clk::Sleep(kPauseMs);
    if (const int stop = AfterPattern(printed, job)) return stop;
    const int answer = Ask(kLookAtTestPage, record);
    if (answer == kStop || answer == kClean || answer == kAlign) return answer;
    clk::Sleep(kPauseMs);
    const int cleaned = DoCleanNozzleJob(record, TRUE, FALSE, job);
    if (cleaned == kStop || cleaned == kPatternNotPrinted) return cleaned;
    const int aligned = DoAlignHeadJob(record, TRUE, FALSE, job);
    if (aligned != kGoOn) return aligned;
  }
}

int DoCleanNozzleJob(DVDATAREC* record, BOOL noClosingDialog, BOOL skipPrinting, COneJob* job) {
  if (!skipPrinting) {
    msgdlg::Show(kCleaning, record);
    const PatternJob printed = PrintPattern(record, job, pattern::kCleaning);
    msgdlg::Delete(kCleaning);
    clk::Sleep(kPauseMs);
    if (const int stop = AfterPattern(printed, job)) return stop;
    if (noClosingDialog) return 0;
  }
  return Ask(kCleaningDone, record);
}

int DoAlignHeadJob(DVDATAREC* record, BOOL afterNewCartridge, BOOL skipPrinting, COneJob* job) {
  SetMaintainJobType(afterNewCartridge ? kAskTestPage : kAskAlignment,
                     "DoAlignHeadJob: SetRegData fail for MAINTAIN_JOB_TYPE\n");
  if (!skipPrinting) {
    if (Ask(kAskAlignment, record) == kStop) return kStop;
    clk::Sleep(kPauseMs);
    msgdlg::Show(kPrintingChart, record);
    const PatternJob outcome = PrintPattern(record, job, pattern::kAlignment);
    BOOL printed = outcome == PatternJob::kPrinted;
    if (job == nullptr && printed) printed = IsAlignmentChartPrinted(record);
    msgdlg::Delete(kPrintingChart);
    clk::Sleep(kPauseMs);
    if (const int stop = AfterPattern(outcome, job)) return stop;
    if (!printed) return kStop;
  }
  const DWORD closing = afterNewCartridge ? kAllDone : kAlignmentDone;
  const int answer = Ask(kScanSheet, record);
  if (answer == kStop) {
    ScanAlignmentChart(record, kScanStop);
    return kStop;
  }
  if (answer == kChartGone) return kStop;
  if (answer != kScanStarted) clk::Sleep(kPauseMs);
  return AfterChartPlaced(record, answer, closing);
}

}  // namespace langmon
