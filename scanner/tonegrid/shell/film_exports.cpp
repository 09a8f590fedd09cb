// ToneGrid.dll: the film exports, the faded-colour maker and the automatic
// parameters.
#include <type_traits>

#include "scanner/tonegrid/core/auto_parameter.h"
#include "scanner/tonegrid/core/chains.h"
#include "scanner/tonegrid/core/faded_color.h"
#include "scanner/tonegrid/core/film_gamma.h"
#include "scanner/tonegrid/core/film_tables.h"
#include "scanner/tonegrid/shell/export_shell.h"

using tonegrid::FilmTriple;
using tonegrid::TableSet;
using tonegrid::Units;
using tonegrid::shell::OnSet;
using tonegrid::shell::Run;

extern "C" {

// Offers the film table makers and the automatic film parameters as WINAPI exports with plain C
// arguments. The exports gather loose arguments into the core's types and hand a lambda to Run or
// OnSet, which deal with a null handle and with exceptions. Those built on Run answer 0 whether or
// not the core call took place, so their effect shows only in the table set or through output
// pointers; those built on OnSet pass on the core's result. A pair with and without W shares one
// core maker and differs only in the unit of its levels.
std::int32_t WINAPI SetTPONegativeFlag(ToneGridHandle h, std::int32_t flag) {
  return OnSet("SetTPONegativeFlag", h, std::int32_t{0},
               [&](TableSet& s) { return tonegrid::SetTPONegativeFlag(s, flag); });
}

// The highs come before the lows here, the reverse of the core call in MakeTPOLevelTable. All six
// are plain integers, so a swapped pair still compiles.
std::int32_t WINAPI MakeTPOGainTable(ToneGridHandle h, std::int32_t highR, std::int32_t highG, std::int32_t highB,
                                     std::int32_t lowR, std::int32_t lowG, std::int32_t lowB) {
  return Run("MakeTPOGainTable", h, [&](TableSet& s) {
    tonegrid::MakeTPOGainTable(s, {highR, highG, highB}, {lowR, lowG, lowB}, Units::kLevels8);
  });
}

// Same argument order as MakeTPOGainTable, but the levels are passed on as Units::kTable instead
// of 8-bit levels.
std::int32_t WINAPI MakeTPOGainTableW(ToneGridHandle h, std::int32_t highR, std::int32_t highG, std::int32_t highB,
                                      std::int32_t lowR, std::int32_t lowG, std::int32_t lowB) {
  return Run("MakeTPOGainTableW", h, [&](TableSet& s) {
    tonegrid::MakeTPOGainTable(s, {highR, highG, highB}, {lowR, lowG, lowB}, Units::kTable);
  });
}

// The caller gives low and high per channel, and the lambda regroups them by end: 10, 200, 20,
// 210, 30, 220 becomes lows {10, 20, 30} and highs {200, 210, 220}.
std::int32_t WINAPI MakeTPOLevelTable(ToneGridHandle h, std::int32_t lowR, std::int32_t highR, std::int32_t lowG,
                                      std::int32_t highG, std::int32_t lowB, std::int32_t highB) {
  // The core maker also wants one float per channel, which this export does not offer, so it gets
  // 1 for R, G and B.
  static const float kOnes[3] = {1, 1, 1};
  return Run("MakeTPOLevelTable", h, [&](TableSet& s) {
    tonegrid::MakeTPOLevelTable(s, {lowR, lowG, lowB}, {highR, highG, highB}, kOnes, Units::kLevels8);
  });
}

std::int32_t WINAPI MakeTPOLevelTableW(ToneGridHandle h, std::int32_t lowR, std::int32_t highR, std::int32_t lowG,
                                       std::int32_t highG, std::int32_t lowB, std::int32_t highB) {
  static const float kOnes[3] = {1, 1, 1};
  return Run("MakeTPOLevelTableW", h, [&](TableSet& s) {
    tonegrid::MakeTPOLevelTable(s, {lowR, lowG, lowB}, {highR, highG, highB}, kOnes, Units::kTable);
  });
}

std::int32_t WINAPI MakeTPOGammaTable(ToneGridHandle h, float gammaR, float gammaG, float gammaB) {
  const float gamma[3] = {gammaR, gammaG, gammaB};
  return Run("MakeTPOGammaTable", h, [&](TableSet& s) { tonegrid::MakeTPOGammaTable(s, gamma); });
}

std::int32_t WINAPI ResetTPOLevel(ToneGridHandle h) {
  return Run("ResetTPOLevel", h, [](TableSet& s) { tonegrid::ResetTPOLevel(s); });
}

// There is no output argument, so whatever the core works out stays in the table set.
std::int32_t WINAPI TPOAutoLevel(ToneGridHandle h) {
  return Run("TPOAutoLevel", h, [](TableSet& s) { tonegrid::TPOAutoLevel(s); });
}

// The three unnamed floats are accepted only to keep the signature and are ignored. The limits
// arrive as all lows, then all highs, unlike the interleaved order of MakeTPOLevelTable.
std::int32_t WINAPI AdjustTPOAutoLevel(ToneGridHandle h, std::int32_t mode, std::int32_t lowR, std::int32_t lowG,
                                       std::int32_t lowB, std::int32_t highR, std::int32_t highG, std::int32_t highB,
                                       float, float, float, std::int32_t parameterSet) {
  // The casts keep only the low 8 bits and do not clamp: 256 becomes 0 and -1 becomes 255. Callers
  // must pass limits within 0..255 to get what they asked for.
  const tonegrid::FilmLimits limits = {
      {static_cast<std::uint8_t>(lowR), static_cast<std::uint8_t>(lowG), static_cast<std::uint8_t>(lowB)},
      {static_cast<std::uint8_t>(highR), static_cast<std::uint8_t>(highG), static_cast<std::uint8_t>(highB)}};
  return OnSet("AdjustTPOAutoLevel", h, std::int32_t{0}, [&](TableSet& s) {
    return tonegrid::AdjustTPOAutoLevel(s, mode, limits, static_cast<std::uint8_t>(parameterSet));
  });
}

std::int32_t WINAPI TPOAutoLumiGamma(ToneGridHandle h, float* result, float lowest, float highest) {
  // Checked before the core runs, because the lambda writes through the pointer. The answer is 0
  // here and on success alike, and a null handle leaves *result unwritten, so a caller should
  // preset it.
  if (result == nullptr) return 0;
  return Run("TPOAutoLumiGamma", h, [&](TableSet& s) { *result = tonegrid::TPOAutoLumiGamma(s, lowest, highest); });
}

// Only the low byte of skip counts: 1 or 255 gives true, while 256 gives false like 0.
std::int32_t WINAPI TPOAutoLumiGammaEx(ToneGridHandle h, float* result, std::int32_t skip) {
  if (result == nullptr) return 0;
  return Run("TPOAutoLumiGammaEx", h,
             [&](TableSet& s) { *result = tonegrid::TPOAutoLumiGammaEx(s, static_cast<std::uint8_t>(skip) != 0); });
}

std::int32_t WINAPI TPOAWB(ToneGridHandle h, float* r, float* g, float* b, std::int32_t parameterSet) {
  // One null pointer is enough to skip the whole call, so a caller cannot ask for a single gamma.
  if (r == nullptr || g == nullptr || b == nullptr) return 0;
  return Run("TPOAWB", h, [&](TableSet& s) {
    // The gammas are held in a local first, so an exception in the core leaves all three outputs
    // as they were.
    const tonegrid::FilmGammas gammas = tonegrid::TPOAWB(s, static_cast<std::uint8_t>(parameterSet));
    *r = gammas.r;
    *g = gammas.g;
    *b = gammas.b;
  });
}

// The pointers go on to the core as given, and the returned integer is the core's own, with 0 for
// a null handle.
std::int32_t WINAPI GetAutoParameter(ToneGridHandle h, ToneSettings* settings, std::int32_t mode,
                                     const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                                     std::int32_t height, const ImageRect* rect, std::uint32_t* result) {
  return OnSet("GetAutoParameter", h, std::int32_t{0}, [&](TableSet& s) {
    return tonegrid::GetAutoParameter(s, settings, mode, image, bytesPerLine, width, height, rect, result);
  });
}

std::int32_t WINAPI MakeFadedColorTable(ToneGridHandle h, std::int32_t inLow, std::int32_t inHigh,
                                        std::int32_t outLow, std::int32_t outHigh, double gamma,
                                        std::int32_t channel) {
  // The four levels and gamma travel as one LevelArgs; gamma is a double here, while
  // MakeTPOGammaTable takes floats.
  return Run("MakeFadedColorTable", h, [&](TableSet& s) {
    tonegrid::MakeFadedColorTable(s, tonegrid::LevelArgs{inLow, inHigh, outLow, outHigh, gamma}, channel);
  });
}

}  // extern "C"

// The exports have the signatures their callers bind.
static_assert(std::is_same_v<decltype(&SetTPONegativeFlag), PFN_SetTPONegativeFlag>);
// These checks compare types only: two std::int32_t arguments in the wrong order would still pass.
static_assert(std::is_same_v<decltype(&MakeTPOGainTable), PFN_MakeTPOGainTable>);
static_assert(std::is_same_v<decltype(&MakeTPOGainTableW), PFN_MakeTPOGainTableW>);
static_assert(std::is_same_v<decltype(&MakeTPOLevelTable), PFN_MakeTPOLevelTable>);
static_assert(std::is_same_v<decltype(&MakeTPOLevelTableW), PFN_MakeTPOLevelTableW>);
static_assert(std::is_same_v<decltype(&MakeTPOGammaTable), PFN_MakeTPOGammaTable>);
static_assert(std::is_same_v<decltype(&ResetTPOLevel), PFN_ResetTPOLevel>);
static_assert(std::is_same_v<decltype(&TPOAutoLevel), PFN_TPOAutoLevel>);
// The unused floats of AdjustTPOAutoLevel are part of this type, so dropping them from the export
// stops the build here.
static_assert(std::is_same_v<decltype(&AdjustTPOAutoLevel), PFN_AdjustTPOAutoLevel>);
static_assert(std::is_same_v<decltype(&TPOAutoLumiGamma), PFN_TPOAutoLumiGamma>);
static_assert(std::is_same_v<decltype(&TPOAutoLumiGammaEx), PFN_TPOAutoLumiGammaEx>);
static_assert(std::is_same_v<decltype(&TPOAWB), PFN_TPOAWB>);
static_assert(std::is_same_v<decltype(&GetAutoParameter), PFN_GetAutoParameter>);
static_assert(std::is_same_v<decltype(&MakeFadedColorTable), PFN_MakeFadedColorTable>);
