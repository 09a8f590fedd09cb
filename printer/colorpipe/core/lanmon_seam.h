// The language-monitor half's steps as the entry points call them: the
// device record of the port's job, the three engines and band translation.
#pragma once

#include <cstdint>

#include "printer/colorpipe/core/colorpipe_core.h"

namespace colorpipe::lanmon {

// Creation: the device record of the port object's current job and the raw
// input debug switches. Prints its own failure lines.
bool AttachJob(Host& host, CHRDATA* chr);
// Deletion: closes the raw input file.
void DetachJob(Host& host, CHRDATA* chr);
// Last step of taking the settings: the print half of the device record.
bool InitDvDataRec(Host& host, CHRDATA* chr);
// Loads inkcolor, Halftone and rasterpack; releases them again.
bool LoadModules(Host& host, CHRDATA* chr);
void FreeModules(Host& host, CHRDATA* chr);
// RNCStartDoc / PGStartPage + RNCStartPage / PGEndPage + RNCEndPage /
// RNCEndDoc, each printing the entry point's own failure line. The printer
// job (RNCStartDoc) begins with the first page after the document's start
// or after a change of print mode; EndDocument ends a begun one only.
bool StartDocument(Host& host, CHRDATA* chr);
bool StartPage(Host& host, CHRDATA* chr);
bool EndPage(Host& host, CHRDATA* chr);
bool EndDocument(Host& host, CHRDATA* chr);
// One band through colour conversion, halftoning and rasterpack.
bool TranslateOneBand(Host& host, CHRDATA* chr, const ChrBandRect& band, const std::uint8_t* bits, std::uint32_t count);

}  // namespace colorpipe::lanmon
