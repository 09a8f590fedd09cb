// HandlePrinterStatus: the device lock every cycle, the record opened when
// it is not ready, the stand-alone status check, and the record closed
// without the off-line dialog when the device stops answering.
#include <cstring>

#include "printer/langmon/shell/device_io.h"
#include "printer/langmon/shell/device_lock.h"
#include "printer/langmon/shell/status.h"
#include "printer/langmon/shell/status_monitor.h"
#include "printer/status/inkwatch/core/stand_alone.h"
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

// The cycle's device record and whether it is open.
struct Watched {
  DVDATAREC record = {};
  bool ready = false;

  // Opens the record again; the stand-alone flags survive, whatever the outcome.
  bool Open(const char* printerName) {
    const std::uint32_t flags = record.dwStandAloneFlags;
    ready = langmon::sm::InitDataRecord2(&record, printerName, nullptr, FALSE, TRUE, FALSE) != FALSE;
    record.dwStandAloneFlags = flags;
    return ready;
  }
  // Closes it without the off-line dialog.
  void Close() {
    if (!ready) return;
    record.dwOffline = 0;
    langmon::CloseDataRecord(&record);
    ready = false;
  }
};

}  // namespace

DWORD HandlePrinterStatus(const char* printerName) {
  Watched watched;
  for (;;) {
    if (!langmon::LockUSB(kLockWaitMs)) {
      clk::Sleep(kLockRetryMs);
      if (IsExitApplication()) break;
      continue;
    }
    if (IsExitApplication()) {
      langmon::UnlockUSB();
      break;
    }
    if (!IsPollingDisable()) {
      if (!watched.ready && !watched.Open(printerName)) {
        dbg::DebugPrint("HandlePrinterStatus: InitDataRecord2 fail\n");
      } else if (watched.ready) {
        std::uint8_t status[kStatusBufferBytes] = {};
        if (!CheckStatusInStandAlone(&watched.record, status, langmon::LibraryHost())) {
          dbg::DebugPrint("HandlePrinterStatus: CheckStatusInStandAlone fail\n");
          watched.Close();
        }
      }
    }
    langmon::UnlockUSB();
    clk::Sleep(kCycleMs);
  }
  watched.Close();
  return 0;
}

}  // namespace inkwatch
