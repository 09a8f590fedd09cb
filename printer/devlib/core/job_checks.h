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
bool ProcessPrinterStatus(DVDATAREC* record, DeviceHost& host);
// TRUE: nothing in the status that stops printing. Interactive calls show
// the dialogs, others only publish the status: once per document in the
// monitor's kind of the library, once while the condition lasts in the
// status monitor's (the record's stand-alone flags).
bool CheckAbortStatus(DVDATAREC* record, const std::uint8_t* status, bool interactive, DeviceHost& host);
bool QueryPrintHeadID(DVDATAREC* record, status::CartTypes* types, DeviceHost& host);
bool QueryCartChange(DVDATAREC* record, bool* leftNew, bool* rightNew, DeviceHost& host);
// What stops the printer as byte 8 of a status or an alert shows it: its
// bit, the message that asks the user, the alert wait's line when it is
// found in the device's next alert, and the job start's line when the job
// is given up over it (null for the open cover, which is shown until it is
// closed rather than asked about).
struct DeviceStop {
  std::uint8_t bit;
  std::uint32_t msgId;
  const char* nestedLine;
  const char* startLine;
};
// The first stop of the status in the order paper out, jam, cover open,
// wrong size; null when there is none.
const DeviceStop* StopOf(const std::uint8_t* status);
// The same without the cover: what stops the paper.
const DeviceStop* PaperStopOf(const std::uint8_t* status);
// After a jam or a wrong size the page is printed again (the record's page
// replay), once the printer has had the time to clear the sheet.
void PrintPageAgain(DVDATAREC* record);

// What the ready check follows. After an eject the page is out: a jam lost
// it, a wrong size printed it on the wrong sheet, so once resumed the page
// is printed again. After a paper load the printer, resumed, feeds the
// sheet again and the page goes on.
enum class ReadyAfter { kOther, kEject };
// Reads until the device is ready. Paper out, a jam or a wrong size asks
// the user (Resume tells the device to go on); an open cover shows its
// dialog meanwhile; the printer's own cancel ends the wait unasked.
bool WaitPrinterReady(DVDATAREC* record, DeviceHost& host, ReadyAfter after = ReadyAfter::kOther);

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
