// ScanContext: the panel's one working state: what the host handed over,
// the device record, the common settings and the jobs, the folders and the
// process facts, and the opening of the image and tone libraries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "scanner/panel/core/bindings.h"
#include "scanner/panel/core/environment.h"
#include "scanner/panel/core/host_environment.h"
#include "scanner/panel/core/records.h"
#include "scanner/panel/core/shared_mapping.h"

namespace panel {

// A job's area as the preview gives it: inches on the bed and an angle.
struct JobArea {
  double left, top, right, bottom, angle;
};

class ScanContext {
 public:
  ScanContext(const PanelEnvironment& env, LibraryBindings& libraries);
  ~ScanContext();
  ScanContext(const ScanContext&) = delete;
  ScanContext& operator=(const ScanContext&) = delete;

  const PanelEnvironment& Environment() const { return env_; }
  LibraryBindings& Libraries() { return libs_; }

  // Process facts and folders.
  bool InsideHost() const { return hostFlag_ == 0; }
  const std::string& HostFileName() const { return hostFileName_; }
  void SetHostFileName(const std::string& name);  // cut to 31 characters
  std::uint32_t GetOsCode();
  std::uint32_t GetLanguageClass();
  int IsThaiLocale();
  const std::string& GetInstallFolder();
  std::string GetDataFolder();
  bool IdentityTables() const { return identityTables_; }

  // Launch record and device record.
  int LoadDeviceInfo(const PanelLaunchInfo* launch);
  int SaveDeviceInfo();
  const DeviceBlock& Device() const { return device_; }
  void GetDeviceBlock(std::uint8_t buffer[sizeof(DeviceBlock) + 2]) const;
  const DeviceInfoRecord& DeviceRecord() const { return deviceRecord_; }
  DeviceInfoRecord& DeviceRecord() { return deviceRecord_; }
  std::string DeviceStreamName() const;
  bool HasFilmUnit() const { return device_.filmUnit == 2; }
  std::uint8_t GetFadedColorSupport() const { return deviceRecord_.fadedSupport; }
  int PanelMode() const { return deviceRecord_.panelMode; }
  void GetEngineOptions(std::uint8_t buffer[kEngineOptionsSent]) const;
  void SetEngineOptions(const EngineOptionBlock& block, std::uint8_t flag);
  // The host's description file: dsinfo2.dat for host kind 2.
  std::string SourceInfoPath();

  // Common settings.
  void GetCommonInfo(CommonInfoRecord* record, std::uint8_t* flag) const;
  void SetCommonInfo(const CommonInfoRecord& record, std::uint8_t flag);
  const CommonInfoRecord& Common() const { return common_; }
  int SourceType() const { return common_.sourceType; }
  float GetBedWidth() const { return BedWidth(common_.sourceType); }
  float GetBedHeight() const { return BedHeight(common_.sourceType); }
  float BedWidth(int sourceType) const;
  float BedHeight(int sourceType) const;
  int GetPreviewResolution() const;
  void SetPreviewResolution(int dpi);

  // Job list.
  int GetJobCount() const { return common_.jobCount; }
  int GetCurrentJob() const { return common_.currentJob; }
  int SetCurrentJob(int index);
  // `setArea` gives the new job (its index) its area; false refuses it.
  int AddJob(const JobArea& area, const std::function<bool(int, const JobArea&)>& setArea);
  int AppendJob(const JobRecord* record);
  int RemoveJob(int index);  // bit 15 set: the current job
  void ClearJobs();
  int GetJobRecord(JobRecord* record, int index) const;
  int SetJobRecord(const JobRecord* record, int index);
  // The job's record (-1 the current one), or null.
  JobRecord* Job(int index);
  const JobRecord* Job(int index) const;
  // Puts `jobs` (count entries) in place of the list, with the common record.
  void ReplaceJobs(std::unique_ptr<JobRecord> jobs[], int count, const CommonInfoRecord& common, std::uint8_t flag);

  // Per-job fields; index -1 is the current job; `all` sets every job and
  // fails at the first missing record.
  int GetJobImageType(int index) const;
  int SetJobImageType(int type, int index, int all);
  int GetJobDepth(int index) const;
  int SetJobDepth(int depth, int index, int all);
  std::uint32_t GetJobResolution(int index) const;  // x low, y high
  int SetJobResolution(std::uint32_t xy, int index, int all);
  int GetJobOutputSize(int index, float* scaleX, float* scaleY, int* choice) const;
  int SetJobOutputSize(float scaleX, float scaleY, int choice, int index, int all);
  int GetJobTarget(int index) const;
  int SetJobTarget(int target, int index, int all);
  int SetJobInvert(std::uint32_t invert, int index);
  int GetJobThreshold(int index) const;
  int SetJobThreshold(int threshold, int index, int all);
  int GetJobDescreen(int index) const;
  int SetJobDescreen(int lpi, int index, int all);
  int GetJobColorMatching(int index) const;
  int SetJobColorMatching(int flags, int index, int all);
  int GetJobBrightContrast(int index, double* brightness, double* contrast) const;
  int SetJobBrightContrast(double brightness, double contrast, int index, int all);
  int GetJobHsl(int index, double* hue, double* lightness, double* saturation) const;
  int SetJobHsl(double hue, double lightness, double saturation, int index, int all);
  int GetJobLevelMode(int index) const;
  int SetJobLevelMode(int mode, int index, int all);
  int GetJobLevels(int index, ToneLevelRecord levels[4]) const;
  int SetJobLevels(const ToneLevelRecord levels[4], int index, int all);
  int GetJobCurveMode(int index) const;
  int SetJobCurveMode(int mode, int index, int all);
  int GetJobCurves(int index, ToneCurveRecord curves[4]) const;
  int SetJobCurves(const ToneCurveRecord curves[4], int index, int all);
  int GetJobBalanceMode(int index) const;
  int SetJobBalanceMode(int mode, int index, int all);
  int GetJobBalance(int index, ToneBalanceRecord balance[3]) const;
  int SetJobBalance(const ToneBalanceRecord balance[3], int index, int all);
  int GetJobOriginalType(int index) const;
  int SetJobOriginalType(int scenario, int index, int all);
  int GetJobFadedColor(int index) const;
  int SetJobFadedColor(int level, int index, int all);
  int ResetJobBrightContrast(int index, int all);
  int ResetJobHsl(int index, int all);
  int ResetJobLevels(int index, int all);
  int ResetJobCurves(int index, int all);

  // Bytes of the job's output image; 0 for a missing job.
  std::int64_t GetJobOutputBytes(int index) const;

  // Source type and the default job.
  int SetSourceType(int type);
  int LoadDefaultJob(JobRecord* record);
  int LoadDefaultJobFor(int sourceType, JobRecord* record);

  // Libraries.
  int OpenImageLibrary();
  int OpenToneLibrary();
  // sat121.bin in the install folder, looked for once per opening. Without
  // it negative films are shown without the saturation step, and the
  // window that may show a message takes the notice once per opening.
  bool SaturationTablePresent();
  void NoteSaturationTableMissing() {
    if (saturationNotice_ == kNoticeNone) saturationNotice_ = kNoticePending;
  }
  bool SaturationNoticePending() const { return saturationNotice_ == kNoticePending; }
  bool TakeSaturationNotice();

  // The preview's cache files: loaded with every job settings file (null:
  // the preview stays as it is).
  void SetPreviewStore(PreviewStore* store) { previewStore_ = store; }
  PreviewStore* GetPreviewStore() const { return previewStore_; }

  // Preview state the preview store, host link and windows share.
  bool previewInvalidated = false;
  std::int32_t linkage = 0;
  std::int32_t firstRowsSeen = 0;
  std::int32_t catalogValue = 1;
  std::int32_t pendingZoom = 0;
  std::int32_t zoom = 0;
  double previewArea[5] = {};
  std::int16_t zoomPreviewResolution = 30;
  std::int16_t fullPreviewResolution = 30;
  std::uint16_t sharedTarget = kTargetFile;
  std::uint16_t ocrTarget = 0;
  std::uint32_t printerPageWidth = 0, printerPageHeight = 0;
  std::uint16_t printerMaxX = 0, printerMaxY = 0;
  // The two mappings shared with the host and the preview they hold.
  SharedFileMapping previewBuffer;
  SharedFileMapping requestBlock;
  PreviewImageHeader previewImage;

 private:
  template <class F>
  int EachJob(int index, int all, F&& change);
  template <class Get>
  int JobValue(int index, Get&& get) const;

  PanelEnvironment env_;
  LibraryBindings& libs_;
  std::int32_t hostFlag_ = 1;
  std::string hostFileName_;
  std::string installFolder_;
  bool identityTables_ = false;
  int thai_ = 0;
  std::unique_ptr<JobRecord> jobs_[kJobSlots];
  CommonInfoRecord common_ = {};
  std::uint8_t commonFlag_ = 0;
  EngineOptionBlock engine_ = {};
  std::uint8_t engineFlag_ = 0;
  DeviceInfoRecord deviceRecord_ = {};
  DeviceBlock device_ = {};
  std::int16_t deviceValue_ = 0;
  enum { kTableUnchecked, kTableMissing, kTablePresent } saturationTable_ = kTableUnchecked;
  enum { kNoticeNone, kNoticePending, kNoticeTaken } saturationNotice_ = kNoticeNone;
  PreviewStore* previewStore_ = nullptr;
};

// "%d Byte", "%.2f KB", "%.2f MB" or "%.2f GB".
std::string FormatByteSize(std::int64_t bytes);

// The device name as its HWInfo.DAT stream is named: at most 15
// characters, every "\\" and "/" a "-".
std::string DeviceStreamName(const char* name, std::size_t size);

// A table file name the panel accepts: not empty, no folder part, no "..".
bool PlainFileName(const std::string& name);

}  // namespace panel
