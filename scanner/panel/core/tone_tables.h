// A job's ToneSettings record and its tables: the record filled from the
// job, the engine options and the device's default curves, and MakeToneGrid
// over the preview and the job's area.
#pragma once

#include <cstdint>

#include "scanner/panel/core/scan_context.h"
#include "shared/tone_settings.h"

namespace panel {

// ToneGrid's film parameter set of a film scenario (1..5 give 0..4, any
// other 5, "Auto").
std::uint8_t FilmParameterSet(std::uint16_t scenario);

// The record of job `index` (-1 the current one) for display; 0 when the
// job is missing.
int FillToneSettings(const ScanContext& ctx, int index, ToneSettings* record);

// The job's tables in the table set: for a scan request (`tablesOnly` 1,
// the job's stored restoration levels) or for display (0, restoration levels
// analysed and kept in the job). 0 for a job out of range.
int MakeJobTables(ScanContext& ctx, int index, int tablesOnly);

}  // namespace panel
