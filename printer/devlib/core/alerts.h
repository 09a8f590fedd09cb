// Alerts of the device, the status thread's round while printing, and the
// wait for a message dialog's answer that keeps reading the device and
// ends by itself when the device state makes the dialog pointless.
#pragma once

#include <cstdint>

#include "printer/devlib/core/device_host.h"
#include "printer/devlib/core/stop_wait.h"
#include "shared/dvdatarec.h"

namespace langmon::proto {

// Shows the alert's message and waits it out (WaitOutStop, the printer's
// alerts its reports), one round a stop; the printer's own Cancel ends it
// unasked (status 0x270000). TRUE when the device is ready again (after a
// jam or wrong size the page is to be printed again); FALSE sets the
// record's device abort. `discarded` counts the replies the wait swallowed.
bool HandleAlert(DVDATAREC* record, std::uint8_t* alert, std::uint32_t* discarded, DeviceHost& host);

// Shows the dialog and waits for its answer (every caller passes -1: no
// time-out); the job's own cancel ends the wait with answer 1. The off-line
// dialog runs in a thread of its own and answers 1 at once. (What stops the
// printer waits through WaitOutStop, core/stop_wait.h.)
std::int32_t WaitForDialog(std::uint32_t msgId, DVDATAREC* record, std::uint32_t timeout, DeviceHost& host);

// TRUE when the device state ends the wait for the dialog, with the answer.
bool IsDialogAbort(DVDATAREC* record, std::uint32_t msgId, std::int32_t* answer, DeviceHost& host);

// The off-line dialog 0x20000 without a device record, until answered.
void OfflineThread();

// One round of the status thread: flow control sets or resets the
// buffer-ready event, alerts are handled, a cartridge taken out ends the
// job. FALSE ends the thread (the buffer-ready event set, the shared
// record's error flag set).
bool CheckStatusInPrinting(DVDATAREC* record, DeviceHost& host);

}  // namespace langmon::proto
