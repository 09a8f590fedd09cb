// ToneGrid.dll: the table set, read-out, chains and the table makers.
#include <type_traits>

#include "scanner/tonegrid/core/chains.h"
#include "scanner/tonegrid/core/chroma_flavor.h"
#include "scanner/tonegrid/core/color_makers.h"
#include "scanner/tonegrid/core/default_curves.h"
#include "scanner/tonegrid/core/level_curve.h"
#include "scanner/tonegrid/core/read_out.h"
#include "scanner/tonegrid/shell/export_shell.h"

using tonegrid::TableSet;
using tonegrid::Units;
using tonegrid::shell::OnSet;
using tonegrid::shell::Run;

namespace {

// Offers the table set's life cycle, its read-out and the general table makers as WINAPI exports.
// NewToneGrid makes the handle that the other exports take, and FreeToneGrid ends it. In between,
// makers fill groups of tables inside the set, CombineOneTable merges them by chain code, and
// GetTable or GetTableW copies tables out to the caller. Most exports go through Run and answer 0
// whatever happened; GetTableBit and SetOriginal return a value from the set or the core. The
// level and curve makers come in pairs that differ only in the unit they pass on.
tonegrid::LevelArgs Levels(std::int32_t inLow, std::int32_t inHigh, std::int32_t outLow, std::int32_t outHigh,
                           double gamma) {
  return {inLow, inHigh, outLow, outHigh, gamma};
}

}  // namespace

extern "C" {

ToneGridHandle WINAPI NewToneGrid(ToneGridHandle* out, std::int32_t depth) {
  // Calls Guarded directly because OnSet needs a handle and none exists yet. An exception
  // therefore ends as a null handle, the same as a failed allocation.
  ToneGridHandle set = qwin::Guarded("NewToneGrid", ToneGridHandle{nullptr}, [&] { return tonegrid::NewTableSet(depth); });
  // Prints the depth as the caller passed it, before NewTableSet holds it to 8..16.
  if (set == nullptr) dbg::DebugPrint("NewToneGrid: out of memory, depth %d\n", static_cast<int>(depth));
  // Written on failure too, so the caller's variable becomes null instead of keeping an old
  // handle. `out` may be null, as the handle is also returned.
  if (out != nullptr) *out = set;
  return set;
}

// Needs no null check, since FreeTableSet ignores nullptr. The handle is passed by value, so the
// caller's copy still points at the released set and must not be used again.
std::int32_t WINAPI FreeToneGrid(ToneGridHandle h) {
  tonegrid::FreeTableSet(h);
  return 0;
}

std::uint16_t WINAPI GetTableBit(ToneGridHandle h) {
  // Reports the depth in use, not the one asked for: a set made with depth 4 answers 8. As a real
  // depth is at least 8, an answer of 0 can only mean that the call failed.
  return OnSet("GetTableBit", h, std::uint16_t{0}, [](TableSet& s) { return s.depth; });
}

// A mask of 0 is not a no-op: the rebuild flag is still set and the identity tables are still
// reset.
std::int32_t WINAPI InitTable(ToneGridHandle h, std::uint32_t mask) {
  return Run("InitTable", h, [&](TableSet& s) { tonegrid::InitTable(s, mask); });
}

// No buffer length is passed, so the caller must provide room for everything that `id` and `bits`
// select. Besides the group bits, `id` may be one of the read selections, which InitTable ignores.
std::int32_t WINAPI GetTable(ToneGridHandle h, std::uint8_t* buffer, std::int32_t bits, std::uint32_t id) {
  return Run("GetTable", h, [&](TableSet& s) { tonegrid::GetTable(s, buffer, bits, id); });
}

std::int32_t WINAPI GetTableW(ToneGridHandle h, std::uint16_t* buffer, std::int32_t bits, std::uint32_t id) {
  return Run("GetTableW", h, [&](TableSet& s) { tonegrid::GetTableW(s, buffer, bits, id); });
}

// `chain` is one of the ChainCode values. The order of calls matters: the film chain (256) builds
// on the film combined tables, so those have to be combined before it.
std::int32_t WINAPI CombineOneTable(ToneGridHandle h, std::int32_t chain) {
  return Run("CombineOneTable", h, [&](TableSet& s) { tonegrid::CombineOneTable(s, chain); });
}

std::int32_t WINAPI SetOriginal(ToneGridHandle h, std::int32_t originalType) {
  return OnSet("SetOriginal", h, std::int32_t{0},
               [&](TableSet& s) { return static_cast<std::int32_t>(tonegrid::SetOriginal(s, originalType)); });
}

// The two unnamed integers are ignored and exist only for the signature; the core gets nothing but
// the set.
std::int32_t WINAPI MakeCISTable(ToneGridHandle h, std::int32_t, std::int32_t) {
  return Run("MakeCISTable", h, [](TableSet& s) { tonegrid::MakeCISTable(s); });
}

// Levels go on as 8-bit levels, while gamma stays a double and is not scaled. `channel` is handed
// to the core without a check.
std::int32_t WINAPI MakeLevelTable(ToneGridHandle h, std::int32_t inLow, std::int32_t inHigh, std::int32_t outLow,
                                   std::int32_t outHigh, double gamma, std::int32_t channel) {
  return Run("MakeLevelTable", h, [&](TableSet& s) {
    tonegrid::MakeLevelTable(s, Levels(inLow, inHigh, outLow, outHigh, gamma), channel, Units::kLevels8);
  });
}

// Differs from MakeLevelTable only in Units::kTable. Calling the wrong one of the two still
// compiles, and the levels are then read in the wrong unit.
std::int32_t WINAPI MakeLevelTableW(ToneGridHandle h, std::int32_t inLow, std::int32_t inHigh, std::int32_t outLow,
                                    std::int32_t outHigh, double gamma, std::int32_t channel) {
  return Run("MakeLevelTableW", h, [&](TableSet& s) {
    tonegrid::MakeLevelTable(s, Levels(inLow, inHigh, outLow, outHigh, gamma), channel, Units::kTable);
  });
}

// The core sees only a pointer, so `count` must not exceed the number of points in the caller's
// array.
std::int32_t WINAPI MakeCurveTable(ToneGridHandle h, std::int32_t count, const ToneCurvePoint* points,
                                   std::int32_t channel) {
  return Run("MakeCurveTable", h,
             [&](TableSet& s) { tonegrid::MakeCurveTable(s, count, points, channel, Units::kLevels8); });
}

std::int32_t WINAPI MakeCurveTableW(ToneGridHandle h, std::int32_t count, const ToneCurvePoint* points,
                                    std::int32_t channel) {
  return Run("MakeCurveTableW", h,
             [&](TableSet& s) { tonegrid::MakeCurveTable(s, count, points, channel, Units::kTable); });
}

// Takes the same arguments as MakeCurveTable but goes to a different core maker, so the compiler
// cannot tell a mix-up of the two.
std::int32_t WINAPI MakeDefCurveTable(ToneGridHandle h, std::int32_t count, const ToneCurvePoint* points,
                                      std::int32_t channel) {
  return Run("MakeDefCurveTable", h,
             [&](TableSet& s) { tonegrid::MakeDefCurveTable(s, count, points, channel, Units::kLevels8); });
}

std::int32_t WINAPI MakeDefCurveTableW(ToneGridHandle h, std::int32_t count, const ToneCurvePoint* points,
                                       std::int32_t channel) {
  return Run("MakeDefCurveTableW", h,
             [&](TableSet& s) { tonegrid::MakeDefCurveTable(s, count, points, channel, Units::kTable); });
}

std::int32_t WINAPI SetDefGammaTable(ToneGridHandle h, std::int32_t on) {
  return Run("SetDefGammaTable", h, [&](TableSet& s) { tonegrid::SetDefGammaTable(s, on); });
}

// Chooses by name, where SetDefCurveTableEx takes a number in the same position; both pass the
// original type first.
std::int32_t WINAPI SetDefCurveTable(ToneGridHandle h, std::int32_t originalType, const char* name) {
  return Run("SetDefCurveTable", h, [&](TableSet& s) { tonegrid::SetDefCurveTable(s, originalType, name); });
}

std::int32_t WINAPI SetDefCurveTableEx(ToneGridHandle h, std::int32_t originalType, std::int32_t curveType) {
  return Run("SetDefCurveTableEx", h, [&](TableSet& s) { tonegrid::SetDefCurveTableEx(s, originalType, curveType); });
}

std::int32_t WINAPI SetDefTableFlag(ToneGridHandle h, std::int32_t flag) {
  return Run("SetDefTableFlag", h, [&](TableSet& s) { tonegrid::SetDefTableFlag(s, flag); });
}

std::int32_t WINAPI MakeColorBalanceTable(ToneGridHandle h, const ToneBalanceRecord* r, const ToneBalanceRecord* g,
                                          const ToneBalanceRecord* b) {
  // The core takes the records by reference, so all three pointers must be checked before they are
  // dereferenced. One null pointer makes no table, and the answer is 0 as on success.
  if (r == nullptr || g == nullptr || b == nullptr) return 0;
  return Run("MakeColorBalanceTable", h, [&](TableSet& s) { tonegrid::MakeColorBalanceTable(s, *r, *g, *b); });
}

// The order is hue, lightness, saturation, not the common hue, saturation, lightness. All three
// are doubles, so a swap goes unnoticed.
std::int32_t WINAPI MakeColorAdjustTable(ToneGridHandle h, double hue, double lightness, double saturation) {
  return Run("MakeColorAdjustTable", h,
             [&](TableSet& s) { tonegrid::MakeColorAdjustTable(s, hue, lightness, saturation); });
}

// The conversion does not use the set, yet a null handle still ends the call before anything is
// written.
std::int32_t WINAPI HLStoRGB(ToneGridHandle h, double hue, double lightness, double saturation, std::int32_t* r,
                             std::int32_t* g, std::int32_t* b, std::int32_t bits) {
  return Run("HLStoRGB", h, [&](TableSet&) {
    tonegrid::Rgb32 rgb;
    // On failure the outputs keep their old values and the export still answers 0, so a caller who
    // needs to know must preset them.
    if (!tonegrid::HLStoRGB(hue, lightness, saturation, bits, &rgb)) return;
    // Each output is optional by itself, unlike in MakeColorBalanceTable, where one null pointer
    // cancels the call.
    if (r != nullptr) *r = rgb.r;
    if (g != nullptr) *g = rgb.g;
    if (b != nullptr) *b = rgb.b;
  });
}

// Brightness comes before contrast, and both go to the core unscaled and unchecked.
std::int32_t WINAPI MakeBrightContrastTable(ToneGridHandle h, double brightness, double contrast) {
  return Run("MakeBrightContrastTable", h,
             [&](TableSet& s) { tonegrid::MakeBrightContrastTable(s, brightness, contrast); });
}

std::int32_t WINAPI MakeChromaTable(ToneGridHandle h, std::int32_t preset) {
  return Run("MakeChromaTable", h, [&](TableSet& s) { tonegrid::MakeChromaTable(s, preset); });
}

std::int32_t WINAPI MakeFlavorTable(ToneGridHandle h, std::int32_t type, double strength) {
  return Run("MakeFlavorTable", h, [&](TableSet& s) { tonegrid::MakeFlavorTable(s, type, strength); });
}

}  // extern "C"

// The exports have the signatures their callers bind.
static_assert(std::is_same_v<decltype(&NewToneGrid), PFN_NewToneGrid>);
static_assert(std::is_same_v<decltype(&FreeToneGrid), PFN_FreeToneGrid>);
static_assert(std::is_same_v<decltype(&GetTableBit), PFN_GetTableBit>);
// InitTable here names the export alone, because only chosen names are brought in from tonegrid. A
// using directive for the whole namespace would add the core function of the same name and make
// this address ambiguous.
static_assert(std::is_same_v<decltype(&InitTable), PFN_InitTable>);
static_assert(std::is_same_v<decltype(&GetTable), PFN_GetTable>);
static_assert(std::is_same_v<decltype(&GetTableW), PFN_GetTableW>);
static_assert(std::is_same_v<decltype(&CombineOneTable), PFN_CombineOneTable>);
static_assert(std::is_same_v<decltype(&SetOriginal), PFN_SetOriginal>);
static_assert(std::is_same_v<decltype(&MakeCISTable), PFN_MakeCISTable>);
static_assert(std::is_same_v<decltype(&MakeLevelTable), PFN_MakeLevelTable>);
// The 8-bit and W forms of the level maker have the same parameter types, so this check cannot
// notice one wired to the other's unit. The same holds for the curve pairs below.
static_assert(std::is_same_v<decltype(&MakeLevelTableW), PFN_MakeLevelTableW>);
static_assert(std::is_same_v<decltype(&MakeCurveTable), PFN_MakeCurveTable>);
static_assert(std::is_same_v<decltype(&MakeCurveTableW), PFN_MakeCurveTableW>);
static_assert(std::is_same_v<decltype(&MakeDefCurveTable), PFN_MakeDefCurveTable>);
static_assert(std::is_same_v<decltype(&MakeDefCurveTableW), PFN_MakeDefCurveTableW>);
static_assert(std::is_same_v<decltype(&SetDefGammaTable), PFN_SetDefGammaTable>);
static_assert(std::is_same_v<decltype(&SetDefCurveTable), PFN_SetDefCurveTable>);
static_assert(std::is_same_v<decltype(&SetDefCurveTableEx), PFN_SetDefCurveTableEx>);
static_assert(std::is_same_v<decltype(&SetDefTableFlag), PFN_SetDefTableFlag>);
static_assert(std::is_same_v<decltype(&MakeColorBalanceTable), PFN_MakeColorBalanceTable>);
static_assert(std::is_same_v<decltype(&MakeColorAdjustTable), PFN_MakeColorAdjustTable>);
// Covers the three output pointers and the trailing `bits`, so moving `bits` ahead of the pointers
// would stop the build.
static_assert(std::is_same_v<decltype(&HLStoRGB), PFN_HLStoRGB>);
static_assert(std::is_same_v<decltype(&MakeBrightContrastTable), PFN_MakeBrightContrastTable>);
static_assert(std::is_same_v<decltype(&MakeChromaTable), PFN_MakeChromaTable>);
static_assert(std::is_same_v<decltype(&MakeFlavorTable), PFN_MakeFlavorTable>);
