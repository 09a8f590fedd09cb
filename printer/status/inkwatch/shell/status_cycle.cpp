// HandlePrinterStatus: the device lock every cycle, the record opened when
// it is not ready, the stand-alone status check, the cycle's one reaction
// to the status, and the record closed without the off-line dialog when the
// device stops answering.
#include "printer/devlib/core/alerts.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/device_lock.h"
#include "printer/devlib/shell/status.h"
#include "printer/devlib/shell/status_monitor.h"
#include "printer/status/inkwatch/core/stand_alone.h"
#include "printer/status/inkwatch/core/status_events.h"
#include "printer/status/inkwatch/shell/cycle_services.h"
#include "printer/status/inkwatch/shell/polling.h"
#include "printer/status/inkwatch/shell/switches.h"
#include "shared/clock.h"
#include "shared/debug_print.h"

namespace inkwatch {
namespace {

constexpr DWORD kLockWaitMs = 1000;
constexpr std::uint32_t kLockRetryMs = 1000;
constexpr std::uint32_t kCycleMs = 2000;
constexpr std::size_t kStatusBufferBytes = 1024;
// Under virtual time a cycle still gives the other processes a turn.
constexpr DWORD kVirtualCycleYieldMs = 20;

// The cycle's device record, whether it is open, and the dialog it keeps
// open between cycles.
class Watched {
 public:
  explicit Watched(const char* printerName) : name_(printerName), services_(printerName) {}

  // Opens the record again; the stand-alone flags survive, whatever the
  // outcome. Stand-alone: a read that gives up sends no panel cancel, which
  // would stop a copy the user started at the printer.
  bool Open() {
    const langmon::proto::IdleWatch idle;
    const std::uint32_t flags = record_.dwStandAloneFlags;
    ready_ = langmon::sm::InitDataRecord2(&record_, name_, nullptr, FALSE, TRUE, TRUE) != FALSE;
    record_.dwStandAloneFlags = flags;
    return ready_;
  }
  bool ready() const { return ready_; }

  // The stand-alone check, then the cycle's reaction; false when the device
  // did not answer (the record and the dialog are closed then). Nothing
  // waits for the printer during the check (the maintenance flows of the
  // reaction do).
  bool Check() {
    std::uint8_t status[kStatusBufferBytes] = {};
    if (!Watch(status)) {
      dbg::DebugPrint("HandlePrinterStatus: CheckStatusInStandAlone fail\n");
      Close();
      return false;
    }
    ReactToStatus(&record_, status, &open_, langmon::LibraryHost(), services_);
    return true;
  }
  // The lock went to someone else: a pending question goes, to come back.
  void LockMissed() { WithdrawQuestion(&open_, &record_, services_); }

  // Closes the dialog, and the record without the off-line dialog.
  void Close() {
    CloseCycleDialog(&open_, &record_, services_);
    if (!ready_) return;
    record_.dwOffline = 0;
    langmon::CloseDataRecord(&record_);
    ready_ = false;
  }

 private:
  bool Watch(std::uint8_t* status) {
    const langmon::proto::IdleWatch idle;
    return CheckStatusInStandAlone(&record_, status, langmon::LibraryHost());
  }

  const char* name_;
  ProgramServices services_;
  DVDATAREC record_ = {};
  CycleDialog open_;
  bool ready_ = false;
};

}  // namespace

DWORD HandlePrinterStatus(const char* printerName) {
  Watched watched(printerName);
  for (;;) {
    if (!langmon::LockUSB(kLockWaitMs)) {
      clk::Sleep(kLockRetryMs);
      if (IsExitApplication()) break;
      watched.LockMissed();
      continue;
    }
    if (IsExitApplication()) {
      langmon::UnlockUSB();
      break;
    }
    if (!IsPollingDisable()) {
      if (!watched.ready() && !watched.Open())
        dbg::DebugPrint("HandlePrinterStatus: InitDataRecord2 fail\n");
      else if (watched.ready())
        watched.Check();
    }
    langmon::UnlockUSB();
    clk::Sleep(kCycleMs);
    if (clk::VirtualTime()) Sleep(kVirtualCycleYieldMs);
  }
  watched.Close();
  return 0;
}

}  // namespace inkwatch
