// The per-job field accessors of the scan context and the rules inside its
// setters.
#include <cstring>

#include "scanner/panel/core/scan_context.h"

namespace panel {

// Reads and changes single settings of the job records through two shared helpers. A setter puts
// its change in a lambda and hands it to EachJob, which applies it to one record or to the whole
// list; getters of one integer go through JobValue, and getters with several results look the
// record up themselves. These paths end in Job(), so -1 means the current job and a missing job
// gives 0. Values are stored as passed, cut to the width of their field, except for the depth and
// colour rules in SetJobImageType. The target can bypass the records altogether.
template <class F>
int ScanContext::EachJob(int index, int all, F&& change) {
  if (!all) {
    JobRecord* job = Job(index);
    if (job == nullptr) return 0;
    change(*job);
    return 1;
  }
  // With `all` set the index is ignored. A slot without a record ends the run with 0 while the
  // jobs before it keep the change; an empty list gives 1 with nothing changed.
  for (int i = 0; i < common_.jobCount; ++i) {
    JobRecord* job = Job(i);
    if (job == nullptr) return 0;
    change(*job);
  }
  return 1;
}

// The 0 for a missing job looks the same as a stored 0, so a caller that must tell them apart has
// to look the job up itself.
template <class Get>
int ScanContext::JobValue(int index, Get&& get) const {
  const JobRecord* job = Job(index);
  return job ? static_cast<int>(get(*job)) : 0;
}

int ScanContext::GetJobImageType(int index) const {
  return JobValue(index, [](const JobRecord& j) { return j.imageType; });
}
int ScanContext::SetJobImageType(int type, int index, int all) {
  return EachJob(index, all, [type](JobRecord& j) {
    // A 16-bit job turned to black and white drops to 8 bits, and a later change back to colour
    // does not restore the 16.
    if (type == kTypeBlackWhite && j.depth == kDepth16) j.depth = kDepth8;
    // Both settings belong to colour jobs; cleared here, they cannot come back to life when the
    // job returns to colour.
    if (type != kTypeColor) {
      j.colorMatching = 0;
      j.fadedColor = 0;
    }
    j.imageType = static_cast<std::uint16_t>(type);
  });
}

int ScanContext::GetJobDepth(int index) const {
  return JobValue(index, [](const JobRecord& j) { return j.depth; });
}
int ScanContext::SetJobDepth(int depth, int index, int all) {
  return EachJob(index, all, [depth](JobRecord& j) { j.depth = static_cast<std::uint16_t>(depth); });
}

std::uint32_t ScanContext::GetJobResolution(int index) const {
  const JobRecord* job = Job(index);
  // X sits in the low 16 bits and Y in the high ones: 300 by 600 gives 0x0258012C. Y is made
  // unsigned before the shift so that a value of 32768 or more does not run into an int's sign
  // bit.
  return job ? job->resolutionX | static_cast<std::uint32_t>(job->resolutionY) << 16 : 0;
}
int ScanContext::SetJobResolution(std::uint32_t xy, int index, int all) {
  return EachJob(index, all, [xy](JobRecord& j) {
    j.resolutionX = static_cast<std::uint16_t>(xy & 0xFFFF);
    j.resolutionY = static_cast<std::uint16_t>(xy >> 16);
  });
}

int ScanContext::GetJobOutputSize(int index, float* scaleX, float* scaleY, int* choice) const {
  const JobRecord* job = Job(index);
  if (job == nullptr) return 0;
  // Null pointers skip their value, so a caller can ask for just one of the three. For a missing
  // job the outputs stay untouched.
  if (scaleX) *scaleX = job->scaleX;
  if (scaleY) *scaleY = job->scaleY;
  if (choice) *choice = job->sizeChoice;
  return 1;
}
int ScanContext::SetJobOutputSize(float scaleX, float scaleY, int choice, int index, int all) {
  return EachJob(index, all, [=](JobRecord& j) {
    // The scales and the size choice are stored side by side without checking one against the
    // other; the caller keeps them in step, as ApplyOutputSize does.
    j.scaleX = scaleX;
    j.scaleY = scaleY;
    j.sizeChoice = static_cast<std::uint16_t>(choice);
  });
}

// While the catalog value is 1 every job shares one target.
int ScanContext::GetJobTarget(int index) const {
  // The shared target is returned without looking the job up, so it comes back even for an index
  // that has no job.
  if (catalogValue == 1) return sharedTarget;
  return JobValue(index, [](const JobRecord& j) { return j.target; });
}
int ScanContext::SetJobTarget(int target, int index, int all) {
  // Index and `all` play no part in this mode. The jobs' own targets are left as they are and show
  // again once the catalog value is no longer 1.
  if (catalogValue == 1) {
    sharedTarget = static_cast<std::uint16_t>(target);
    return 1;
  }
  return EachJob(index, all, [target](JobRecord& j) { j.target = static_cast<std::uint16_t>(target); });
}

int ScanContext::SetJobInvert(std::uint32_t invert, int index) {
  // The fixed 0 limits this to one job; there is no form for the whole list.
  return EachJob(index, 0, [invert](JobRecord& j) { j.invert = invert; });
}

int ScanContext::GetJobThreshold(int index) const {
  return JobValue(index, [](const JobRecord& j) { return j.threshold; });
}
int ScanContext::SetJobThreshold(int threshold, int index, int all) {
  // MakeJobImage turns a pixel white when its level is at least this value, so 0 makes everything
  // white and 256 everything black.
  return EachJob(index, all, [threshold](JobRecord& j) { j.threshold = static_cast<std::uint16_t>(threshold); });
}

int ScanContext::GetJobDescreen(int index) const {
  return JobValue(index, [](const JobRecord& j) { return j.descreen; });
}
int ScanContext::SetJobDescreen(int lpi, int index, int all) {
  return EachJob(index, all, [lpi](JobRecord& j) { j.descreen = static_cast<std::uint16_t>(lpi); });
}

int ScanContext::GetJobColorMatching(int index) const {
  return JobValue(index, [](const JobRecord& j) { return j.colorMatching; });
}
int ScanContext::SetJobColorMatching(int flags, int index, int all) {
  // The image type is not checked here, so set the type first: SetJobImageType clears these flags
  // for any type but colour.
  return EachJob(index, all, [flags](JobRecord& j) { j.colorMatching = static_cast<std::uint16_t>(flags); });
}

int ScanContext::GetJobBrightContrast(int index, double* brightness, double* contrast) const {
  const JobRecord* job = Job(index);
  if (job == nullptr) return 0;
  if (brightness) *brightness = job->brightness;
  if (contrast) *contrast = job->contrast;
  return 1;
}
int ScanContext::SetJobBrightContrast(double brightness, double contrast, int index, int all) {
  return EachJob(index, all, [=](JobRecord& j) {
    j.brightness = brightness;
    j.contrast = contrast;
  });
}

int ScanContext::GetJobHsl(int index, double* hue, double* lightness, double* saturation) const {
  const JobRecord* job = Job(index);
  if (job == nullptr) return 0;
  if (hue) *hue = job->hue;
  if (lightness) *lightness = job->lightness;
  if (saturation) *saturation = job->saturation;
  return 1;
}
int ScanContext::SetJobHsl(double hue, double lightness, double saturation, int index, int all) {
  return EachJob(index, all, [=](JobRecord& j) {
    j.hue = hue;
    j.lightness = lightness;
    j.saturation = saturation;
  });
}

int ScanContext::GetJobLevelMode(int index) const {
  return JobValue(index, [](const JobRecord& j) { return j.levelMode; });
}
int ScanContext::SetJobLevelMode(int mode, int index, int all) {
  return EachJob(index, all, [mode](JobRecord& j) { j.levelMode = static_cast<std::uint16_t>(mode); });
}

int ScanContext::GetJobLevels(int index, ToneLevelRecord levels[4]) const {
  const JobRecord* job = Job(index);
  if (job == nullptr || levels == nullptr) return 0;
  // `levels` is a pointer inside this function, so the size comes from the record's array. The
  // caller must provide room for all four entries.
  std::memcpy(levels, job->levels, sizeof(job->levels));
  return 1;
}
int ScanContext::SetJobLevels(const ToneLevelRecord levels[4], int index, int all) {
  // Null is refused before any job is touched, so the list is not left half changed.
  if (levels == nullptr) return 0;
  return EachJob(index, all, [levels](JobRecord& j) { std::memcpy(j.levels, levels, sizeof(j.levels)); });
}

int ScanContext::GetJobCurveMode(int index) const {
  return JobValue(index, [](const JobRecord& j) { return j.curveMode; });
}
int ScanContext::SetJobCurveMode(int mode, int index, int all) {
  return EachJob(index, all, [mode](JobRecord& j) { j.curveMode = static_cast<std::uint16_t>(mode); });
}

int ScanContext::GetJobCurves(int index, ToneCurveRecord curves[4]) const {
  const JobRecord* job = Job(index);
  if (job == nullptr || curves == nullptr) return 0;
  std::memcpy(curves, job->curves, sizeof(job->curves));
  return 1;
}
int ScanContext::SetJobCurves(const ToneCurveRecord curves[4], int index, int all) {
  if (curves == nullptr) return 0;
  return EachJob(index, all, [curves](JobRecord& j) { std::memcpy(j.curves, curves, sizeof(j.curves)); });
}

int ScanContext::GetJobBalanceMode(int index) const {
  return JobValue(index, [](const JobRecord& j) { return j.balanceMode; });
}
int ScanContext::SetJobBalanceMode(int mode, int index, int all) {
  return EachJob(index, all, [mode](JobRecord& j) { j.balanceMode = static_cast<std::uint16_t>(mode); });
}

int ScanContext::GetJobBalance(int index, ToneBalanceRecord balance[3]) const {
  const JobRecord* job = Job(index);
  if (job == nullptr || balance == nullptr) return 0;
  std::memcpy(balance, job->balance, sizeof(job->balance));
  return 1;
}
int ScanContext::SetJobBalance(const ToneBalanceRecord balance[3], int index, int all) {
  if (balance == nullptr) return 0;
  return EachJob(index, all, [balance](JobRecord& j) { std::memcpy(j.balance, balance, sizeof(j.balance)); });
}

int ScanContext::GetJobOriginalType(int index) const {
  return JobValue(index, [](const JobRecord& j) { return j.filmScenario; });
}
int ScanContext::SetJobOriginalType(int scenario, int index, int all) {
  // The original type is kept in the record's filmScenario field.
  return EachJob(index, all, [scenario](JobRecord& j) { j.filmScenario = static_cast<std::uint16_t>(scenario); });
}

int ScanContext::GetJobFadedColor(int index) const {
  return JobValue(index, [](const JobRecord& j) { return j.fadedColor; });
}
int ScanContext::SetJobFadedColor(int level, int index, int all) {
  // This field is stored in eight bits, unlike the 16-bit settings around it, so the level has to
  // lie in 0..255.
  return EachJob(index, all, [level](JobRecord& j) { j.fadedColor = static_cast<std::uint8_t>(level); });
}

int ScanContext::ResetJobBrightContrast(int index, int all) { return SetJobBrightContrast(0.0, 0.0, index, all); }

// The order is hue, lightness, saturation, so the neutral 0.5 is the lightness.
int ScanContext::ResetJobHsl(int index, int all) { return SetJobHsl(0.0, 0.5, 0.0, index, all); }

int ScanContext::ResetJobLevels(int index, int all) {
  return EachJob(index, all, [](JobRecord& j) {
    for (ToneLevelRecord& level : j.levels) level = {0, 255, 0, 255, 1.0f};
    // The mode is reset together with the values; SetJobLevels leaves the mode alone.
    j.levelMode = 3;
  });
}

int ScanContext::ResetJobCurves(int index, int all) {
  return EachJob(index, all, [](JobRecord& j) {
    for (ToneCurveRecord& curve : j.curves) {
      // Clearing first zeroes the first point, so setting the second to 255, 255 leaves a straight
      // line from 0, 0 that maps each level to itself.
      curve = {};
      curve.pointCount = 2;
      curve.points[1] = {255, 255};
    }
    j.curveMode = 3;
  });
}

}  // namespace panel
