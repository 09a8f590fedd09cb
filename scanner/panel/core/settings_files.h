// The panel's compound files: job settings files (.csf, JobInfo.dat),
// HWInfo.DAT and the host's dsinfo(2).dat. The readers check every stream's
// size and values before anything of the panel changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanner/panel/core/environment.h"
#include "scanner/panel/core/records.h"

namespace panel {

class ScanContext;

constexpr const char* kCommonStream = "CommInfo";
constexpr const char* kSourceStream = "DSInfo";
constexpr const char* kDeviceFile = "\\HWInfo.DAT";
constexpr const char* kDefaultJobFile = "\\JobInfo.dat";
std::string JobStreamName(int index);  // "Job%d"

// Readers of stream contents: false with the reason in `error` for a
// stream of the wrong size or with a value out of range. The common record
// comes back with its counts limited to the 28 slots and a valid current
// index; a job count of 0 is refused.
bool ParseCommonInfo(const std::vector<std::uint8_t>& bytes, CommonInfoRecord* record, std::uint8_t* flag,
                     std::string* error);
bool ParseJob(const std::vector<std::uint8_t>& bytes, JobRecord* record, std::string* error);
// Names and table file names come back terminated.
bool ParseDeviceRecord(const std::vector<std::uint8_t>& bytes, DeviceInfoRecord* record, std::string* error);
// A short stream is zero-filled; the title comes back terminated.
bool ParseSourceInfo(const std::vector<std::uint8_t>& bytes, SourceInfoRecord* record, std::string* error);

std::vector<std::uint8_t> CommonInfoBytes(const CommonInfoRecord& record, std::uint8_t flag);

// Reads a job settings file into the context: 1, or 0 with the context as
// it was. The context's preview store then loads the full preview's cache,
// deleting the file first when `dropPreviewCache` is set; it is cleared
// when the file's source and preview resolution are the context's own.
int LoadJobFile(ScanContext& context, const std::string& path, bool* dropPreviewCache);
// Writes the context's jobs beside `path` and replaces the file only when
// every write succeeded: 1, or 0 with the old file untouched.
int SaveJobFile(ScanContext& context, const std::string& path);
// The host's description: 0, or the failing call's result.
HResult ReadSourceInfo(StreamFiles& files, const std::string& path, SourceInfoRecord* record);

// The common record of a job settings file; false when it cannot be read.
bool ReadCommonInfo(StreamFiles& files, const std::string& path, CommonInfoRecord* record);

// Reads one whole stream of an open file, refusing one longer than `limit`.
HResult ReadWholeStream(StreamFile& file, const std::string& name, std::size_t limit,
                        std::vector<std::uint8_t>* bytes);

}  // namespace panel
