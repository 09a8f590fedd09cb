// What the polling cycle and the maintenance flows ask of the program: the
// shared job record for the progress dialogs, the set-up program's
// presence, pattern jobs through the spooler, the alignment chart's checks
// and langmon's own alignment wizard.
#pragma once

#include <windows.h>

#include "printer/status/inkwatch/core/maintenance_flows.h"
#include "printer/status/inkwatch/core/status_events.h"

namespace inkwatch {

class ProgramServices : public CycleServices, public FlowServices {
 public:
  // `printerName`: the ANSI name the cycle watches (kept, not copied).
  explicit ProgramServices(const char* printerName);
  ~ProgramServices() override;
  ProgramServices(const ProgramServices&) = delete;
  ProgramServices& operator=(const ProgramServices&) = delete;

  void AttachJobData(DVDATAREC* record) override;
  void ReleaseJobData(DVDATAREC* record) override;
  bool SetupRunning() override;
  int AlignHeadJob(DVDATAREC* record) override;
  int CleanNozzleJob(DVDATAREC* record) override;
  void MaintenanceWizard(DVDATAREC* record) override;
  void AlignThroughLangmon(DVDATAREC* record) override;

  langmon::pattern::JobEnd PrintPattern(DVDATAREC* record, std::uint32_t pattern) override;
  void TellNotPrinted(langmon::pattern::JobEnd end) override;
  bool ChartPrinted(DVDATAREC* record) override;
  bool ScanChart(DVDATAREC* record) override;

 private:
  Flows flows();

  const char* printerName_;
  HANDLE mapping_ = nullptr;
};

}  // namespace inkwatch
