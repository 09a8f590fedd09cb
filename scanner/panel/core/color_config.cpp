// Colour settings files, the two-decimal helpers and the tone pages' tabs.
#include "scanner/panel/core/color_config.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "scanner/panel/core/angles.h"
#include "scanner/panel/core/scan_context.h"
#include "shared/debug_print.h"

namespace panel {
namespace {

bool Finite(double v) { return std::isfinite(v); }
bool Within(double v, double low, double high) { return Finite(v) && v >= low && v <= high; }

// A stored gamma of 0.10 or 9.99 is the nearest float, a hair either side.
bool GammaWithin(float gamma) {
  // Must precede the rounding: a NaN or an infinity has no hundredths to compare.
  if (!std::isfinite(gamma)) return false;
  const double hundredths = std::round(static_cast<double>(gamma) * 100.0);
  // The float nearest 0.10 rounds to 10 and lies well within 0.01 of it, so it passes. 2.345 lies
  // about half a hundredth step from a whole number and is refused.
  return hundredths >= 10 && hundredths <= 999 && std::fabs(gamma * 100.0 - hundredths) < 0.01;
}

bool LevelOk(const ToneLevelRecord& l) {
  // The input ends need a gap of at least 2, which is why the low end stops at 253. The output
  // ends are checked singly, so the low one may exceed the high one.
  return l.inputLow <= 253 && l.inputHigh <= 255 && l.inputHigh >= l.inputLow + 2 && l.outputLow <= 255 &&
         l.outputHigh <= 255 && GammaWithin(l.gamma);
}

bool CurveOk(const ToneCurveRecord& c) {
  // The count is checked before the loop because it bounds the index into the fixed points array.
  if (c.pointCount < 2 || c.pointCount > kToneCurveMaxPoints) return false;
  for (int i = 0; i < c.pointCount; ++i) {
    const ToneCurvePoint& p = c.points[i];
    if (p.x < 0 || p.x > 255 || p.y < 0 || p.y > 255) return false;
    // Two points with the same x are refused; y may repeat or fall.
    if (i > 0 && p.x <= c.points[i - 1].x) return false;
  }
  return true;
}

bool BalanceOk(const ToneBalanceRecord& b) {
  for (std::int16_t v : {b.shadow, b.midtone, b.highlight})
    if (v < -100 || v > 100) return false;
  return true;
}

// The first field out of range, or null.
const char* BadField(const ImageConfigRecord& r) {
  if (r.threshold < 1 || r.threshold > 255) return "threshold";
  // Written out because Within includes both ends: a hue of 0 passes, a full turn of 2 * kPi does
  // not.
  if (!(Finite(r.hue) && r.hue >= 0.0 && r.hue < 2 * kPi)) return "hue";
  if (!Within(r.lightness, 0.0, 1.0)) return "lightness";
  if (!Within(r.saturation, 0.0, 1.0)) return "saturation";
  if (!Within(r.brightness, -100.0, 100.0)) return "brightness";
  if (!Within(r.contrast, -100.0, 100.0)) return "contrast";
  if (r.levelMode > 3) return "level mode";
  for (const ToneLevelRecord& l : r.levels)
    if (!LevelOk(l)) return "levels";
  if (r.curveMode > 3) return "curve mode";
  for (const ToneCurveRecord& c : r.curves)
    if (!CurveOk(c)) return "curve points";
  for (const ToneBalanceRecord& b : r.balance)
    if (!BalanceOk(b)) return "colour balance";
  return nullptr;
}

// Unused point slots read as 0 whatever the file holds.
void ClearUnusedSlots(ToneCurveRecord curves[4]) {
  // With a count of 3, slots 3 to 14 are zeroed. A count at or above the maximum clears nothing
  // and never indexes past the array.
  for (int c = 0; c < 4; ++c)
    for (int i = curves[c].pointCount; i < kToneCurveMaxPoints; ++i) curves[c].points[i] = {0, 0};
}

}  // namespace

bool ImageConfigFromJob(const ScanContext& ctx, int index, ImageConfigRecord* record) {
  const JobRecord* job = ctx.Job(index);
  if (job == nullptr || record == nullptr) return false;
  // Starting from zeros gives the reserved field its 0; nothing below sets it.
  ImageConfigRecord r = {};
  r.threshold = job->threshold;
  r.hue = job->hue;
  r.lightness = job->lightness;
  r.saturation = job->saturation;
  r.brightness = job->brightness;
  r.contrast = job->contrast;
  r.levelMode = job->levelMode;
  std::memcpy(r.levels, job->levels, sizeof(r.levels));
  r.curveMode = job->curveMode;
  std::memcpy(r.curves, job->curves, sizeof(r.curves));
  // Brings an oversized count down to the limit CurveOk accepts when the file is read back.
  for (ToneCurveRecord& c : r.curves)
    if (c.pointCount > kToneCurveMaxPoints) c.pointCount = kToneCurveMaxPoints;
  ClearUnusedSlots(r.curves);
  std::memcpy(r.balance, job->balance, sizeof(r.balance));
  *record = r;
  return true;
}

// Makes no range checks of its own; those for file data are in ParseImageConfig.
void ApplyImageConfig(ScanContext& ctx, const ImageConfigRecord& r) {
  ctx.SetJobBrightContrast(r.brightness, r.contrast, -1, 1);
  ctx.SetJobBalance(r.balance, -1, 1);
  ctx.SetJobLevels(r.levels, -1, 1);
  ctx.SetJobLevelMode(r.levelMode, -1, 1);
  ctx.SetJobCurves(r.curves, -1, 1);
  ctx.SetJobCurveMode(r.curveMode, -1, 1);
  ctx.SetJobThreshold(r.threshold, -1, 1);
  ctx.SetJobHsl(r.hue, r.lightness, r.saturation, -1, 1);
}

bool ParseImageConfig(const std::vector<std::uint8_t>& bytes, ImageConfigRecord* record, std::string* error) {
  // The exact size must be known before the memcpy, which reads a whole record. ReadStream returns
  // at most one byte beyond its limit, so any longer stream arrives here as 603 bytes and is
  // refused.
  if (bytes.size() != sizeof(ImageConfigRecord)) {
    *error = "stream of " + std::to_string(bytes.size()) + " bytes";
    return false;
  }
  ImageConfigRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  // The checks run on a local copy, so the caller's record keeps its contents on refusal.
  if (const char* bad = BadField(r)) {
    *error = std::string(bad) + " out of range";
    return false;
  }
  // The reserved field is not a reason to refuse; whatever the stream held there is dropped.
  r.reserved = 0;
  ClearUnusedSlots(r.curves);
  *record = r;
  return true;
}

std::vector<std::uint8_t> ImageConfigBytes(const ImageConfigRecord& record) {
  // Normalising a copy leaves the caller's record alone and gives equal settings equal bytes,
  // whatever their unused slots hold.
  ImageConfigRecord r = record;
  r.reserved = 0;
  ClearUnusedSlots(r.curves);
  const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
  return std::vector<std::uint8_t>(p, p + sizeof r);
}

ConfigLoad ReadImageConfig(StreamFiles& files, const std::string& path, ImageConfigRecord* record,
                           std::string* error) {
  std::unique_ptr<StreamFile> file;
  HResult hr = files.Open(path, StreamFiles::kReadWrite, &file);
  if (Failed(hr)) {
    dbg::DebugPrint("ReadImageConfig: file not opened, 0x%08x\n", static_cast<unsigned>(hr));
    // The error text is not set on this path; only kRefused comes with one.
    return ConfigLoad::kNotOpened;
  }
  std::vector<std::uint8_t> bytes;
  hr = file->ReadStream(kImageConfigStream, sizeof(ImageConfigRecord), &bytes);
  if (Failed(hr)) {
    *error = "no ImageConfig stream";
    return ConfigLoad::kRefused;
  }
  return ParseImageConfig(bytes, record, error) ? ConfigLoad::kLoaded : ConfigLoad::kRefused;
}

bool WriteImageConfig(StreamFiles& files, const std::string& path, const ImageConfigRecord& record) {
  std::unique_ptr<StreamFile> file;
  // Create runs only after Open has failed, so a file that opens keeps its other streams and has
  // just this one replaced.
  if (Failed(files.Open(path, StreamFiles::kReadWrite, &file)) && Failed(files.Create(path, &file))) return false;
  const std::vector<std::uint8_t> bytes = ImageConfigBytes(record);
  // Commit is reached only when the write succeeded, and true means both did.
  return !Failed(file->WriteStream(kImageConfigStream, bytes.data(), bytes.size())) && !Failed(file->Commit());
}

std::string ImageConfigPath(const std::string& chosen) {
  // The cut comes before the suffix, so the result can be 263 characters long. "a.mca.bak" stays
  // as it is, while "A.MCA" becomes "A.MCA.mca".
  std::string path = chosen.substr(0, 259);
  if (path.find(".mca") == std::string::npos) path += ".mca";
  return path;
}

std::string FormatHundredths(int value) {
  if (value < 0) value = 0;
  if (value > 999) value = 999;
  char text[8];
  std::snprintf(text, sizeof text, "%d.%02d", value / 100, value % 100);
  return text;
}

// Drops the point and reads the rest as one whole number: "2.345" becomes "234", "3" becomes
// "300". Reading stops at the first non-digit, so "-1.5" and an empty whole part before no
// decimals both give 0.
int ParseHundredths(const std::string& text) {
  const std::size_t point = text.find('.');
  std::string digits = text;
  if (point == std::string::npos) {
    digits += "00";
  } else {
    digits = text.substr(0, point);
    // Two digits are appended whatever the text holds, which keeps the whole part in the hundreds:
    // "1.x5" becomes "105".
    for (std::size_t i = point + 1; i <= point + 2; ++i)
      digits += i < text.size() && text[i] >= '0' && text[i] <= '9' ? text[i] : '0';
  }
  long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    // Once the value has nine digits further ones are ignored, so it stays below 1000000000 and
    // fits a 32-bit long and int.
    if (value < 100000000) value = value * 10 + (c - '0');
  }
  return static_cast<int>(value);
}

int TonePageMask(int imageType) {
  switch (imageType) {
    // 31 is bits 0 to 4, every page but threshold; 13 is bits 0, 2 and 3, brightness/contrast,
    // curve and level; 32 is bit 5, threshold alone.
    case kTypeColor: return 31;
    case kTypeGray: return 13;
    case kTypeBlackWhite: return 32;
    default: return 0;
  }
}

int TabPage(int mask, int tab) {
  // Only offered pages count the tab down, since && skips the decrement for the others. With mask
  // 13 and tab 1, page 0 uses up one, page 1 is passed over and page 2 is returned. A negative tab
  // never meets 0 and gives -1.
  for (int page = 0; page < kTonePageCount; ++page)
    if ((mask >> page & 1) && tab-- == 0) return page;
  return -1;
}

int TabCount(int mask) {
  int count = 0;
  for (int page = 0; page < kTonePageCount; ++page) count += mask >> page & 1;
  return count;
}

// The notice sits on the last step so that it goes out after the earlier pages are already reset.
std::vector<ResetStep> ResetAllSteps(int imageType) {
  switch (imageType) {
    case kTypeColor:
      return {{kPageBrightContrast, false}, {kPageBalance, false}, {kPageCurve, false}, {kPageLevel, false},
              {kPageHsl, true}};
    case kTypeGray: return {{kPageBrightContrast, false}, {kPageCurve, false}, {kPageLevel, true}};
    default: return {{kPageThreshold, true}};
  }
}

}  // namespace panel
