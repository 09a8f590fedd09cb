// The device library's status protocol, job-start checks, alerts, dialog
// waits and stored values, as its callers in the language monitor, the
// maintenance functions, the dialogs and the status monitor use them.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "printer/devlib/core/device_host.h"
#include "printer/devlib/core/device_values.h"
#include "shared/dvdatarec.h"

namespace langmon {

// The status reply (56 bytes) after alerts met on the way; `alertHandled`
// FALSE when one could not be handled.
BOOL GetStatus(DVDATAREC* record, void* buffer, DWORD size, BOOL* alertHandled);

// Alerts and dialog waits.
BOOL HandleAlert(DVDATAREC* record, BYTE* alert, DWORD* discarded);
int WaitForDialog(DWORD msgId, DVDATAREC* record, DWORD timeout);
BOOL IsDialogAbort(DVDATAREC* record, DWORD msgId, int* answer);
BOOL CheckStatusInPrinting(DVDATAREC* record);
// WaitForDialog in the form the port object hands to rasterpack.
std::uint32_t DV_STDCALL PortWaitForDialog(std::uint32_t msgId, DVDATAREC* record, std::uint32_t timeout);

// Job start and the status checks.
BOOL QVP_StartJob(DVDATAREC* record);
BOOL CheckCartridge(DVDATAREC* record);
BOOL ProcessPrinterStatus(DVDATAREC* record);
BOOL ShowPenFaultDialog(DVDATAREC* record, const BYTE* status);
BOOL CheckInkOut(DVDATAREC* record, const BYTE* status);
BOOL CheckInkLow(DVDATAREC* record, const BYTE* status);
BOOL CheckAbortStatus(DVDATAREC* record, const BYTE* status, BOOL interactive);
BOOL QueryPrintHeadID(DVDATAREC* record, BYTE* left, BYTE* right);
BOOL QueryCartChange(DVDATAREC* record, BOOL* leftNew, BOOL* rightNew);
// The ready check after a paper load or an eject (where the job is, the
// job probes tell).
BOOL WaitPrinterReady(DVDATAREC* record);

// Registry values that follow the status replies.
BOOL UpdateRegCartId(const BYTE* status);
BOOL UpdateSkipDialog(const BYTE* status);

// Printer data of a printer opened with administrator access: missing
// values keep what the caller passed (the defaults); always TRUE. ALIGN_D
// is stored at most 15.
BOOL SetAlignmentToReg(HANDLE printer, const dvrec::AlignValues& values);
BOOL GetAlignmentFromReg(HANDLE printer, dvrec::AlignValues* values);
BOOL SetDotCountsToReg(HANDLE printer, const values::DotCounts counts);
BOOL GetDotCountsFromReg(HANDLE printer, values::DotCounts counts);

// Alignment values and dot counters in the device.
BOOL MFP_QueryAlignment(DVDATAREC* record, dvrec::AlignValues* values);
BOOL MFP_SetAlignment(DVDATAREC* record, const dvrec::AlignValues& values);
BOOL MFP_ResetAlignment(DVDATAREC* record);
BOOL ResetAlignment(DVDATAREC* record);
BOOL MFP_QueryDotCounts(DVDATAREC* record, values::DotCounts counts, BOOL photo);
BOOL UpdateDotCountToReg(DVDATAREC* record);

// For the alignment dialog: the values from the device (mirrored in the
// printer data) or from the printer data, and back.
BOOL QueryAlignment(DVDATAREC* record, dvrec::AlignValues* values);
BOOL SetAlignment(DVDATAREC* record, const dvrec::AlignValues& values);

// The alignment wizard's start (its thread belongs to the maintenance
// functions); null: a debug line only.
void SetAlignmentThreadStarter(void (*start)(DVDATAREC* record));

// What the language monitor's job object tells of the job that owns a
// device record: whether it is being closed; whether the user has cancelled
// it (the spooler deletes it, or its job window's Cancel Printing); where it
// is in what it has sent the printer. Unset, or null: never, never, a page
// under way.
struct JobProbes {
  bool (*closing)(const DVDATAREC* record);
  bool (*cancelled)(const DVDATAREC* record);
  JobAt (*at)(const DVDATAREC* record);
};
void SetJobProbes(const JobProbes& probes);

// The device library's platform for the portable protocol.
DeviceHost& LibraryHost();

}  // namespace langmon
