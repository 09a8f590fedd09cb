// The status monitor's maintenance flows after cleaning or alignment
// started on the printer's panel: the end of cleaning, the alignment sheet
// scanned or entered by hand, and the test page from which both can run
// again. Each flow returns the user's last answer (1 stops); the device lock
// is held on entry and on return.
#pragma once

#include <cstdint>

#include "printer/devlib/core/device_host.h"
#include "printer/devlib/core/pattern_wait.h"
#include "shared/dvdatarec.h"

namespace inkwatch {

// What the flows need of the program besides the device and the dialogs.
class FlowServices {
 public:
  virtual ~FlowServices() = default;
  // The shared job record for a progress dialog (the view in
  // record->pPageInfo, which stays null when it cannot be mapped), and let
  // go of again.
  virtual void AttachJobData(DVDATAREC* record) = 0;
  virtual void ReleaseJobData(DVDATAREC* record) = 0;
  // A maintenance print job of `pattern` (langmon::pattern::Number) for
  // the record's printer, the device lock released while it runs: kPrinted,
  // or why the page did not print (not made, deleted, in error or given up
  // in the spooler), which ends the flow.
  virtual langmon::pattern::JobEnd PrintPattern(DVDATAREC* record, std::uint32_t pattern) = 0;
  // Tells the user why a page did not print, once its progress has closed.
  virtual void TellNotPrinted(langmon::pattern::JobEnd end) = 0;
  // The device reports the alignment chart printed.
  virtual bool ChartPrinted(DVDATAREC* record) = 0;
  // The scan command sent and the printer seen scanning.
  virtual bool ScanChart(DVDATAREC* record) = 0;
};

// The flows' dependencies, passed along as one.
struct Flows {
  langmon::DeviceHost& host;
  FlowServices& services;
};

int DoCleanNozzleJob(DVDATAREC* record, bool alreadyDone, const Flows& flows);
int DoTestPageJob(DVDATAREC* record, bool askFirst, const Flows& flows);
int DoAlignHeadJob(DVDATAREC* record, bool sheetPrinted, const Flows& flows);
// After a panel cleaning or alignment whose end dialog chose the test page.
void MaintenanceWizard(DVDATAREC* record, const Flows& flows);

}  // namespace inkwatch
