// The spooler's information on one job, as the job status window asks for
// it when it starts.
#pragma once

#include <windows.h>

namespace jobwatch {

// The spooler's JOB_INFO_1 of job `jobId` on `printer` in a zero-filled
// local allocation that the caller frees (mem::SmallFree, LocalFree), or null
// after a debug line. Only level 1 is accepted.
BYTE* GetJobInfo(HANDLE printer, DWORD jobId, DWORD level);

}  // namespace jobwatch
