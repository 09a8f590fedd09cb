// What stops the printer (paper out, a jam, the door open, the wrong paper
// size) and the one wait for a stop's message: the message shown, then
// ended by the user's answer, by what the printer reports, or by the job's
// own cancel. The alert path, the job's start and the ready checks all
// wait through it.
#pragma once

#include <cstdint>

#include "printer/devlib/core/device_host.h"
#include "shared/dvdatarec.h"

namespace langmon::proto {

// What stops the printer as byte 8 of a status or an alert shows it: its
// bit, the message that asks the user, the name of its mask in the debug
// lines, whether the page under way is lost with it (a jam takes the sheet,
// a wrong size printed it on the wrong one), and whether it takes the sheet
// the printer has just loaded (a jam: the printer feeds another at the
// user's Resume, and none when the jammed sheet is taken out without one).
struct DeviceStop {
  std::uint8_t bit;
  std::uint32_t msgId;
  const char* mask;
  bool losesPage;
  bool takesSheet;
};
// The first stop of the status in the order paper out, jam, door open,
// wrong size; null when there is none.
const DeviceStop* StopOf(const std::uint8_t* status);
// The door open.
const DeviceStop& DoorStop();

// How the printer tells what becomes of a stop: by its alerts (it raised
// one for the stop), or only in the status replies it is asked for.
enum class Reports { kAlerts, kAsked };

// What ended the wait.
enum class StopEnd {
  kResumed,        // the printer is ready again at the user's Resume: the job goes on
  kOver,           // the printer is ready again without it (the stop put right): the job goes on
  kOtherStop,      // the printer reports something else (`report`): it gets its own message
  kStopped,        // the user's Cancel, passed on as the panel's cancel
  kPrinterCancel,  // the printer's own Cancel (status byte 9 bit 0x80)
  kJobCancelled,   // the job's own cancel (the spooler, the job window), passed on as the panel's cancel
  kLost,           // the device was lost, or sent what the protocol does not know, or the job closes
};
// The stop is over and the job goes on.
inline bool Over(StopEnd end) { return end == StopEnd::kResumed || end == StopEnd::kOver; }

// Whether the page must be printed again once `stop` is over, by where the
// job was when the stop was met (the one rule for the alerts and the ready
// checks): nothing is lost before the job's first page; at a sheet just
// loaded only a sheet the stop took and that the user's Resume did not
// replace; from then on until the next paper load, a page the stop loses.
bool LosesThePage(const DeviceStop& stop, JobAt at, StopEnd end);
// The page printed again (the record's page replay), once the printer has
// had the time to clear the sheet.
void PrintPageAgain(DVDATAREC* record);

// Shows the stop's message, publishes its id and waits: Resume sends the
// panel's resume and the message shows again while the printer reports the
// same stop; Cancel sends the panel's cancel; OK (the door's) only
// acknowledges, and the message shows again after about 2 s while the
// stop lasts, unless nothing waits for the device (IdleWatch). The
// printer's report that the stop is over closes the message by itself, as
// does its own Cancel (status 0x270000), another stop, and the job's own
// cancel (0x270000, the panel's cancel sent). A Cancel the user gave before
// the message closed counts whatever the printer reported meanwhile. Reads
// the device every 100 ms; with Reports::kAsked it asks for the status
// every 500 ms and after each panel command. `report` holds the status that
// showed the stop and gets the one that ended the wait. `function` names
// the debug lines. `discarded`, when given, counts the replies to others'
// queries the wait read away.
StopEnd WaitOutStop(DVDATAREC* record, const DeviceStop& stop, Reports reports, std::uint8_t* report,
                    const char* function, DeviceHost& host, std::uint32_t* discarded = nullptr);

// While one lives, the alerts that its thread's reads meet are the status
// monitor's own watch of a printer that nothing waits for (no job, no
// store): a message the user acknowledged while its condition lasts (the
// door open for a cartridge change) is not shown again until the device
// raises it anew. Without one, whatever reads is waiting for the device
// and the message comes back, so that the wait never goes on with nothing
// on the screen that says why.
class IdleWatch {
 public:
  IdleWatch();
  ~IdleWatch();
  IdleWatch(const IdleWatch&) = delete;
  IdleWatch& operator=(const IdleWatch&) = delete;
};

// While one lives, a message waits for the user's answer on this thread
// (a stop's, or any other of the dialog waits): the printer's own cancel
// that its reads meet ends the wait, and with it the job, even before the
// job has sent the printer anything.
class MessageWaits {
 public:
  MessageWaits();
  ~MessageWaits();
  MessageWaits(const MessageWaits&) = delete;
  MessageWaits& operator=(const MessageWaits&) = delete;
  static bool Now();
};

// GetStatus until the door is closed, the door's message shown meanwhile
// (through WaitOutStop). False on a failed read, and when the wait for the
// door ends the job (the user's or the printer's cancel, the device lost).
bool ReadStatusDoorClosed(DVDATAREC* record, std::uint8_t* status, bool* alertHandled, const char* function,
                          DeviceHost& host);

}  // namespace langmon::proto
