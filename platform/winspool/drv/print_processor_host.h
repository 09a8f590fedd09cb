// The stand-in spooler's despooling of jobs through their printer's print
// processor: the module loaded from the print processor folder, the job
// opened, printed on a thread of its own and closed, pause, resume and
// cancel passed on, and the processor's own document going to the port.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/winspool/drv/shell.h"

namespace qspool {

// Named event that holds this process's port writes back while it exists
// unsignalled (a printer that takes no data), so that tests can catch a job
// mid-print; a write that meets it first signals the "reached" event, so
// that a test knows the job waits there. Both names carry the process id:
// tests side by side in one Wine prefix never meet each other's gate.
inline std::wstring PortGateEventName(DWORD process_id) {
  return L"QSpoolPortGate-" + std::to_wstring(process_id);
}
inline std::wstring PortGateReachedEventName(DWORD process_id) {
  return L"QSpoolPortGateReached-" + std::to_wstring(process_id);
}

// Starts the print processor on each job (they are JOB_STATUS_PRINTING).
void StartPrintProcessors(const std::vector<std::uint32_t>& job_ids);
// SetJob's pause, resume, cancel and delete for a job printing in this
// process.
void ControlPrintProcessorOf(std::uint32_t job_id, std::uint32_t command);

// The job this thread despools when it is one of `printer`'s, else 0: the
// print processor's StartDocPrinter on that printer opens the port.
std::uint32_t DespoolingJob(const std::u16string& printer);
// StartDocPrinter of the print processor: the handle writes to the job's
// port output. Returns the job id, or 0 with the error set.
DWORD StartPortDocument(Handle* h, std::uint32_t job_id);
// Blocks a port write while the gate event holds it (outside the API lock).
void WaitAtPortGate(HANDLE printer);

}  // namespace qspool
