// The checks before a job prints (cartridges, ink, the printer's state, the
// alignment values) and the status checks that maintenance and the dialogs
// share.
#pragma once

#include <cstdint>

#include "printer/devlib/core/device_host.h"
#include "printer/devlib/core/status_packet.h"
#include "shared/dvdatarec.h"

namespace langmon::proto {

// The job-start check: cartridges and state (not in Write2Prn mode), then
// the alignment values from the device (mirrored in the printer data) or
// from the printer data, into the record.
bool QVP_StartJob(DVDATAREC* record, DeviceHost& host);

bool CheckCartridge(DVDATAREC* record, DeviceHost& host);
// TRUE: no cartridge fault. Otherwise the cartridge-check wizard.
bool ShowPenFaultDialog(DVDATAREC* record, const std::uint8_t* status, DeviceHost& host);
bool CheckInkOut(DVDATAREC* record, const std::uint8_t* status, DeviceHost& host);
bool CheckInkLow(DVDATAREC* record, const std::uint8_t* status, DeviceHost& host);
// The last check of a job's start, which has sent the printer nothing yet:
// what stops the printer shows its message through the one wait (the door
// first). The printer still cancelling is what came before this job (its
// own Cancel, or one passed on for the job before): waited out, bounded,
// before the check goes on; only after that bound does it end the job.
bool ProcessPrinterStatus(DVDATAREC* record, DeviceHost& host);
// TRUE: nothing in the status that stops printing. Interactive calls show
// the dialogs, others only publish the status: once per document in the
// monitor's kind of the library, once while the condition lasts in the
// status monitor's (the record's stand-alone flags).
bool CheckAbortStatus(DVDATAREC* record, const std::uint8_t* status, bool interactive, DeviceHost& host);
bool QueryPrintHeadID(DVDATAREC* record, status::CartTypes* types, DeviceHost& host);
bool QueryCartChange(DVDATAREC* record, bool* leftNew, bool* rightNew, DeviceHost& host);
// Reads until the device is ready (after a paper load or an eject). What
// stops the printer shows its message through the one wait
// (core/stop_wait.h), the device asked for its status meanwhile; the
// printer's own cancel ends the check unasked (status 0x270000). Whether
// the page is printed again is the stop's rule by where the job is
// (LosesThePage, the host's WhereIsTheJob). FALSE (and the record's device
// abort, so that nothing more is written) when the job is not to go on.
bool WaitPrinterReady(DVDATAREC* record, DeviceHost& host);

// The alignment exchanges that need the cartridges' types first.
// Sends the values in the form of the installed right cartridge; refuses a
// faulty or unknown cartridge (type 10).
bool MFP_SetAlignment(DVDATAREC* record, const dvrec::AlignValues& values, DeviceHost& host);
// Writes the device's own values back in the form of the installed
// cartridges (after a new cartridge).
bool MFP_ResetAlignment(DVDATAREC* record, DeviceHost& host);
// MFP_ResetAlignment when the device keeps alignment; always TRUE.
bool ResetAlignment(DVDATAREC* record, DeviceHost& host);

}  // namespace langmon::proto
