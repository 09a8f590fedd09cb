// The maintenance steps a print job runs inside itself after a new
// cartridge; each returns the message-dialog answer it ended with.
#pragma once

#include <windows.h>

#include "shared/dvdatarec.h"

namespace langmon {

class COneJob;

int DoAlignHeadJob(DVDATAREC* record, BOOL afterNewCartridge, BOOL skipPrinting, COneJob* job);
int DoCleanNozzleJob(DVDATAREC* record, BOOL noClosingDialog, BOOL skipPrinting, COneJob* job);
int DoTestPageJob(DVDATAREC* record, BOOL askFirst, COneJob* job);

// Until the maintenance functions are linked: the steps forward to this
// table (tests answer it); unset, each step answers 1 (stop) with a debug
// line.
struct MaintenanceStandIn {
  int (*align)(DVDATAREC* record, BOOL afterNewCartridge, BOOL skipPrinting, COneJob* job);
  int (*clean)(DVDATAREC* record, BOOL noClosingDialog, BOOL skipPrinting, COneJob* job);
  int (*testPage)(DVDATAREC* record, BOOL askFirst, COneJob* job);
};
void SetMaintenanceStandIn(const MaintenanceStandIn* standIn);

}  // namespace langmon
