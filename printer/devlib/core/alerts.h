// Alerts of the device, the status thread's round while printing, and the
// wait for a message dialog's answer that keeps reading the device and
// ends by itself when the device state makes the dialog pointless.
#pragma once

#include <cstdint>

#include "printer/devlib/core/device_host.h"
#include "shared/dvdatarec.h"

namespace langmon::proto {

// Shows the alert's dialog, publishes its status and reads the device until
// its next alert, passing the user's answer on as a panel command. TRUE when
// the device is ready again (after a jam or wrong size the page is to be
// printed again); FALSE sets the record's device abort. `discarded` counts
// the replies the wait swallowed.
bool HandleAlert(DVDATAREC* record, std::uint8_t* alert, std::uint32_t* discarded, DeviceHost& host);

// While one lives, the alerts that its thread's reads meet are the status
// monitor's own watch of a printer that nothing waits for (no job, no
// store): an alert the user acknowledged while its condition lasts (the
// door open for a cartridge change) is not shown again until the device
// raises it anew. Without one, whatever reads is waiting for the device
// and the alert comes back, so that the wait never goes on with nothing on
// the screen that says why.
class IdleWatch {
 public:
  IdleWatch();
  ~IdleWatch();
  IdleWatch(const IdleWatch&) = delete;
  IdleWatch& operator=(const IdleWatch&) = delete;
};

// Shows the dialog and waits for its answer (every caller passes -1: no
// time-out). The off-line dialog runs in a thread of its own and answers 1
// at once.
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
