// The printer commands rasterpack sends outside the swaths: job, page and
// paper packets, the thermal exchange, head alignment and the spits.
// Every function returns 1 on success and 0 on failure.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace rasterpack {

// Job, page and paper (buffer 4).
int BeginPrintJob(DVDATAREC* record);
int PaperLoad(DVDATAREC* record);
int PaperEject(DVDATAREC* record);
int SendCartridgeHome(DVDATAREC* record);
int EndPrintJob(DVDATAREC* record);

// Thermal exchange at job start (direct port path).
constexpr std::uint32_t kThermalReplyBytes = 56;
// A device that never answers in a known form is given up after this many reads.
constexpr int kThermalMaxReads = 100;
constexpr std::uint32_t kThermalPollMs = 250;

int GetTSR(DVDATAREC* record, std::uint8_t* reply);
int GetEnvTemp(DVDATAREC* record, std::uint16_t* temperature);
int DumpThermalTable(DVDATAREC* record);

// Expected sensor reading v(t) at t degrees for calibration value k.
double ExpectedReading(int t, int k);
// A double to a device byte: truncated, clamped to 0..255 (NaN gives 0).
std::uint8_t ClampToByte(double v);

// Head alignment packet ('4' or '5', buffer 4).
int Alignment(DVDATAREC* record);

// Spits (ESC '0'): job start and page end by buffer 4; after a line feed and
// between swaths by buffer 3.
int MaintenanceCmd(DVDATAREC* record);
int MaintenanceCmd_EP(DVDATAREC* record);
int MaintenanceCmd_LF(DVDATAREC* record);
int MaintenanceMoveCmd(DVDATAREC* record);

}  // namespace rasterpack
