// A maintenance step's pattern as a spooler job of its own, and the check
// that the alignment chart came out: the parts of the maintenance functions
// that every program carrying the device library can run.
#pragma once

#include <windows.h>

#include "printer/devlib/core/pattern_wait.h"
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

// What became of a pattern job (pattern::JobEnd; never kWaiting here).
using PatternJob = pattern::JobEnd;

// A RAW spooler job of the 24 bytes, waited for once a second until it is
// done with; the wait deletes a job it gives up.
PatternJob PrintPatternJob(const wchar_t* printerName, const wchar_t* documentName, DWORD pattern);
// The message box that tells the user what became of a page that did not
// print (none for kPrinted); shown once the step's progress has closed.
void TellPatternJobEnd(PatternJob end);
// The same as TRUE when printed.
BOOL MakePatternJob(const wchar_t* printerName, const wchar_t* documentName, DWORD pattern);

// TRUE once the device reports the chart printed (at most 5 reads).
BOOL IsAlignmentChartPrinted(DVDATAREC* record);

}  // namespace langmon
