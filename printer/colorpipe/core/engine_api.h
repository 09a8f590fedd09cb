// The engines colorpipe loads by name from the driver folder and calls
// through their own export headers: inkcolor (colour), Halftone (dots) and
// rasterpack (swaths and commands); their file names and table files.
#pragma once

#include "printer/halftone/halftone_api.h"
#include "printer/inkcolor/inkcolor_api.h"
#include "printer/rasterpack/rasterpack_api.h"

namespace colorpipe::engine {

// Library file names as loaded from the driver folder.
constexpr const char* kColorLibrary = "inkcolor.dll";
constexpr const char* kHalftoneLibrary = "Halftone.dll";
constexpr const char* kRasterLibrary = "rasterpack.dll";

// Table files in the driver folder.
constexpr const char* kColorTableFile = "QV28Crx.lut";
constexpr const char* kColorTableFallback = "QV28Crn.lut";
constexpr const char* kHalftoneTableFile = "QV28Htt.bin";

}  // namespace colorpipe::engine
