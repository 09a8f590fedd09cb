// Page copies of a print job (gzip files in a private folder made for the
// job), their replay through the parser, and the page's ink dot counts.
#pragma once

#include <windows.h>

namespace langmon {

class COneJob;

// STPG: any copy still open closed and deleted, a new file for the page
// created and opened for gzip writing.
BOOL OpenPageCopy(COneJob* job, DWORD page);
// ENPG: the copy closed for writing and opened again for reading.
BOOL ReopenPageCopy(COneJob* job);
// Appends to the open copy; a full disk asks the user.
BOOL WriteToFile(COneJob* job, const BYTE* data, DWORD size);
// Plays the open copy from its start through buffer 2.
BOOL WriteFileOut(COneJob* job);
BOOL ReplayOnePage(COneJob* job, BOOL afterJam);
// Closes the open copy; its file goes with its last handle.
void ClosePageCopy(COneJob* job);
// At the job's end: the copy closed, the folder removed.
void ReleasePageCopies(COneJob* job);

// At the port's end of the document: a replay still pending after the last
// page (a jam reported after its end) is printed in a document of its own
// once colorpipe's has ended. FALSE when there was nothing to print (a job
// discarded, cancelled or without copies, or a page still open).
BOOL ReplayPendingAtEnd(COneJob* job);

// The page's counts from rasterpack's counters, and their addition to the
// dots since maintenance and the printer data's totals.
void CollectPageDotCounts(COneJob* job);
BOOL UpdatePageDotCounts(COneJob* job);

}  // namespace langmon
