// The maintenance steps' place until the maintenance functions are linked.
#include <atomic>

#include "printer/langmon/shell/maintenance_entry.h"
#include "shared/debug_print.h"

namespace langmon {
namespace {

// Passes each maintenance step on to the object set through SetMaintenanceStandIn. With none set,
// a step logs a line and returns 1, which ends the caller's sequence as a stop does.
std::atomic<const MaintenanceStandIn*> g_standIn{nullptr};

constexpr int kStop = 1;

int Missing(const char* line) {
  dbg::DebugPrint("%s", line);
  return kStop;
}

}  // namespace

int DoAlignHeadJob(DVDATAREC* record, BOOL afterNewCartridge, BOOL skipPrinting, COneJob* job) {
  // Loaded once, so the null test and the call use the same object even if another thread changes
  // the pointer in between.
  const MaintenanceStandIn* s = g_standIn.load();
  return s ? s->align(record, afterNewCartridge, skipPrinting, job)
           : Missing("DoAlignHeadJob: no maintenance functions linked\n");
}

int DoCleanNozzleJob(DVDATAREC* record, BOOL noClosingDialog, BOOL skipPrinting, COneJob* job) {
  const MaintenanceStandIn* s = g_standIn.load();
  return s ? s->clean(record, noClosingDialog, skipPrinting, job)
           : Missing("DoCleanNozzleJob: no maintenance functions linked\n");
}

int DoTestPageJob(DVDATAREC* record, BOOL askFirst, COneJob* job) {
  const MaintenanceStandIn* s = g_standIn.load();
  return s ? s->testPage(record, askFirst, job) : Missing("DoTestPageJob: no maintenance functions linked\n");
}

// Only the pointer is kept, so the object must outlive every step that may still use it; null
// brings back the logged stop.
void SetMaintenanceStandIn(const MaintenanceStandIn* standIn) { g_standIn.store(standIn); }

}  // namespace langmon
