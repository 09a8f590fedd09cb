// Halftone.dll: the exports over the halftone core. colorpipe loads the
// library by name for each print job and looks these three up; Halftone.def
// lists them under their plain names.
#include <windows.h>

#include <cstdint>
#include <type_traits>

#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/halftone_api.h"
#include "shared/win/export_guard.h"

extern "C" {

halftone::HalftoneEngine* __stdcall HalftoneStartPage(int core, int method, WORD swathWidth, int parameterSet, int mode,
                                                      const BYTE* tableFile, BYTE media, BYTE quality, WORD docType) {
  return qwin::Guarded<halftone::HalftoneEngine*>("HalftoneStartPage", nullptr, [&] {
    return halftone::StartPage(core, method, swathWidth, parameterSet, mode, tableFile, media, quality, docType);
  });
}

BYTE __stdcall HalftoneConvert(halftone::HalftoneEngine* engine, const BYTE* planes, BYTE* out, WORD row, WORD start,
                               WORD count) {
  return qwin::Guarded<BYTE>("HalftoneConvert", 1,
                             [&] { return halftone::Convert(engine, planes, out, row, start, count); });
}

void __stdcall HalftoneEndPage(halftone::HalftoneEngine* engine) {
  qwin::GuardedVoid("HalftoneEndPage", [&] { halftone::EndPage(engine); });
}

}  // extern "C"

// colorpipe looks the exports up by name and calls them through these types.
static_assert(std::is_same_v<decltype(&HalftoneStartPage), PFN_HalftoneStartPage>);
static_assert(std::is_same_v<decltype(&HalftoneConvert), PFN_HalftoneConvert>);
static_assert(std::is_same_v<decltype(&HalftoneEndPage), PFN_HalftoneEndPage>);
