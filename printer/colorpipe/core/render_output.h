// RENDER mode: the spool records written into the print job through the
// spooler printer handle of the job.
#pragma once

#include <cstdint>

#include "printer/colorpipe/core/colorpipe_core.h"

namespace colorpipe::render {

// JOB (print job), DVMD (the settings copy), CDTS.
bool WriteDocumentStart(Host& host, CHRDATA* chr);
// DVMD with the settings copy.
bool WriteSettings(Host& host, CHRDATA* chr);
// A record without payload: STPG, ENPG or CDNE.
bool WriteMark(Host& host, CHRDATA* chr, std::uint32_t tag);
// One band as a MIDB record, landscape rows shifted first. The bits must be
// the band's full byte count, already checked against the rectangle. Prints
// the failure lines of CHR_WritePrinter's record step.
bool WriteBand(Host& host, CHRDATA* chr, const ChrBandRect& band, std::uint8_t* bits, std::uint32_t count);

}  // namespace colorpipe::render
