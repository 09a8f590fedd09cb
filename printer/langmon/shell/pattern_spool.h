// A maintenance step's pattern as a spooler job of its own, and the check
// that the alignment chart came out: the parts of the maintenance functions
// that every program carrying the device library can run.
#pragma once

#include <windows.h>

#include "shared/dvdatarec.h"

namespace langmon {

// The 24 bytes of a pattern job in the four pieces WritePrinter and
// SendToParseBuffer take.
struct JobPiece {
  DWORD offset, size;
};
inline constexpr JobPiece kJobPieces[] = {{0, 8}, {8, 4}, {12, 8}, {20, 4}};

// GetJob at level 1 or 2 into a block of SMALL_MALLOC (null on failure,
// with its line).
void* SpoolJobInfo(HANDLE printer, DWORD jobId, DWORD level);

// A RAW spooler job of the 24 bytes; returns once the job has left the
// queue (FALSE when it was deleted meanwhile).
BOOL MakePatternJob(const wchar_t* printerName, const wchar_t* documentName, DWORD pattern);

// TRUE once the device reports the chart printed (at most 5 reads).
BOOL IsAlignmentChartPrinted(DVDATAREC* record);

}  // namespace langmon
