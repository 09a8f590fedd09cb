// The maintenance functions: the test page, cleaning and alignment steps
// (outside a job through a pattern job of the spooler, inside a job by
// feeding the pattern records to its parser), the pattern job itself and
// the alignment chart's checks. Each step returns the message-dialog answer
// it ended with (1 stops).
#pragma once

#include <windows.h>

#include "printer/devlib/shell/pattern_spool.h"
#include "shared/dvdatarec.h"

namespace langmon {

class COneJob;
class CPort;

// Ends a step like 1, after the step's pattern job did not print in the
// spooler (deleted, in error, given up after waiting past its patience, or
// not made; the user was told which): the maintenance stops and the export
// that runs it fails.
constexpr int kPatternNotPrinted = -1;

int DoAlignHeadJob(DVDATAREC* record, BOOL afterNewCartridge, BOOL skipPrinting, COneJob* job);
int DoCleanNozzleJob(DVDATAREC* record, BOOL noClosingDialog, BOOL skipPrinting, COneJob* job);
int DoTestPageJob(DVDATAREC* record, BOOL askFirst, COneJob* job);

BOOL InsertPatternPageInJob(COneJob* job, DWORD pattern);
// Plays a pattern file (gzip or plain) through the job's replay buffer.
BOOL PlayPatternPage(CPort* port, const wchar_t* path);

constexpr DWORD kScanStart = 1;
constexpr DWORD kScanStop = 2;
BOOL ScanAlignmentChart(DVDATAREC* record, DWORD mode);

// The alignment wizard after a new cartridge, in a thread of its own.
void StartAlignmentThread(DVDATAREC* record);

// The maintenance exports' work: the device lock, PausePolling and the
// loop of steps (type 1 test page, 2 cleaning, 3 alignment); FALSE when the
// lock or the device could not be had, or a pattern job did not print.
BOOL MonDoMaintain(const wchar_t* printerName, DWORD type);

}  // namespace langmon
