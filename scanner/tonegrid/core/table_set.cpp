// Making, resetting and freeing the table set.
#include "scanner/tonegrid/core/table_set.h"

#include <cstring>
#include <iterator>
#include <new>

#include "scanner/tonegrid/core/lut3d.h"
#include "shared/memory.h"

namespace tonegrid {
namespace {

// Builds, resets and releases a table set, which is two heap blocks: the TableSet itself and the
// run of tables that its block pointer owns. NewTableSet settles the depth first, because the
// entry count taken from it sizes the block and every later reset. It then resets all groups
// through InitTable, fills the file curves and grids that InitTable leaves alone, and installs the
// default settings. Each group entry ties one mask bit to a run of neighbouring tables.
struct Group {
  std::uint32_t id;
  int first;
  int count;
};

// The groups InitTable resets (the identity group is reset on every call).
constexpr Group kGroups[] = {
    {TID_LEVEL, kLevel, 4},
    {TID_CURVE, kCurve, 4},
    {TID_BALANCE, kBalance, 3},
    {TID_ADJUST, kAdjust, 3},
    {TID_BRIGHT_CONTRAST, kBrightContrast, 1},
    {TID_CHROMA, kChroma, 4},
    {TID_FLAVOR, kFlavor, 1},
    {TID_COMBINED, kCombined, 4},
    {TID_CIS, kCis, 1},
    {TID_DEFAULT_GAMMA, kDefaultGamma, 4},
    {TID_DEFAULT_CURVE, kDefaultCurve, 4},
    {TID_FADED, kFaded, 4},
    {TID_FILM_GAIN, kFilmGain, 3},
    {TID_FILM_LEVEL, kFilmLevel, 3},
    {TID_FILM_GAMMA, kFilmGamma, 3},
    {TID_FILM_COMBINED, kFilmCombined, 3},
    {TID_FILM_CHAIN, kFilmChain, 4},
};
static_assert(std::size(kGroups) == 17);

void ResetRun(TableSet& set, int first, int count) {
  for (int t = first; t < first + count; ++t) FillIdentity(set.Table(t), set.entries);
}

}  // namespace

void FillIdentity(std::uint16_t* table, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) table[i] = static_cast<std::uint16_t>(i);
}

void InitTable(TableSet& set, std::uint32_t mask) {
  set.rebuild = 1;
  // Bits without a group here, such as TID_IDENTITY, are ignored, so TID_ALL may hold more bits
  // than there are groups.
  for (const Group& g : kGroups)
    if (mask & g.id) ResetRun(set, g.first, g.count);
  ResetRun(set, kIdentity, 4);
}

TableSet* NewTableSet(std::int32_t depth) {
  // The cut to 16 bits comes before the clamp: -1 becomes 65535 and ends as 16, while 65544 wraps
  // to 8.
  std::uint16_t d = static_cast<std::uint16_t>(depth);
  if (d > 16) d = 16;
  if (d < 8) d = 8;
  void* memory = mem::HeapAlloc0(sizeof(TableSet));
  if (memory == nullptr) return nullptr;
  // The block is zero-filled already: every count, flag and histogram is 0.
  TableSet* set = new (memory) TableSet;
  set->depth = d;
  set->entries = 1u << d;
  // At depth 16 the entry count is 65536, one more than 16 bits hold, but the maximum of 65535
  // still fits an entry.
  set->max = static_cast<std::uint16_t>(set->entries - 1);
  set->block = static_cast<std::uint16_t*>(
      mem::HeapAlloc0(static_cast<std::size_t>(kTableCount) * set->entries * sizeof(std::uint16_t)));
  if (set->block == nullptr) {
    mem::HeapFree0(memory);
    return nullptr;
  }
  InitTable(*set, TID_ALL);
  // Until a table file is read its curves and grids pass values through.
  ResetRun(*set, kReflectiveCurves, 12);
  FillIdentityGrid(&set->workGrid);
  for (auto& kind : set->fileGrids)
    for (ColorGrid& grid : kind) grid = set->workGrid;
  // The packed grid is derived from workGrid, so it has to follow the fill.
  PackWorkGrid(*set);
  set->current = DefaultToneSettings();
  return set;
}

void FreeTableSet(TableSet* set) {
  if (set == nullptr) return;
  // The block goes first, since its only pointer lives in the set.
  mem::HeapFree0(set->block);
  set->~TableSet();
  mem::HeapFree0(set);
}

ToneSettings DefaultToneSettings() {
  ToneSettings s;
  std::memset(&s, 0, sizeof s);
  s.channelMode = 2;
  s.depthCode = 1;
  s.sourceType = 1;
  s.threshold = 128;
  s.defaultTables = 2;
  s.bottomUp = 1;
  s.lightness = 0.5;
  const ToneLevelRecord level = {0, 255, 0, 255, 1.0f};
  for (int c = 0; c < 4; ++c) {
    s.levels[c] = level;
    s.restorationLevels[c] = level;
    for (ToneCurveRecord* curve : {&s.curves[c], &s.defaultCurves[c]}) {
      curve->pointCount = 2;
      curve->points[0] = {0, 0};
      curve->points[1] = {255, 255};
    }
  }
  s.scanCurveFlag = 1;
  s.colorGridFlag = 1;
  s.filmGainFlag = 1;
  s.autoFilmLevelFlag = 1;
  return s;
}

}  // namespace tonegrid
