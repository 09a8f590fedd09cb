// A recording stand-in of langmon.dll's device queries and maintenance runs for driverui's tests
// (built as bin/driverui-fake-langmon/langmon.dll, installed into the system
// folder by the tests): scripted answers, counted calls.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

// What the queries answer: MonCheckUsbConnect's result, MonQueryCartridgeId's
// result and left type, and whether it writes the types at all.
typedef void(DV_STDCALL* PFN_FAKELANGMONSCRIPT)(std::int32_t connected, std::int32_t result, std::int32_t leftType,
                                                std::int32_t writes);
// The calls so far and the printer name of the last one (the counts reset).
typedef void(DV_STDCALL* PFN_FAKELANGMONCALLS)(std::int32_t* usbCalls, std::int32_t* queryCalls, wchar_t* printer,
                                               std::int32_t capacity);
// The ink answers: four dot counts (the other two are 0), the right
// cartridge type, and what the maintenance runs return.
typedef void(DV_STDCALL* PFN_FAKELANGMONINK)(const std::uint32_t* counts, std::int32_t rightType,
                                             std::int32_t maintenanceResult);
// The maintenance runs so far: nozzle checks, cleanings, alignments, the
// last alignment's mode and alignment queries (the counts reset).
typedef void(DV_STDCALL* PFN_FAKELANGMONRUNS)(std::int32_t* checks, std::int32_t* cleanings, std::int32_t* alignments,
                                              std::uint32_t* lastMode, std::int32_t* queries);
