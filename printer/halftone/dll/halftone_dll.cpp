// Halftone.dll: the exports over the halftone core. colorpipe loads the
// library by name for each print job and looks these three up; Halftone.def
// lists them under their plain names.
#include <windows.h>

#include <cstdint>

#include "printer/halftone/halftone_core.h"
#include "shared/debug_print.h"

extern "C" {

halftone::HalftoneEngine* __stdcall HalftoneStartPage(int core, int method, WORD swathWidth,
                                                                            int parameterSet, int mode,
                                                                            const BYTE* tableFile, BYTE media,
                                                                            BYTE quality, WORD docType) {
  try {
    return halftone::StartPage(core, method, swathWidth, parameterSet, mode, tableFile, media, quality, docType);
  } catch (...) {
    dbg::DebugPrint("HalftoneStartPage: Unexpected failure\n");
    return nullptr;
  }
}

BYTE __stdcall HalftoneConvert(halftone::HalftoneEngine* engine, const BYTE* planes, BYTE* out,
                                                     WORD row, WORD start, WORD count) {
  try {
    return halftone::Convert(engine, planes, out, row, start, count);
  } catch (...) {
    dbg::DebugPrint("HalftoneConvert: Unexpected failure\n");
    return 1;
  }
}

void __stdcall HalftoneEndPage(halftone::HalftoneEngine* engine) {
  try {
    halftone::EndPage(engine);
  } catch (...) {
    dbg::DebugPrint("HalftoneEndPage: Unexpected failure\n");
  }
}

}  // extern "C"
