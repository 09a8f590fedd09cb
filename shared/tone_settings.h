// ToneSettings: one scan job's tone settings as the scan dialog hands them to
// ToneGrid (MakeToneGrid), 1,702 packed little-endian bytes. ToneGrid keeps
// the last record as its current settings and writes back only the
// restoration levels.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Levels in 8-bit units (0..255).
struct ToneLevelRecord {
  std::uint16_t inputLow;
  std::uint16_t inputHigh;
  std::uint16_t outputLow;
  std::uint16_t outputHigh;
  float gamma;
};

struct ToneCurvePoint {
  std::int32_t x;
  std::int32_t y;
};

constexpr int kToneCurveMaxPoints = 15;

// Points in 8-bit units; only the first pointCount points are meaningful.
struct ToneCurveRecord {
  std::uint16_t pointCount;
  ToneCurvePoint points[kToneCurveMaxPoints];
};

struct ToneBalanceRecord {
  std::int16_t shadow;
  std::int16_t midtone;
  std::int16_t highlight;
};

// Channel order of the four-record arrays.
enum ToneChannel { kToneR = 0, kToneG = 1, kToneB = 2, kToneMaster = 3 };

struct ToneSettings {
  std::uint16_t channelMode;    // 2 colour, anything else one channel
  std::uint16_t depthCode;      // carried only
  std::uint16_t sourceType;     // 1 reflective, 2 transparency, 4 negative film, 8 as 1
  std::uint16_t gridVariant;    // 2: second colour grid, default tables kept out
  std::uint8_t threshold;       // carried only
  std::uint8_t defaultTables;   // 1: default curves used
  std::uint32_t deviceTables;   // nonzero: tables made for a scan request
  std::uint32_t invert;
  std::uint8_t filmParameterSet;
  std::uint8_t restorationMode;  // 1 faded colour; 2, 3, 4 film colour correction
  std::uint8_t bottomUp;         // 1: bottom-up B, G, R images
  std::uint8_t reserved21;
  double brightness;
  double contrast;
  double hue;
  double lightness;
  double saturation;
  ToneLevelRecord levels[4];
  ToneLevelRecord restorationLevels[4];
  ToneCurveRecord curves[4];
  ToneCurveRecord defaultCurves[4];
  ToneBalanceRecord balance[3];
  std::uint8_t reserved1152[522];
  std::uint32_t scanCurveFlag;
  std::uint32_t colorGridFlag;
  std::uint32_t filmGainFlag;
  std::uint32_t autoFilmLevelFlag;
  std::uint8_t reserved1690[10];
  std::uint16_t tail1700;  // carried only
};

#pragma pack(pop)

static_assert(sizeof(ToneLevelRecord) == 12);
static_assert(offsetof(ToneLevelRecord, gamma) == 8);
static_assert(sizeof(ToneCurvePoint) == 8);
static_assert(sizeof(ToneCurveRecord) == 122);
static_assert(offsetof(ToneCurveRecord, points) == 2);
static_assert(sizeof(ToneBalanceRecord) == 6);

static_assert(offsetof(ToneSettings, channelMode) == 0);
static_assert(offsetof(ToneSettings, depthCode) == 2);
static_assert(offsetof(ToneSettings, sourceType) == 4);
static_assert(offsetof(ToneSettings, gridVariant) == 6);
static_assert(offsetof(ToneSettings, threshold) == 8);
static_assert(offsetof(ToneSettings, defaultTables) == 9);
static_assert(offsetof(ToneSettings, deviceTables) == 10);
static_assert(offsetof(ToneSettings, invert) == 14);
static_assert(offsetof(ToneSettings, filmParameterSet) == 18);
static_assert(offsetof(ToneSettings, restorationMode) == 19);
static_assert(offsetof(ToneSettings, bottomUp) == 20);
static_assert(offsetof(ToneSettings, reserved21) == 21);
static_assert(offsetof(ToneSettings, brightness) == 22);
static_assert(offsetof(ToneSettings, contrast) == 30);
static_assert(offsetof(ToneSettings, hue) == 38);
static_assert(offsetof(ToneSettings, lightness) == 46);
static_assert(offsetof(ToneSettings, saturation) == 54);
static_assert(offsetof(ToneSettings, levels) == 62);
static_assert(offsetof(ToneSettings, restorationLevels) == 110);
static_assert(offsetof(ToneSettings, curves) == 158);
static_assert(offsetof(ToneSettings, defaultCurves) == 646);
static_assert(offsetof(ToneSettings, balance) == 1134);
static_assert(offsetof(ToneSettings, reserved1152) == 1152);
static_assert(offsetof(ToneSettings, scanCurveFlag) == 1674);
static_assert(offsetof(ToneSettings, colorGridFlag) == 1678);
static_assert(offsetof(ToneSettings, filmGainFlag) == 1682);
static_assert(offsetof(ToneSettings, autoFilmLevelFlag) == 1686);
static_assert(offsetof(ToneSettings, reserved1690) == 1690);
static_assert(offsetof(ToneSettings, tail1700) == 1700);
static_assert(sizeof(ToneSettings) == 1702);
