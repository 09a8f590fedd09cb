// ToneGrid.dll: the film exports, the faded-colour maker and the automatic
// parameters. Only the negative-film flag is built so far; the others are
// bound by their callers and answer 0 without changing anything.
#include <type_traits>

#include "scanner/tonegrid/core/chains.h"
#include "scanner/tonegrid/shell/export_shell.h"

using tonegrid::TableSet;
using tonegrid_dll::OnSet;

extern "C" {

std::int32_t WINAPI SetTPONegativeFlag(ToneGridHandle h, std::int32_t flag) {
  return OnSet("SetTPONegativeFlag", h, std::int32_t{0},
               [&](TableSet& s) { return tonegrid::SetTPONegativeFlag(s, flag); });
}

std::int32_t WINAPI MakeTPOGainTable(ToneGridHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t, std::int32_t) {
  return 0;
}

std::int32_t WINAPI MakeTPOGainTableW(ToneGridHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                      std::int32_t, std::int32_t) {
  return 0;
}

std::int32_t WINAPI MakeTPOLevelTable(ToneGridHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                      std::int32_t, std::int32_t) {
  return 0;
}

std::int32_t WINAPI MakeTPOLevelTableW(ToneGridHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                       std::int32_t, std::int32_t) {
  return 0;
}

std::int32_t WINAPI MakeTPOGammaTable(ToneGridHandle, float, float, float) { return 0; }

std::int32_t WINAPI ResetTPOLevel(ToneGridHandle) { return 0; }

std::int32_t WINAPI TPOAutoLevel(ToneGridHandle) { return 0; }

std::int32_t WINAPI AdjustTPOAutoLevel(ToneGridHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                       std::int32_t, std::int32_t, std::int32_t, float, float, float, std::int32_t) {
  return 0;
}

std::int32_t WINAPI TPOAutoLumiGamma(ToneGridHandle, float*, float, float) { return 0; }

std::int32_t WINAPI TPOAutoLumiGammaEx(ToneGridHandle, float*, std::int32_t) { return 0; }

std::int32_t WINAPI TPOAWB(ToneGridHandle, float*, float*, float*, std::int32_t) { return 0; }

std::int32_t WINAPI GetAutoParameter(ToneGridHandle, ToneSettings*, std::int32_t, const std::uint8_t*, std::int32_t,
                                     std::int32_t, std::int32_t, const ImageRect*, std::uint32_t*) {
  return 0;
}

std::int32_t WINAPI MakeFadedColorTable(ToneGridHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                        double, std::int32_t) {
  return 0;
}

}  // extern "C"

// The exports have the signatures their callers bind.
static_assert(std::is_same_v<decltype(&SetTPONegativeFlag), PFN_SetTPONegativeFlag>);
static_assert(std::is_same_v<decltype(&MakeTPOGainTable), PFN_MakeTPOGainTable>);
static_assert(std::is_same_v<decltype(&MakeTPOGainTableW), PFN_MakeTPOGainTableW>);
static_assert(std::is_same_v<decltype(&MakeTPOLevelTable), PFN_MakeTPOLevelTable>);
static_assert(std::is_same_v<decltype(&MakeTPOLevelTableW), PFN_MakeTPOLevelTableW>);
static_assert(std::is_same_v<decltype(&MakeTPOGammaTable), PFN_MakeTPOGammaTable>);
static_assert(std::is_same_v<decltype(&ResetTPOLevel), PFN_ResetTPOLevel>);
static_assert(std::is_same_v<decltype(&TPOAutoLevel), PFN_TPOAutoLevel>);
static_assert(std::is_same_v<decltype(&AdjustTPOAutoLevel), PFN_AdjustTPOAutoLevel>);
static_assert(std::is_same_v<decltype(&TPOAutoLumiGamma), PFN_TPOAutoLumiGamma>);
static_assert(std::is_same_v<decltype(&TPOAutoLumiGammaEx), PFN_TPOAutoLumiGammaEx>);
static_assert(std::is_same_v<decltype(&TPOAWB), PFN_TPOAWB>);
static_assert(std::is_same_v<decltype(&GetAutoParameter), PFN_GetAutoParameter>);
static_assert(std::is_same_v<decltype(&MakeFadedColorTable), PFN_MakeFadedColorTable>);
