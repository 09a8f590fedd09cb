// The colour adjustment container's window-free rules: the colour settings
// file (.mca, one 602-byte stream "ImageConfig"), the two-decimal helpers,
// which tone pages an image type offers, and what Reset All resets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scanner/panel/core/environment.h"
#include "scanner/panel/core/records.h"

namespace panel {

class ScanContext;

#pragma pack(push, 1)

// The colour fields of one job, as a colour settings file holds them.
struct ImageConfigRecord {
  std::uint16_t threshold;
  double hue;
  double lightness;
  double saturation;
  double brightness;
  double contrast;
  std::uint16_t levelMode;
  ToneLevelRecord levels[4];
  std::uint16_t curveMode;
  ToneCurveRecord curves[4];
  std::uint16_t reserved;
  ToneBalanceRecord balance[3];
};

#pragma pack(pop)

static_assert(sizeof(ImageConfigRecord) == 602);
static_assert(offsetof(ImageConfigRecord, hue) == 2);
static_assert(offsetof(ImageConfigRecord, lightness) == 10);
static_assert(offsetof(ImageConfigRecord, saturation) == 18);
static_assert(offsetof(ImageConfigRecord, brightness) == 26);
static_assert(offsetof(ImageConfigRecord, contrast) == 34);
static_assert(offsetof(ImageConfigRecord, levelMode) == 42);
static_assert(offsetof(ImageConfigRecord, levels) == 44);
static_assert(offsetof(ImageConfigRecord, curveMode) == 92);
static_assert(offsetof(ImageConfigRecord, curves) == 94);
static_assert(offsetof(ImageConfigRecord, reserved) == 582);
static_assert(offsetof(ImageConfigRecord, balance) == 584);

inline constexpr char kImageConfigStream[] = "ImageConfig";
inline constexpr char kImageConfigFilter[] = "MCA(*.mca)|*.mca||";

// The job's colour fields; reserved bytes and unused curve slots are 0.
bool ImageConfigFromJob(const ScanContext& ctx, int index, ImageConfigRecord* record);
// The record's fields into every job, in the order the pages expect.
void ApplyImageConfig(ScanContext& ctx, const ImageConfigRecord& record);

// A stream's bytes as a record: exactly 602 bytes, every field in range
// (point counts 2..15 with x rising, low below high, finite values);
// `error` says what was wrong.
bool ParseImageConfig(const std::vector<std::uint8_t>& bytes, ImageConfigRecord* record, std::string* error);
std::vector<std::uint8_t> ImageConfigBytes(const ImageConfigRecord& record);

enum class ConfigLoad { kNotOpened, kRefused, kLoaded };
// Reads the file's record; a file that does not open changes nothing and
// says nothing (kNotOpened), a stream that is not a valid record is refused.
ConfigLoad ReadImageConfig(StreamFiles& files, const std::string& path, ImageConfigRecord* record,
                           std::string* error);
// Opens the file (or creates it) and writes the one stream.
bool WriteImageConfig(StreamFiles& files, const std::string& path, const ImageConfigRecord& record);

// The chosen path with ".mca" appended unless it holds ".mca" anywhere
// (case matters); cut to 259 characters first.
std::string ImageConfigPath(const std::string& chosen);

// 10..999 as two decimals: 75 "0.75", 150 "1.50".
std::string FormatHundredths(int value);
// "1.5" 150, "2.345" 234, "3" 300: the two digits after the first point
// move up, a missing or non-digit place counts 0, the rest is cut.
int ParseHundredths(const std::string& text);

// The tone pages in their fixed order (page index).
enum TonePage { kPageBrightContrast, kPageBalance, kPageCurve, kPageLevel, kPageHsl, kPageThreshold, kTonePageCount };
// Bit i = page i offered for the image type; 0 for a type without pages.
int TonePageMask(int imageType);
// The page of tab `tab` under `mask`; -1 past the last tab.
int TabPage(int mask, int tab);
int TabCount(int mask);

// Reset All: the pages reset in order, only the last one with notice.
struct ResetStep {
  int page;
  bool notice;
};
std::vector<ResetStep> ResetAllSteps(int imageType);

}  // namespace panel
