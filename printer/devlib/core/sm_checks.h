// The status monitor's own forms of the device library's checks: its abort
// check (which its alert handling uses too), its cartridge query and its
// alignment reset, and the record's stand-alone flags they share with its
// polling loop.
#pragma once

#include <cstdint>

#include "printer/devlib/core/device_host.h"
#include "shared/dvdatarec.h"

namespace langmon::proto::sm {

// Bits of the record's stand-alone flags word: a dialog shown once while
// its condition lasts.
namespace shown {
constexpr std::uint32_t kBlackLow = 0x01;
constexpr std::uint32_t kColourLow = 0x02;
constexpr std::uint32_t kBlackOut = 0x04;
constexpr std::uint32_t kColourOut = 0x08;
constexpr std::uint32_t kBlackMissing = 0x10;
constexpr std::uint32_t kColourMissing = 0x20;
constexpr std::uint32_t kCartFault = 0x40;
constexpr std::uint32_t kPrinterError = 0x80;
constexpr std::uint32_t kUnsupportedPhoto = 0x200;
}  // namespace shown

// The panel commands of the status monitor's build (one packet table with
// langmon's alerts: resume 1B 90 11 .. A1, scan 1B 90 80 .. 10).
enum PanelKind : std::uint32_t { kPanelResume = 1, kPanelCancel = 2, kPanelScan = 3 };
bool PanelCommand(DVDATAREC* record, std::uint32_t kind, DeviceHost& host);

// TRUE when nothing in the status stops the printer's work. `show` shows
// the cartridge wizard and the dialogs (each once while its condition
// lasts); without it only the status is published.
bool CheckAbortStatus(DVDATAREC* record, const std::uint8_t* status, bool show, DeviceHost& host);

// Reads the status until the door is closed and keeps both cartridge types
// in the record; false for a failed read or an unknown cartridge.
bool QueryPrintHeadID(DVDATAREC* record, DeviceHost& host);

// MFP_ResetAlignment when the device keeps alignment (its failure is
// reported); TRUE with a line otherwise.
bool ResetAlignment(DVDATAREC* record, DeviceHost& host);

}  // namespace langmon::proto::sm
