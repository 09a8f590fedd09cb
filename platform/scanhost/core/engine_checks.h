// What the simulated host checks in the panel's engine commands: the
// engine option block it is asked to take and the source type of a
// calibration, each refused with the first fault found.
#pragma once

#include <cstdint>
#include <string>

#include "scanner/panel/core/records.h"

namespace scanhost {

// The engine options the host passes at launch: the switches off, command
// reads of 64 KB in a 512 KB spool, and bytes of its own (the block's
// reserved ranges and the flag) that the panel must carry back whole.
void LaunchEngineOptions(panel::EngineOptionBlock* block, std::uint8_t* flag);

// Empty when `data`/`size` is a sound block to take over `passed`/`flag`:
// 77 bytes; every switch 0 or 1; with compression on, an axis of X (0x80),
// Y (0x81) or XY (0x82), with it off the axis as passed; sizes in whole
// kilobytes, the command reads within the spool; the reserved bytes and
// the flag as passed. Otherwise the first fault. Without `passed` (a host
// that did not launch the panel) the block alone is checked.
std::string EngineOptionsFault(const void* data, std::uint32_t size, const panel::EngineOptionBlock* passed,
                               std::uint8_t flag);

// The block as the host logs it, one "name value" pair after another.
std::string DescribeEngineOptions(const panel::EngineOptionBlock& block);

// Empty when a calibration names a source the device has, as the data size
// and without data: reflective (1), or with a film unit transparency (2)
// or negative film (4). Otherwise the fault.
std::string CalibrationFault(const void* data, std::uint32_t size, bool filmUnit);

}  // namespace scanhost
