// The status check of the polling loop while no job prints: the printer's
// own work (copies, card and camera prints) reported in message dialogs,
// the user's answers passed back as panel commands.
#pragma once

#include <cstdint>

#include "printer/devlib/core/device_host.h"
#include "shared/dvdatarec.h"

namespace inkwatch {

// Pause before each new read while the printer works on its own.
constexpr std::uint32_t kStandAloneReadPauseMs = 200;

// Reads the status into `status` (at least 56 bytes, the last reply read
// on return) and, while the printer works on its own, reports its problems
// until it is ready, stops working or the user cancels. FALSE only when a
// read failed.
bool CheckStatusInStandAlone(DVDATAREC* record, std::uint8_t* status, langmon::DeviceHost& host);

// FALSE when the printer's work is to be cancelled. Each dialog shows once
// while its condition lasts (the record's stand-alone flags).
bool StandAloneCartridgeCheck(DVDATAREC* record, const std::uint8_t* status, langmon::DeviceHost& host);
bool StandAloneInkOutCheck(DVDATAREC* record, const std::uint8_t* status, langmon::DeviceHost& host);
bool StandAloneInkLowCheck(DVDATAREC* record, const std::uint8_t* status, langmon::DeviceHost& host);

}  // namespace inkwatch
