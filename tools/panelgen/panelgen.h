// Builds the scan dialog's shipped and host-written files with plausible
// contents: JobInfo.dat (the default job settings), a device record of
// HWInfo.DAT, the ToneGrid table files that record names, and sat121.bin.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scanner/panel/core/environment.h"
#include "scanner/panel/core/records.h"

namespace panelgen {

// The table files' base name in the device record; with table variant 1
// ToneGrid reads "<base>D" + "F.bin" (and "P", "N" for film).
constexpr const char* kTableBase = "TX6200";
constexpr const char* kDeviceName = "TX6200";
constexpr int kTableDepth = 8;

panel::CommonInfoRecord DefaultCommon();
panel::JobRecord DefaultJob();
panel::DeviceInfoRecord DefaultDevice();
// A launch record of a device with an 8.5 x 11.7 in bed and a film unit of
// 5 x 7 in, optical 1200 dpi, table depth 8, variant 1.
panel::PanelLaunchInfo DefaultLaunch();

using Streams = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;
Streams JobInfoStreams();
std::vector<std::uint8_t> DeviceRecordBytes(const panel::DeviceInfoRecord& record);

// Writes one compound file of the given streams: kOk or the failing result.
panel::HResult WriteStreams(panel::StreamFiles& files, const std::string& path, const Streams& streams);

// Writes JobInfo.dat, the table files and sat121.bin into the install
// folder and HWInfo.DAT (one record for kDeviceName) into the data folder.
// False with the reason when a file cannot be written.
bool WriteInstall(panel::StreamFiles& files, const std::string& installFolder, const std::string& dataFolder,
                  std::string* error);

}  // namespace panelgen
