// The table set behind ToneGrid's exports: one block of 69 tables of 2^d
// unsigned 16-bit entries, the histograms, the table files' data, the colour
// grids and the current settings. One thread uses a set at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/tonegrid/core/table_ids.h"
#include "shared/tone_settings.h"

namespace tonegrid {

// Tables in the block, in block order. The tables of one group follow one
// another, so a group of three can be copied as one run of 3 x E entries.
enum TableIndex : int {
  kFilmGain = 0,          // R, G, B
  kFilmLevel = 3,         // R, G, B
  kFilmGamma = 6,         // R, G, B
  kFilmCombined = 9,      // R, G, B
  kCis = 12,
  kLevel = 13,            // R, G, B, master
  kCurve = 17,            // R, G, B, master
  kBalance = 21,          // R, G, B
  kAdjust = 24,           // R, G, B
  kBrightContrast = 27,
  kFaded = 28,            // R, G, B, master
  kChroma = 32,           // R, G, B, master
  kFlavor = 36,
  kCombined = 37,         // R, G, B, master
  kFilmChain = 41,        // R, G, B, master
  kDefaultGamma = 45,     // R, G, B, master
  kDefaultCurve = 49,     // R, G, B, master
  kIdentity = 53,         // R, G, B, master
  kReflectiveCurves = 57, // file curves R, G, B
  kTransparencyCurves = 60,
  kNegativeCurves = 63,
  kScanCurves = 66,       // R, G, B
  kTableCount = 69
};
constexpr int kMaster = 3;

// 33 x 33 x 33 nodes of three 16-bit values, node (r, g, b) at
// (r x 33 + g) x 33 + b.
constexpr int kGridSide = 33;
constexpr int kGridNodes = kGridSide * kGridSide * kGridSide;  // 35,937
constexpr int kGridValues = 3 * kGridNodes;                    // 107,811
constexpr std::size_t kGridBytes = 2 * kGridValues;            // 215,622

struct ColorGrid {
  std::uint16_t v[kGridValues];
};

// Kinds of table file, in reading order: reflective (F), positive film (P),
// negative film (N).
enum class FileKind : int { kReflective = 0, kPositive = 1, kNegative = 2 };
constexpr int kFileKinds = 3;
constexpr std::size_t kParameterBlockBytes = 200;

// Level gammas R, G, B, then white-balance gammas R, G, B.
struct FilmParameterSet {
  float levelGamma[3];
  float whiteGamma[3];
};
// The record count of a file is two decimal digits.
constexpr int kMaxParameterSets = 99;

struct TableSet {
  std::uint16_t depth;    // d, 8..16
  std::uint32_t max;      // 2^d - 1
  std::uint32_t entries;  // E = 2^d
  std::uint16_t* block;   // kTableCount x E entries

  std::uint32_t negativeFilm;
  std::uint32_t filmHistogram[3][256];
  std::uint32_t mapHistogram[4][256];  // R, G, B, luminance

  ToneSettings current;
  std::uint32_t fileTable;  // a negative-film file was read by ReadTableEx
  std::uint8_t originalType;
  std::uint32_t rebuild;    // every group is remade by the next MakeToneGrid
  std::uint8_t defCurveType;
  char defCurveName[60];
  std::uint32_t defTableFlag;

  std::uint32_t loaded;     // a table file set was read
  bool kindRead[kFileKinds];
  std::uint8_t parameterBlock[kFileKinds][kParameterBlockBytes];
  ColorGrid fileGrids[kFileKinds][2];
  ColorGrid workGrid;
  // The working grid again, each node's three values in one word (bits 0,
  // 21 and 42), for the 8-bit conversion.
  std::uint64_t packedGrid[kGridNodes];
  FilmParameterSet parameterSets[kMaxParameterSets];
  int parameterSetCount;
  // The last automatic film levels: low R, high R, low G, high G, low B,
  // high B (8-bit levels).
  std::int32_t autoLevels[6];

  std::uint16_t* Table(int index) { return block + static_cast<std::size_t>(index) * entries; }
  const std::uint16_t* Table(int index) const { return block + static_cast<std::size_t>(index) * entries; }
};

// A set for bit depth `depth` (taken as unsigned 16 bits, held to 8..16),
// every group identity and the settings at their defaults; nullptr when
// memory runs out.
TableSet* NewTableSet(std::int32_t depth);
void FreeTableSet(TableSet* set);  // nullptr is ignored

// Sets the rebuild flag, resets every group of `mask` and the identity group.
void InitTable(TableSet& set, std::uint32_t mask);

// entry i = i for i = 0..count - 1.
void FillIdentity(std::uint16_t* table, std::uint32_t count);

// The settings of a new table set.
ToneSettings DefaultToneSettings();

// Entries of a table clamped to 0..max: what every maker stores.
inline std::uint16_t ClampEntry(double v, std::uint32_t max) {
  if (!(v > 0)) return 0;
  if (v >= static_cast<double>(max)) return static_cast<std::uint16_t>(max);
  return static_cast<std::uint16_t>(v);
}

}  // namespace tonegrid
