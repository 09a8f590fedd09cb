// The status monitor's own forms of the device library's checks: its panel
// commands, its cartridge query and its alignment reset.
#pragma once

#include <cstdint>

#include "printer/devlib/core/device_host.h"
#include "printer/devlib/core/stand_alone_flags.h"
#include "shared/dvdatarec.h"

namespace langmon::proto::sm {


// The panel commands of the status monitor's build (one packet table with
// langmon's alerts: resume 1B 90 11 .. A1, scan 1B 90 80 .. 10).
enum PanelKind : std::uint32_t { kPanelResume = 1, kPanelCancel = 2, kPanelScan = 3 };
bool PanelCommand(DVDATAREC* record, std::uint32_t kind, DeviceHost& host);

// Reads the status until the door is closed and keeps both cartridge types
// in the record; false for a failed read or an unknown cartridge.
bool QueryPrintHeadID(DVDATAREC* record, DeviceHost& host);

// MFP_ResetAlignment when the device keeps alignment (its failure is
// reported); TRUE with a line otherwise.
bool ResetAlignment(DVDATAREC* record, DeviceHost& host);

}  // namespace langmon::proto::sm
