// The scan dialog's records: the launch record the host program passes, and
// the settings records of its compound files, packed little-endian, with the
// exact layout in every build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/tone_settings.h"

namespace panel {

#pragma pack(push, 1)

// Engine test options; sent to the host as these 76 bytes and a flag byte.
struct EngineOptionBlock {
  std::uint32_t hostShading;
  std::uint32_t backtrack;
  std::uint32_t defaultSharpen;
  std::uint32_t filmHueSaturation;
  std::uint32_t filmColorProcessing;
  std::uint32_t negativeGainTable;
  // This single byte puts the 32-bit fields after it on odd offsets (commandReadSize at 25,
  // spoolSize at 29). Without the one-byte packing the compiler would insert padding here and the
  // layout would change.
  std::uint8_t testMode;
  std::uint32_t commandReadSize;
  std::uint32_t spoolSize;
  // Fills offsets 33 to 52 so that compress stays at 53. A field named out of this range must take
  // its bytes from the array.
  std::uint8_t carried33[20];
  std::uint32_t compress;
  std::uint32_t compressAxis;
  std::uint8_t staggerFilter;
  std::uint8_t defaultCurve;
  std::uint8_t multiThread;
  std::uint8_t grayBalanceTable;
  std::uint8_t lutProcess;
  std::uint8_t carried66[10];
};
// The extra byte is a flag like engineFlag, which follows the block directly in PanelLaunchInfo:
// the block covers 4 to 79 and the flag is at 80, so the 77 bytes are contiguous there.
constexpr std::size_t kEngineOptionsSent = sizeof(EngineOptionBlock) + 1;

// The device block of the launch record; offsets in the comments are those
// within PanelLaunchInfo. The bytes between the named fields belong to the
// host and are carried whole.
struct DeviceBlock {
  char name[16];                  // 81
  std::uint32_t calibration;      // 97
  std::uint16_t opticalDpi;       // 101
  // At offset 103 this float is misaligned, as are the three after it. Read it by value through
  // the struct; a plain float pointer or reference to it would assume an alignment it lacks.
  float bedWidth;                 // 103, inches
  float bedHeight;                // 107
  float filmWidth;                // 111
  float filmHeight;               // 115
  // 119 + 32 = 151, the offset of filmUnit.
  std::uint8_t carried119[32];
  std::uint32_t filmUnit;         // 151: 2 when attached
  std::uint8_t tableDepth;        // 155
  // 156 + 80 = 236, the offset of channelBits.
  std::uint8_t carried156[80];
  std::uint8_t channelBits;       // 236
  std::uint8_t carried237[15];
  std::uint32_t halfResolution;   // 252
  std::uint8_t carried256[3];
  std::uint8_t hostKind;          // 259: 2 selects dsinfo2.dat
  std::uint8_t tableVariant;      // 260: 0 "A", 1 "D"
  // Ends the block at 261 + 4 = 265, where deviceValue begins; a change in the block's length
  // would move that field.
  std::uint8_t carried261[4];
};

struct PanelLaunchInfo {
  std::uint8_t unread0[4];
  EngineOptionBlock engine;       // 4
  std::uint8_t engineFlag;        // 80
  DeviceBlock device;             // 81
  // The last two bytes of the record: 265 + 2 = 267, the size asserted below.
  std::int16_t deviceValue;       // 265
};

// The common settings of a job settings file ("CommInfo", followed there by
// one flag byte).
struct CommonInfoRecord {
  std::uint16_t carried0;
  std::uint16_t sourceType;       // 1 reflective, 2 transparency, 4 negative film
  // A bit set. Region detection tests 0x01 text regions, 0x04 detect regions, 0x08 detect type and
  // 0x10 deskew, the values of DetectOption, so those bits cannot be renumbered on one side alone.
  std::uint16_t optionFlags;
  std::uint16_t unit;             // 1 inches, 2 millimetres, 4 pixels
  std::uint16_t mirror;
  std::uint16_t quarterTurns;
  std::uint16_t previewHighest;
  std::uint16_t previewLowest;
  std::uint16_t previewReflective;
  std::uint16_t zoomLimitReflective;
  std::uint16_t previewFilm;
  std::uint16_t zoomLimitFilm;
  std::uint16_t jobCount;
  std::uint16_t currentJob;
  std::uint16_t maxJobs;
  std::uint16_t carried30;
  std::uint16_t occasion;
  // Seventeen 16-bit fields take 34 bytes, and these ten bring the record to 44.
  std::uint8_t carried34[10];
};
// The stream is one byte longer than the struct, so a transfer of sizeof(CommonInfoRecord) alone
// would leave the flag byte out.
constexpr std::size_t kCommonInfoStreamBytes = sizeof(CommonInfoRecord) + 1;

// One scan job: its area, output, image settings and tone adjustments.
struct JobRecord {
  std::uint16_t carried0;         // the job's index in a scan request
  std::uint16_t imageType;        // 1 colour, 2 gray, 4 black-and-white
  std::uint16_t depth;            // 4 sixteen bits per channel, else 1
  std::uint16_t resolutionX;
  std::uint16_t resolutionY;
  // Five 16-bit fields come first, so this float sits at 10 and the doubles of the area start at
  // 22, off their natural alignment. Lower and Higher exist for such fields.
  float scaleX;
  float scaleY;
  std::uint16_t sizeChoice;
  std::uint16_t target;           // TargetId
  // Four doubles fill 22 to 53 in the order left, top, right, bottom. These are edges, not a size:
  // the width is areaRight - areaLeft.
  double areaLeft, areaTop, areaRight, areaBottom;  // 22, inches on the bed
  double areaZero;                // 54
  double outLeft, outTop, outRight, outBottom;      // 62, unrotated output
  double angle;                   // 94, radians
  std::uint16_t carried102;
  std::uint32_t invert;           // 104
  std::uint16_t threshold;        // 108
  std::uint16_t descreen;         // 110
  std::uint16_t carried112;
  std::uint16_t colorMatching;    // 114
  double brightness;              // 116
  double contrast;                // 124
  double hue;                     // 132
  double lightness;               // 140
  double saturation;              // 148
  std::uint16_t levelMode;        // 156
  // Four 12-byte elements fill 158 to 205. The element type comes from the shared tone header, so
  // a change of its size there moves every later field here and trips the asserts.
  ToneLevelRecord levels[4];      // 158
  std::uint16_t curveMode;        // 206
  // Four elements of 122 bytes: 208 + 488 = 696, the offset of balanceMode.
  ToneCurveRecord curves[4];      // 208
  std::uint16_t balanceMode;      // 696
  // Three elements of 6 bytes, one fewer than the levels and curves have: 698 + 18 = 716.
  ToneBalanceRecord balance[3];   // 698
  std::uint8_t toneExtra[6];      // 716
  // Carried bytes from 722 up to filmScenario at 722 + 542 = 1264. They hold part of the record's
  // content, so copy a job whole instead of rebuilding it from the named fields.
  std::uint8_t carried722[542];
  std::uint16_t filmScenario;     // 1264
  // The same element type as levels, so a change to ToneLevelRecord alters the record's size by
  // eight elements' worth, not four.
  ToneLevelRecord restoration[4]; // 1266
  std::uint8_t fadedColor;        // 1314
  std::uint8_t carried1315[5];
  std::uint16_t carried1320;
};

// The device's record in HWInfo.DAT, written by the host program.
struct DeviceInfoRecord {
  std::uint16_t carried0;
  std::int16_t panelMode;         // 2 wizard, 4 classic, 8 third mode
  std::uint8_t carried4[208];
  // Both curve sets use the element type of the job's curves: 212 + 488 = 700 for the film set,
  // and 700 + 488 = 1188 for tableFile.
  ToneCurveRecord reflectiveCurves[4];  // 212
  ToneCurveRecord filmCurves[4];        // 700
  char tableFile[32];             // 1188
  char secondTableFile[32];       // 1220
  std::uint8_t fadedSupport;      // 1252
  // 1253 + 11 = 1264, the full record size.
  std::uint8_t carried1253[11];
};

// The host's description ("DSInfo" of dsinfo.dat): its window title first.
struct SourceInfoRecord {
  char hostTitle[64];
  char carried64[98];
};

#pragma pack(pop)

// Layout mistakes stop the build here. The offsets are checked besides the size because two errors
// that cancel out, such as one array grown and another shortened, would leave the total unchanged.
static_assert(sizeof(EngineOptionBlock) == 76);
static_assert(offsetof(EngineOptionBlock, testMode) == 24);
static_assert(offsetof(EngineOptionBlock, commandReadSize) == 25);
static_assert(offsetof(EngineOptionBlock, spoolSize) == 29);
static_assert(offsetof(EngineOptionBlock, compress) == 53);
static_assert(offsetof(EngineOptionBlock, compressAxis) == 57);
static_assert(offsetof(EngineOptionBlock, staggerFilter) == 61);
static_assert(offsetof(EngineOptionBlock, lutProcess) == 65);
static_assert(kEngineOptionsSent == 77);

static_assert(sizeof(DeviceBlock) == 184);
static_assert(sizeof(PanelLaunchInfo) == 267);
static_assert(offsetof(PanelLaunchInfo, engine) == 4);
static_assert(offsetof(PanelLaunchInfo, engineFlag) == 80);
static_assert(offsetof(PanelLaunchInfo, device) == 81);
// The block's own offset is added so that the numbers match those in the field comments: 81 + 16 =
// 97 for calibration, right after the name.
static_assert(offsetof(PanelLaunchInfo, device) + offsetof(DeviceBlock, calibration) == 97);
static_assert(offsetof(PanelLaunchInfo, device) + offsetof(DeviceBlock, opticalDpi) == 101);
static_assert(offsetof(PanelLaunchInfo, device) + offsetof(DeviceBlock, bedWidth) == 103);
static_assert(offsetof(PanelLaunchInfo, device) + offsetof(DeviceBlock, bedHeight) == 107);
static_assert(offsetof(PanelLaunchInfo, device) + offsetof(DeviceBlock, filmWidth) == 111);
static_assert(offsetof(PanelLaunchInfo, device) + offsetof(DeviceBlock, filmHeight) == 115);
static_assert(offsetof(PanelLaunchInfo, device) + offsetof(DeviceBlock, filmUnit) == 151);
static_assert(offsetof(PanelLaunchInfo, device) + offsetof(DeviceBlock, tableDepth) == 155);
static_assert(offsetof(PanelLaunchInfo, device) + offsetof(DeviceBlock, channelBits) == 236);
static_assert(offsetof(PanelLaunchInfo, device) + offsetof(DeviceBlock, halfResolution) == 252);
static_assert(offsetof(PanelLaunchInfo, device) + offsetof(DeviceBlock, hostKind) == 259);
static_assert(offsetof(PanelLaunchInfo, device) + offsetof(DeviceBlock, tableVariant) == 260);
static_assert(offsetof(PanelLaunchInfo, deviceValue) == 265);

static_assert(sizeof(CommonInfoRecord) == 44);
static_assert(offsetof(CommonInfoRecord, sourceType) == 2);
static_assert(offsetof(CommonInfoRecord, unit) == 6);
static_assert(offsetof(CommonInfoRecord, previewHighest) == 12);
static_assert(offsetof(CommonInfoRecord, previewFilm) == 20);
static_assert(offsetof(CommonInfoRecord, jobCount) == 24);
static_assert(offsetof(CommonInfoRecord, currentJob) == 26);
static_assert(offsetof(CommonInfoRecord, maxJobs) == 28);
static_assert(offsetof(CommonInfoRecord, occasion) == 32);
static_assert(kCommonInfoStreamBytes == 45);

// 1322 is not a multiple of 8, so in an array of jobs the alignment of the doubles differs from
// one element to the next.
static_assert(sizeof(JobRecord) == 1322);
static_assert(offsetof(JobRecord, imageType) == 2);
static_assert(offsetof(JobRecord, depth) == 4);
static_assert(offsetof(JobRecord, resolutionX) == 6);
static_assert(offsetof(JobRecord, resolutionY) == 8);
static_assert(offsetof(JobRecord, scaleX) == 10);
static_assert(offsetof(JobRecord, scaleY) == 14);
static_assert(offsetof(JobRecord, sizeChoice) == 18);
static_assert(offsetof(JobRecord, target) == 20);
static_assert(offsetof(JobRecord, areaLeft) == 22);
static_assert(offsetof(JobRecord, areaBottom) == 46);
static_assert(offsetof(JobRecord, areaZero) == 54);
static_assert(offsetof(JobRecord, outLeft) == 62);
static_assert(offsetof(JobRecord, outBottom) == 86);
static_assert(offsetof(JobRecord, angle) == 94);
static_assert(offsetof(JobRecord, invert) == 104);
static_assert(offsetof(JobRecord, threshold) == 108);
static_assert(offsetof(JobRecord, descreen) == 110);
static_assert(offsetof(JobRecord, colorMatching) == 114);
static_assert(offsetof(JobRecord, brightness) == 116);
static_assert(offsetof(JobRecord, contrast) == 124);
static_assert(offsetof(JobRecord, hue) == 132);
static_assert(offsetof(JobRecord, lightness) == 140);
static_assert(offsetof(JobRecord, saturation) == 148);
static_assert(offsetof(JobRecord, levelMode) == 156);
static_assert(offsetof(JobRecord, levels) == 158);
static_assert(offsetof(JobRecord, curveMode) == 206);
static_assert(offsetof(JobRecord, curves) == 208);
static_assert(offsetof(JobRecord, balanceMode) == 696);
static_assert(offsetof(JobRecord, balance) == 698);
static_assert(offsetof(JobRecord, toneExtra) == 716);
static_assert(offsetof(JobRecord, carried722) == 722);
static_assert(offsetof(JobRecord, filmScenario) == 1264);
static_assert(offsetof(JobRecord, restoration) == 1266);
static_assert(offsetof(JobRecord, fadedColor) == 1314);
static_assert(offsetof(JobRecord, carried1320) == 1320);

static_assert(sizeof(DeviceInfoRecord) == 1264);
static_assert(offsetof(DeviceInfoRecord, panelMode) == 2);
static_assert(offsetof(DeviceInfoRecord, reflectiveCurves) == 212);
static_assert(offsetof(DeviceInfoRecord, filmCurves) == 700);
static_assert(offsetof(DeviceInfoRecord, tableFile) == 1188);
static_assert(offsetof(DeviceInfoRecord, secondTableFile) == 1220);
static_assert(offsetof(DeviceInfoRecord, fadedSupport) == 1252);

static_assert(sizeof(SourceInfoRecord) == 162);

// Values of the records' fields.
enum SourceType : std::uint16_t { kSourceReflective = 1, kSourceTransparency = 2, kSourceNegative = 4 };
// The 16-bit base type matches the record's imageType field. ImageTypeOfRegion returns these
// values for the kinds the image library reports.
enum ImageType : std::uint16_t { kTypeColor = 1, kTypeGray = 2, kTypeBlackWhite = 4 };
// A code, not a number of bits: 4 stands for sixteen bits per channel, and 1 for the rest.
constexpr std::uint16_t kDepth16 = 4;
constexpr std::uint16_t kDepth8 = 1;
constexpr int kJobSlots = 28;
constexpr std::uint16_t kTargetFile = 4000;

// Packed fields are compared by value: std::min and std::max would bind
// references to misaligned doubles.
inline double Lower(double a, double b) { return a < b ? a : b; }
// Like Lower, this takes and returns copies, so packed fields can be passed directly. Both return
// b when the values are equal or either one is NaN, as the comparison is then false.
inline double Higher(double a, double b) { return a > b ? a : b; }

}  // namespace panel
