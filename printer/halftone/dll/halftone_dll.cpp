// Halftone.dll: the exports over the halftone core. colorpipe loads the
// library by name for each print job and looks these three up; Halftone.def
// lists them under their plain names.
#include <windows.h>

#include <cstdint>

#include "printer/halftone/halftone_core.h"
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
