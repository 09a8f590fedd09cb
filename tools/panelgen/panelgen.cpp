// The default job settings, device record and launch record, and the files
// made from them.
#include "tools/panelgen/panelgen.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "scanner/panel/core/settings_files.h"
#include "tools/satgen/satgen.h"
#include "tools/tonefilegen/tonefilegen.h"

namespace panelgen {
namespace {

// Fills the default records in memory, turns them into bytes and writes them out with the table
// files that go with them. WriteInstall drives it: job streams into the install folder, the device
// record into the data folder, then three tone tables and the saturation table. The records start
// zeroed, so a field not set here is written as zero. The device name, table base and table depth
// come from shared constants, which keeps the records in step with the files written beside them.
void IdentityCurves(ToneCurveRecord curves[4]) {
  for (int c = 0; c < 4; ++c) {
    curves[c] = {};
    curves[c].pointCount = 2;
    // Point 0 keeps the zeros from the reset above, so the two points run from 0, 0 to 255, 255.
    curves[c].points[1] = {255, 255};
  }
}

// Copies the record's memory as it stands, padding included, so T must be a flat record without
// pointers, and its layout is the stored format.
template <class T>
std::vector<std::uint8_t> Bytes(const T& record) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  return std::vector<std::uint8_t>(p, p + sizeof(T));
}

bool WriteBinary(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and a failing close counts as failure because
  // buffered bytes may only reach the disk then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

panel::CommonInfoRecord DefaultCommon() {
  panel::CommonInfoRecord r = {};
  r.sourceType = panel::kSourceReflective;
  r.optionFlags = 0x04 | 0x08;
  r.unit = 1;
  r.previewHighest = 150;
  r.previewLowest = 30;
  r.previewReflective = 30;
  r.zoomLimitReflective = 150;
  r.previewFilm = 30;
  r.zoomLimitFilm = 150;
  // One job in slot 0, matching the single job stream that JobInfoStreams adds.
  r.jobCount = 1;
  r.currentJob = 0;
  r.maxJobs = panel::kJobSlots;
  return r;
}

panel::JobRecord DefaultJob() {
  panel::JobRecord j = {};
  j.imageType = panel::kTypeColor;
  j.depth = panel::kDepth8;
  j.resolutionX = j.resolutionY = 300;
  j.scaleX = j.scaleY = 1.0f;
  j.target = panel::kTargetFile;
  j.areaRight = j.outRight = 8.5;
  j.areaBottom = j.outBottom = 11.7;
  j.threshold = 128;
  j.lightness = 0.5;
  j.levelMode = 3;
  for (ToneLevelRecord& level : j.levels) level = {0, 255, 0, 255, 1.0f};
  j.curveMode = 3;
  IdentityCurves(j.curves);
  j.balanceMode = 1;
  for (ToneLevelRecord& level : j.restoration) level = {0, 255, 0, 255, 1.0f};
  return j;
}

panel::DeviceInfoRecord DefaultDevice() {
  panel::DeviceInfoRecord d = {};
  d.panelMode = 4;
  IdentityCurves(d.reflectiveCurves);
  IdentityCurves(d.filmCurves);
  // Copying at most size - 1 characters leaves the last byte zero from the reset, so the name
  // stays terminated.
  std::strncpy(d.tableFile, kTableBase, sizeof(d.tableFile) - 1);
  d.fadedSupport = 0x03;
  return d;
}

panel::PanelLaunchInfo DefaultLaunch() {
  panel::PanelLaunchInfo l = {};
  std::strncpy(l.device.name, kDeviceName, sizeof(l.device.name) - 1);
  l.device.opticalDpi = 1200;
  l.device.bedWidth = 8.5f;
  l.device.bedHeight = 11.7f;
  l.device.filmWidth = 5.0f;
  l.device.filmHeight = 7.0f;
  l.device.filmUnit = 2;
  l.device.tableDepth = kTableDepth;
  l.device.channelBits = 8;
  l.device.tableVariant = 1;
  // What the scanner reports for Scanner Info: the USB ids (device offsets
  // 38 and 54), the firmware text (75) and a high-speed link (175).
  std::strncpy(reinterpret_cast<char*>(l.device.carried119), "VID_1A2B", 16);
  // Each id has a 16-byte field: strncpy fills the 8 characters here and pads the other 8 with
  // zeros.
  std::strncpy(reinterpret_cast<char*>(l.device.carried119 + 16), "PID_6200", 16);
  std::strncpy(reinterpret_cast<char*>(l.device.carried156), "1.06 2005-03", 14);
  l.device.carried256[0] = 2;
  return l;
}

Streams JobInfoStreams() {
  return {{panel::kCommonStream, panel::CommonInfoBytes(DefaultCommon(), 0)},
          {panel::JobStreamName(0), Bytes(DefaultJob())}};
}

std::vector<std::uint8_t> DeviceRecordBytes(const panel::DeviceInfoRecord& record) { return Bytes(record); }

panel::HResult WriteStreams(panel::StreamFiles& files, const std::string& path, const Streams& streams) {
  std::unique_ptr<panel::StreamFile> file;
  panel::HResult hr = files.Create(path, &file);
  // Stops at the first failing stream and keeps its result; Commit is reached only when every
  // stream was written.
  for (std::size_t i = 0; i < streams.size() && !panel::Failed(hr); ++i)
    hr = file->WriteStream(streams[i].first, streams[i].second.data(), streams[i].second.size());
  if (!panel::Failed(hr)) hr = file->Commit();
  return hr;
}

// Stops at the first failure with the reason in error; files written before it stay in place.
bool WriteInstall(panel::StreamFiles& files, const std::string& installFolder, const std::string& dataFolder,
                  std::string* error) {
  if (panel::Failed(WriteStreams(files, installFolder + panel::kDefaultJobFile, JobInfoStreams()))) {
    *error = "JobInfo.dat not written";
    return false;
  }
  const Streams device = {{kDeviceName, DeviceRecordBytes(DefaultDevice())}};
  if (panel::Failed(WriteStreams(files, dataFolder + panel::kDeviceFile, device))) {
    *error = "HWInfo.DAT not written";
    return false;
  }
  // Gives "TX6200D", the base for table variant 1 as set in DefaultLaunch; FileName then adds the
  // part for each kind.
  const std::string base = std::string(kTableBase) + "D";
  for (tonefilegen::Kind kind :
       {tonefilegen::Kind::kReflective, tonefilegen::Kind::kPositive, tonefilegen::Kind::kNegative}) {
    tonefilegen::FileSpec file_shape;
    file_shape.kind = kind;
    file_shape.depth = kTableDepth;
    file_shape.identity = true;
    const std::string path = installFolder + "\\" + tonefilegen::FileName(base, kind, false);
    if (!WriteBinary(path, tonefilegen::BuildFile(file_shape))) {
      *error = path + " not written";
      return false;
    }
  }
  if (!WriteBinary(installFolder + "\\sat121.bin", satgen::BuildTable(satgen::Mode::kAxisIdentity))) {
    *error = "sat121.bin not written";
    return false;
  }
  return true;
}

}  // namespace panelgen
