// Job settings files, HWInfo.DAT and dsinfo(2).dat: stream readers that
// check sizes and values, and the loading and saving of the job list.
#include "scanner/panel/core/settings_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "scanner/panel/core/scan_context.h"
#include "shared/debug_print.h"

namespace panel {
namespace {

// Turns streams of the settings files into records and back. The parsers take raw bytes, refuse a
// wrong size with a short reason, and the stricter ones also check or limit values before a record
// reaches the caller. LoadJobFile reads the common record first, because its job count says how
// many job streams follow, and changes the context only when all of them have parsed. SaveJobFile
// goes the other way through a second file that replaces the old one at the end.
bool SizeIs(const std::vector<std::uint8_t>& bytes, std::size_t size, std::string* error) {
  if (bytes.size() == size) return true;
  *error = "is " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(size);
  return false;
}

bool KnownSource(int type) { return type == kSourceReflective || type == kSourceTransparency || type == kSourceNegative; }

// Refuses infinities as well as NaN. A NaN compares false with everything, so limits tested by
// comparison cannot be relied on to catch it.
bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Taking the array by reference lets the compiler supply its length. The last byte is overwritten,
// so text that fills the whole field loses its final character.
template <std::size_t N>
void Terminate(char (&text)[N]) {
  text[N - 1] = 0;
}

}  // namespace

std::string JobStreamName(int index) { return "Job" + std::to_string(index); }

// The stream is the record followed by one flag byte. Unknown sources and empty job lists are
// refused, while counts that are too high are only lowered. The caller's record and flag are
// written at the very end, so a failure leaves them as they were.
bool ParseCommonInfo(const std::vector<std::uint8_t>& bytes, CommonInfoRecord* record, std::uint8_t* flag,
                     std::string* error) {
  if (!SizeIs(bytes, kCommonInfoStreamBytes, error)) return false;
  CommonInfoRecord r;
  std::memcpy(&r, bytes.data(), sizeof(r));
  if (!KnownSource(r.sourceType)) {
    *error = "source type " + std::to_string(r.sourceType) + " unknown";
    return false;
  }
  if (r.jobCount == 0) {
    *error = "holds no job";
    return false;
  }
  r.maxJobs = static_cast<std::uint16_t>(std::min<int>(r.maxJobs, kJobSlots));
  r.jobCount = static_cast<std::uint16_t>(std::min<int>(r.jobCount, kJobSlots));
  // Has to follow the lowering of jobCount, as the index is checked against the final count: with
  // 3 jobs, an index of 3 falls back to 0.
  if (r.currentJob >= r.jobCount) r.currentJob = 0;
  *record = r;
  *flag = bytes[sizeof(r)];
  return true;
}

// Checks the exact size, the image type, the floating-point fields and the curve lengths on a
// local copy. Edges are not compared with the bed here, because its size depends on the device;
// the loaders limit them afterwards.
bool ParseJob(const std::vector<std::uint8_t>& bytes, JobRecord* record, std::string* error) {
  if (!SizeIs(bytes, sizeof(JobRecord), error)) return false;
  JobRecord j;
  std::memcpy(&j, bytes.data(), sizeof(j));
  if (j.imageType != kTypeColor && j.imageType != kTypeGray && j.imageType != kTypeBlackWhite) {
    *error = "image type " + std::to_string(j.imageType) + " unknown";
    return false;
  }
  if (!Finite({j.areaLeft, j.areaTop, j.areaRight, j.areaBottom, j.outLeft, j.outTop, j.outRight, j.outBottom,
               j.angle, j.brightness, j.contrast, j.hue, j.lightness, j.saturation, j.scaleX, j.scaleY})) {
    *error = "holds a value that is not a number";
    return false;
  }
  // A count equal to the maximum is accepted. A larger one would let a loop over the points run
  // past the curve's array.
  for (const ToneCurveRecord& curve : j.curves) {
    if (curve.pointCount > kToneCurveMaxPoints) {
      *error = "curve of " + std::to_string(curve.pointCount) + " points";
      return false;
    }
  }
  *record = j;
  return true;
}

// Only the size is checked. The two table names get a final zero so that they can be used as C
// strings.
bool ParseDeviceRecord(const std::vector<std::uint8_t>& bytes, DeviceInfoRecord* record, std::string* error) {
  if (!SizeIs(bytes, sizeof(DeviceInfoRecord), error)) return false;
  std::memcpy(record, bytes.data(), sizeof(*record));
  Terminate(record->tableFile);
  Terminate(record->secondTableFile);
  return true;
}

// Unlike the other parsers, this one accepts a short stream: missing bytes stay zero, and an empty
// stream gives an all-zero record. Only a longer stream is refused, before the caller's record is
// touched.
bool ParseSourceInfo(const std::vector<std::uint8_t>& bytes, SourceInfoRecord* record, std::string* error) {
  if (bytes.size() > sizeof(SourceInfoRecord)) {
    *error = "is " + std::to_string(bytes.size()) + " bytes, more than " + std::to_string(sizeof(SourceInfoRecord));
    return false;
  }
  std::memset(record, 0, sizeof(*record));
  if (!bytes.empty()) std::memcpy(record, bytes.data(), bytes.size());
  Terminate(record->hostTitle);
  return true;
}

// The counterpart of ParseCommonInfo: the flag goes into the byte right after the record, where
// the parser looks for it.
std::vector<std::uint8_t> CommonInfoBytes(const CommonInfoRecord& record, std::uint8_t flag) {
  std::vector<std::uint8_t> bytes(kCommonInfoStreamBytes);
  std::memcpy(bytes.data(), &record, sizeof(record));
  bytes[sizeof(record)] = flag;
  return bytes;
}

HResult ReadWholeStream(StreamFile& file, const std::string& name, std::size_t limit,
                        std::vector<std::uint8_t>* bytes) {
  // Callers reuse one vector for several streams, so bytes of the previous job must not remain in
  // it.
  bytes->clear();
  return file.ReadStream(name, limit, bytes);
}

// Returns 0 without touching the context if any stream is bad, so the current settings survive a
// damaged file. dropPreviewCache may be null; it is only ever changed to false, when the preview
// in hand still matches the loaded settings.
int LoadJobFile(ScanContext& context, const std::string& path, bool* dropPreviewCache) {
  const PanelEnvironment& env = context.Environment();
  std::unique_ptr<StreamFile> file;
  HResult hr = env.files->Open(path, StreamFiles::kRead, &file);
  std::vector<std::uint8_t> bytes;
  if (!Failed(hr)) hr = ReadWholeStream(*file, kCommonStream, kCommonInfoStreamBytes, &bytes);
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  std::string error;
  if (Failed(hr) || !ParseCommonInfo(bytes, &common, &flag, &error)) {
    dbg::DebugPrint("LoadJobFile: CommInfo %s, 0x%08x\n", error.empty() ? "not read" : error.c_str(),
                    static_cast<unsigned>(hr));
    return 0;
  }
  if (common.sourceType != kSourceReflective && !context.HasFilmUnit()) {
    dbg::DebugPrint("LoadJobFile: film source without a film unit, %d\n", common.sourceType);
    return 0;
  }
  // Measured for the file's source type, because the context still holds the old one here.
  const double width = context.BedWidth(common.sourceType), height = context.BedHeight(common.sourceType);
  std::unique_ptr<JobRecord> jobs[kJobSlots];
  for (int i = 0; i < common.jobCount; ++i) {
    hr = ReadWholeStream(*file, JobStreamName(i), sizeof(JobRecord), &bytes);
    jobs[i].reset(new JobRecord());
    if (Failed(hr) || !ParseJob(bytes, jobs[i].get(), &error)) {
      dbg::DebugPrint("LoadJobFile: job %d %s, 0x%08x\n", i, error.empty() ? "not read" : error.c_str(),
                      static_cast<unsigned>(hr));
      return 0;
    }
    JobRecord& j = *jobs[i];
    j.outRight = Lower(j.outRight, width);
    j.areaRight = Lower(j.areaRight, width);
    j.outBottom = Lower(j.outBottom, height);
    j.areaBottom = Lower(j.areaBottom, height);
  }

  // Cleared before the comparison below, since GetPreviewResolution would otherwise return the
  // zoom's resolution.
  context.zoom = 0;
  const int filePreview = common.sourceType == kSourceReflective ? common.previewReflective : common.previewFilm;
  // Must come before ReplaceJobs, which puts the file's common record in place of the one compared
  // here; afterwards the two would agree in any case.
  if (dropPreviewCache && common.sourceType == context.SourceType() && filePreview == context.GetPreviewResolution())
    *dropPreviewCache = false;
  context.ReplaceJobs(jobs, common.jobCount, common, flag);
  // The full preview of these settings: its pixels, the whole bed, its
  // resolution (the zoom was cleared above).
  if (PreviewStore* store = context.GetPreviewStore()) store->LoadCache(dropPreviewCache && *dropPreviewCache);
  const double area[5] = {0, 0, width, height, 0};
  std::copy(area, area + 5, context.previewArea);
  context.fullPreviewResolution = static_cast<std::int16_t>(context.GetPreviewResolution());
  CommonInfoRecord live;
  context.GetCommonInfo(&live, &flag);
  if (!context.InsideHost()) {
    live.occasion = 0;
    context.SetCommonInfo(live, flag);
  } else if (context.catalogValue == 1) {
    // Slot 0 can be read without a null check: ParseCommonInfo refuses a file with no job, and
    // every listed job was parsed above.
    context.sharedTarget = context.Job(0)->target;
  }
  return 1;
}

// Everything is written to path + ".new" and moved over the old file only after the commit, so a
// failure part way leaves the previous settings file in place. Any failed step ends in the log
// line and the removal of the new file.
int SaveJobFile(ScanContext& context, const std::string& path) {
  const PanelEnvironment& env = context.Environment();
  const std::string fresh = path + ".new";
  std::unique_ptr<StreamFile> file;
  HResult hr = env.files->Create(fresh, &file);
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  context.GetCommonInfo(&common, &flag);
  if (!Failed(hr)) {
    const std::vector<std::uint8_t> bytes = CommonInfoBytes(common, flag);
    hr = file->WriteStream(kCommonStream, bytes.data(), bytes.size());
  }
  for (int i = 0; i < context.GetJobCount() && !Failed(hr); ++i) {
    JobRecord job;
    if (!context.GetJobRecord(&job, i)) {
      hr = kFail;
      break;
    }
    // Changes only the copy being written; the job in the list keeps its own target.
    if (context.catalogValue != 0) job.target = context.sharedTarget;
    hr = file->WriteStream(JobStreamName(i), reinterpret_cast<const std::uint8_t*>(&job), sizeof(job));
  }
  if (!Failed(hr)) hr = file->Commit();
  // The stream file is closed here so that it is no longer held open when Replace moves it.
  file.reset();
  if (!Failed(hr) && env.files->Replace(fresh, path)) return 1;
  dbg::DebugPrint("SaveJobFile: %s not written, 0x%08x\n", path.c_str(), static_cast<unsigned>(hr));
  env.files->Remove(fresh);
  return 0;
}

// Content that does not parse is reported as a read fault, so callers have a single result to
// test. On failure the record keeps its earlier content.
HResult ReadSourceInfo(StreamFiles& files, const std::string& path, SourceInfoRecord* record) {
  std::unique_ptr<StreamFile> file;
  HResult hr = files.Open(path, StreamFiles::kRead, &file);
  std::vector<std::uint8_t> bytes;
  if (!Failed(hr)) hr = ReadWholeStream(*file, kSourceStream, sizeof(SourceInfoRecord), &bytes);
  std::string error;
  if (!Failed(hr) && !ParseSourceInfo(bytes, record, &error)) hr = kStgReadFault;
  if (Failed(hr)) dbg::DebugPrint("ReadSourceInfo: DSInfo %s, 0x%08x\n", error.c_str(), static_cast<unsigned>(hr));
  return hr;
}

// For callers that want the common record alone: the flag byte and the reason for a refusal are
// dropped, and nothing is logged. The record is unchanged when this returns false.
bool ReadCommonInfo(StreamFiles& files, const std::string& path, CommonInfoRecord* record) {
  std::unique_ptr<StreamFile> file;
  std::vector<std::uint8_t> bytes;
  if (Failed(files.Open(path, StreamFiles::kRead, &file)) ||
      Failed(ReadWholeStream(*file, kCommonStream, kCommonInfoStreamBytes, &bytes)))
    return false;
  std::uint8_t flag = 0;
  std::string error;
  return ParseCommonInfo(bytes, record, &flag, &error);
}

}  // namespace panel
