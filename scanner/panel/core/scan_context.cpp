// The scan context: construction, facts and folders, the device record,
// source type and default job, and the opening of the image and tone
// libraries.
#include "scanner/panel/core/scan_context.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "scanner/panel/core/facts.h"
#include "scanner/panel/core/settings_files.h"
#include "shared/debug_print.h"

namespace panel {

// Holds the state the rest of the panel reads: the host's launch data, one device record from
// disk, the common settings and the job slots. LoadDeviceInfo has to run early, because the device
// block it copies supplies the bed sizes, the film unit and the tone table settings that
// LoadDefaultJobFor, SetSourceType and OpenToneLibrary work from; before that they see zeros.
// Paths are built on the cached install folder. Most methods answer 1 for done and 0 for refused,
// and log the cause of a failed file access instead of passing it on.
ScanContext::ScanContext(const PanelEnvironment& env, LibraryBindings& libraries) : env_(env), libs_(libraries) {
  const std::string program = env_.facts->ProcessFileName();
  hostFlag_ = IsHostProgram(program) ? 0 : 1;
  if (hostFlag_ == 1) hostFileName_ = panel::HostFileName(program);
  identityTables_ = env_.facts->FileExists(GetInstallFolder() + "\\support.ft");
}

// The tone grid is freed while the tone library is still bound, since the call goes through that
// library; unbinding comes after it.
ScanContext::~ScanContext() {
  libs_.tone.FreeToneGrid();
  libs_.tone.Unbind(*env_.loader);
  libs_.image.Unbind(*env_.loader);
}

void ScanContext::SetHostFileName(const std::string& name) { hostFileName_ = name.substr(0, 31); }

std::uint32_t ScanContext::GetOsCode() { return OsCode(env_.facts->Version()); }

std::uint32_t ScanContext::GetLanguageClass() { return LanguageClass(env_.facts->DefaultLanguage()); }

// A Thai answer sticks: once the locale has been seen as Thai, thai_ stays 1 even if a later query
// of the facts says otherwise.
int ScanContext::IsThaiLocale() {
  if (IsThaiSetting(env_.facts->LocaleLanguage())) thai_ = 1;
  return thai_;
}

// Looked up on first use and kept. An empty result is not remembered, so the next call asks the
// facts again.
const std::string& ScanContext::GetInstallFolder() {
  if (installFolder_.empty()) installFolder_ = InstallFolder(*env_.facts);
  return installFolder_;
}

std::string ScanContext::GetDataFolder() { return DataFolder(*env_.facts, GetInstallFolder()); }

// Reads at most 15 characters and stops at a zero, so the name need not be terminated within its
// field. "A/B\C" becomes "A-B-C".
std::string DeviceStreamName(const char* name, std::size_t size) {
  std::string out(name, strnlen(name, std::min<std::size_t>(size, 15)));
  std::replace(out.begin(), out.end(), '\\', '-');
  std::replace(out.begin(), out.end(), '/', '-');
  return out;
}

std::string ScanContext::DeviceStreamName() const { return panel::DeviceStreamName(device_.name, sizeof(device_.name)); }

// Takes over the launch record first and reads the file second. A return of 0 after the null check
// therefore still leaves the new engine options and device block in place, while deviceRecord_
// keeps its earlier content.
int ScanContext::LoadDeviceInfo(const PanelLaunchInfo* launch) {
  if (launch == nullptr) return 0;
  // Each opening looks for the saturation table again and may tell once.
  saturationTable_ = kTableUnchecked;
  saturationNotice_ = kNoticeNone;
  engine_ = launch->engine;
  engineFlag_ = launch->engineFlag;
  device_ = launch->device;
  deviceValue_ = launch->deviceValue;
  // The panel's copy of the name is the stream's name; the bytes after the
  // name stay as the host wrote them.
  device_.name[sizeof(device_.name) - 1] = 0;
  for (char* ch = device_.name; *ch; ++ch)
    if (*ch == '\\' || *ch == '/') *ch = '-';
  // Taken after the name was terminated and its slashes replaced, so SaveDeviceInfo, which builds
  // the name from the same field, reaches the same stream.
  const std::string name = DeviceStreamName();

  std::unique_ptr<StreamFile> file;
  const std::string path = GetDataFolder() + kDeviceFile;
  HResult hr = env_.files->Open(path, StreamFiles::kReadWrite, &file);
  if (Failed(hr)) {
    dbg::DebugPrint("LoadDeviceInfo: HWInfo.DAT not opened, 0x%08x\n", static_cast<unsigned>(hr));
    return 0;
  }
  std::vector<std::uint8_t> bytes;
  hr = ReadWholeStream(*file, name, sizeof(DeviceInfoRecord), &bytes);
  std::string error;
  DeviceInfoRecord record;
  // The record is parsed into a local and copied to deviceRecord_ only after both the read and the
  // size check succeed.
  if (Failed(hr) || !ParseDeviceRecord(bytes, &record, &error)) {
    dbg::DebugPrint("LoadDeviceInfo: stream %s %s, 0x%08x\n", name.c_str(), error.empty() ? "not read" : error.c_str(),
                    static_cast<unsigned>(hr));
    return 0;
  }
  deviceRecord_ = record;
  return 1;
}

// Writes deviceRecord_ back under the name left by LoadDeviceInfo. Each step runs only if the one
// before it succeeded, so a failed write is not committed.
int ScanContext::SaveDeviceInfo() {
  std::unique_ptr<StreamFile> file;
  HResult hr = env_.files->Open(GetDataFolder() + kDeviceFile, StreamFiles::kReadWrite, &file);
  if (!Failed(hr))
    hr = file->WriteStream(DeviceStreamName(), reinterpret_cast<const std::uint8_t*>(&deviceRecord_),
                           sizeof(deviceRecord_));
  if (!Failed(hr)) hr = file->Commit();
  if (Failed(hr)) dbg::DebugPrint("SaveDeviceInfo: not written, 0x%08x\n", static_cast<unsigned>(hr));
  return Failed(hr) ? 0 : 1;
}

// The launch value follows the device block directly, in the last two bytes of the buffer.
void ScanContext::GetDeviceBlock(std::uint8_t buffer[sizeof(DeviceBlock) + 2]) const {
  std::memcpy(buffer, &device_, sizeof(device_));
  std::memcpy(buffer + sizeof(device_), &deviceValue_, 2);
}

void ScanContext::GetEngineOptions(std::uint8_t buffer[kEngineOptionsSent]) const {
  std::memcpy(buffer, &engine_, sizeof(engine_));
  buffer[sizeof(engine_)] = engineFlag_;
}

void ScanContext::SetEngineOptions(const EngineOptionBlock& block, std::uint8_t flag) {
  engine_ = block;
  engineFlag_ = flag;
}

std::string ScanContext::SourceInfoPath() {
  return GetInstallFolder() + (device_.hostKind == 2 ? "\\dsinfo2.dat" : "\\dsinfo.dat");
}

void ScanContext::GetCommonInfo(CommonInfoRecord* record, std::uint8_t* flag) const {
  *record = common_;
  *flag = commonFlag_;
}

void ScanContext::SetCommonInfo(const CommonInfoRecord& record, std::uint8_t flag) {
  common_ = record;
  commonFlag_ = flag;
}

// Any source other than the reflective one is measured by the film size, so both film types share
// one pair of dimensions.
float ScanContext::BedWidth(int sourceType) const {
  return sourceType == kSourceReflective ? device_.bedWidth : device_.filmWidth;
}

float ScanContext::BedHeight(int sourceType) const {
  return sourceType == kSourceReflective ? device_.bedHeight : device_.filmHeight;
}

// While a zoom is on, its own resolution hides the stored one. Callers that need the full
// preview's value must clear zoom first, as SetSourceType does.
int ScanContext::GetPreviewResolution() const {
  if (zoom) return zoomPreviewResolution;
  return common_.sourceType == kSourceReflective ? common_.previewReflective : common_.previewFilm;
}

// Stores the value for the current source only and leaves the zoom's resolution alone; during a
// zoom GetPreviewResolution does not show the change.
void ScanContext::SetPreviewResolution(int dpi) {
  (common_.sourceType == kSourceReflective ? common_.previewReflective : common_.previewFilm) =
      static_cast<std::uint16_t>(dpi);
}

int ScanContext::LoadDefaultJob(JobRecord* record) { return LoadDefaultJobFor(common_.sourceType, record); }

// The source type is a parameter because SetSourceType needs the job fitted to the new bed before
// it switches common_ over. The caller's record is written only on success.
int ScanContext::LoadDefaultJobFor(int sourceType, JobRecord* record) {
  if (record == nullptr) return 0;
  std::unique_ptr<StreamFile> file;
  std::vector<std::uint8_t> bytes;
  std::string error;
  HResult hr = env_.files->Open(GetInstallFolder() + kDefaultJobFile, StreamFiles::kRead, &file);
  if (!Failed(hr)) hr = ReadWholeStream(*file, JobStreamName(0), sizeof(JobRecord), &bytes);
  JobRecord job;
  if (Failed(hr) || !ParseJob(bytes, &job, &error)) {
    dbg::DebugPrint("LoadDefaultJob: JobInfo.dat job 0 %s, 0x%08x\n", error.empty() ? "not read" : error.c_str(),
                    static_cast<unsigned>(hr));
    return 0;
  }
  // Edges beyond the bed are pulled back to it: with a width of 8.5, an outRight of 14 becomes
  // 8.5, and an outLeft of -0.2 becomes 0.
  const double width = BedWidth(sourceType), height = BedHeight(sourceType);
  job.outLeft = Higher(job.outLeft, 0.0);
  job.outTop = Higher(job.outTop, 0.0);
  job.outRight = Lower(job.outRight, width);
  job.outBottom = Lower(job.outBottom, height);
  job.areaRight = Lower(job.areaRight, width);
  job.areaBottom = Lower(job.areaBottom, height);
  *record = job;
  return 1;
}

// Returns 1 only when the source really changed; asking for the current type gives 0, just as a
// refusal does. On success the whole job list is replaced by the one default job.
int ScanContext::SetSourceType(int type) {
  if (type == common_.sourceType) return 0;
  previewInvalidated = true;
  if ((type == kSourceTransparency || type == kSourceNegative) && !HasFilmUnit()) return 0;
  // The default job is read first: without it the jobs stay as they are.
  std::unique_ptr<JobRecord> job(new JobRecord());
  if (!LoadDefaultJobFor(type, job.get())) return 0;
  ClearJobs();
  common_.sourceType = static_cast<std::uint16_t>(type);
  jobs_[0] = std::move(job);
  common_.jobCount = 1;
  common_.currentJob = 0;
  zoom = 0;
  // Read after sourceType is set and zoom is cleared; earlier it would give the old source's
  // resolution or the zoom's.
  fullPreviewResolution = static_cast<std::int16_t>(GetPreviewResolution());
  return 1;
}

// The disk is asked once and the answer kept, so a table added or removed later goes unnoticed
// until LoadDeviceInfo resets the state.
bool ScanContext::SaturationTablePresent() {
  if (saturationTable_ == kTableUnchecked)
    saturationTable_ = env_.facts->FileExists(GetInstallFolder() + "\\sat121.bin") ? kTablePresent : kTableMissing;
  return saturationTable_ == kTablePresent;
}

// True for one caller only. NoteSaturationTableMissing moves the state on from "none" alone, so a
// notice already taken cannot become pending again before the next LoadDeviceInfo.
bool ScanContext::TakeSaturationNotice() {
  if (saturationNotice_ != kNoticePending) return false;
  saturationNotice_ = kNoticeTaken;
  return true;
}

// Bind reports success as 0, which is turned here into the 1 that callers of this class expect.
int ScanContext::OpenImageLibrary() { return libs_.image.Bind(env_, GetInstallFolder()) == 0 ? 1 : 0; }

// Keeps a name read from the device record inside the folder it is joined to. The ".." test
// matches anywhere, so "a..bin" is refused too.
bool PlainFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

// A failed Bind returns 0 silently; a refused name or an unreadable table shows the message before
// returning 0. In that second case the library stays bound until the destructor releases it.
int ScanContext::OpenToneLibrary() {
  const std::string folder = GetInstallFolder();
  if (libs_.tone.Bind(env_, folder) != 0) return 0;
  libs_.tone.NewToneGrid(device_.tableDepth);
  const std::string first(deviceRecord_.tableFile, strnlen(deviceRecord_.tableFile, sizeof(deviceRecord_.tableFile)));
  const std::string second(deviceRecord_.secondTableFile,
                           strnlen(deviceRecord_.secondTableFile, sizeof(deviceRecord_.secondTableFile)));
  std::string lower = first;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The first name decides how the tables are read: with ".bin" in it, in any letter case, two
  // complete file names are used; otherwise it is a stem that takes a suffix.
  const bool pair = lower.find(".bin") != std::string::npos;
  int read = 0;
  if (!PlainFileName(first) || (pair && !PlainFileName(second))) {
    dbg::DebugPrint("OpenToneLibrary: table file name refused, %d\n", pair ? 2 : 1);
  } else if (pair) {
    read = libs_.tone.ReadTable((folder + "\\" + first).c_str(), (folder + "\\" + second).c_str());
  } else {
    // For a stem "tab", variant 0 gives "tabA", variant 1 gives "tabD" and any other variant
    // leaves "tab".
    const char* suffix = device_.tableVariant == 0 ? "A" : device_.tableVariant == 1 ? "D" : "";
    read = libs_.tone.ReadTableEx(HasFilmUnit() ? 7 : 1, (folder + "\\").c_str(), (first + suffix).c_str());
  }
  if (read) return 1;
  const std::uint32_t style =
      kStyleTopmost | kStyleSystemModal | (RightToLeftClass(GetLanguageClass()) ? kStyleRightToLeft : 0);
  env_.screen->ShowMessage(
      env_.screen->Translate("Mapping table file open error!\nPlease re-install the driver."), style);
  return 0;
}

}  // namespace panel
