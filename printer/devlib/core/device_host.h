// What the device library's protocol needs of its platform: the record's
// reads and writes, the user's message box, the registry and printer-data
// values, the record's events and threads. The device library implements it
// over Windows; tests implement it over scripted replies.
#pragma once

#include <cstdint>
#include <string>

#include "printer/devlib/core/device_values.h"
#include "shared/dvdatarec.h"

namespace langmon {

// Where a job is in what it has sent the printer, as far as a stop met now
// is concerned: nothing yet (its start's checks), begun with no page on a
// sheet, a page's sheet just loaded (nothing of the page after its paper
// load), a page under way, a page ejected (until the next paper load).
enum class JobAt : std::uint8_t { kNothingSent, kNoPage, kSheetLoaded, kPageUnderWay, kPageOut };

class DeviceHost {
 public:
  virtual ~DeviceHost() = default;

  virtual bool WriteOut(DVDATAREC* record, const std::uint8_t* data, std::uint32_t count) = 0;
  virtual bool ReadIn(DVDATAREC* record, std::uint8_t* buffer, std::uint32_t count) = 0;
  // A plain message box for the user.
  virtual void WarnUser(const std::string& text) = 0;

  // The rest do nothing (or succeed) unless a platform has them.
  // After a status reply with the cover closed: the SkipDialog mask and the
  // registry's cartridge types follow it.
  virtual void StatusSeen(const std::uint8_t* status) { (void)status; }
  // The record's events: no-alert (the writer waits for it) and
  // buffer-ready (flow control); the port-free event serialises reads and
  // writes in read-delay mode.
  virtual void SetNoAlert(DVDATAREC* record, bool set) { (void)record, (void)set; }
  virtual void SetBufferReady(DVDATAREC* record, bool set) { (void)record, (void)set; }
  virtual void TakePortFree(DVDATAREC* record, std::uint32_t ms) { (void)record, (void)ms; }
  virtual void GivePortFree(DVDATAREC* record) { (void)record; }
  // The printer data of the record's printer. False: the printer could not
  // be opened (nothing read or written).
  virtual bool LoadAlignment(const DVDATAREC* record, dvrec::AlignValues* values) {
    (void)record, (void)values;
    return true;
  }
  virtual bool StoreAlignment(const DVDATAREC* record, const dvrec::AlignValues& values) {
    (void)record, (void)values;
    return true;
  }
  virtual bool StoreDotCounts(const DVDATAREC* record, const values::DotCounts counts) {
    (void)record, (void)counts;
    return true;
  }
  // A device record for the record's printer opens (and is closed again).
  virtual bool DeviceOpens(const DVDATAREC* record) {
    (void)record;
    return false;
  }
  // The off-line dialog in a thread of its own, and the alignment wizard.
  virtual void StartOfflineThread() {}
  virtual void StartAlignmentThread(DVDATAREC* record) { (void)record; }
  // The record's job is being closed: waits that would go on for the
  // user's answer or the device's next alert end now.
  virtual bool StopRequested(const DVDATAREC* record) {
    (void)record;
    return false;
  }
  // The record's job has been cancelled by the user (the spooler deletes
  // it, or its job window's Cancel Printing set the shared job record's
  // cancel request): the waits of its messages end now.
  virtual bool JobCancelled(const DVDATAREC* record) {
    (void)record;
    return false;
  }
  // Where the record's job is (JobAt). A record of no job (the status
  // monitor's, a dialog's) knows of no page but one under way.
  virtual JobAt WhereIsTheJob(const DVDATAREC* record) {
    (void)record;
    return JobAt::kPageUnderWay;
  }
  // The record's printer's device path still resolves (the device is there).
  virtual bool DevicePathResolves(const DVDATAREC* record) {
    (void)record;
    return true;
  }
};

}  // namespace langmon
