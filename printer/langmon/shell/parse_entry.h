// What the job object needs of the stream parser: the output callback it
// hands to colorpipe and the port entry points feed, and the release of the
// parser's per-job state (parse buffers, decompression buffer, page copies).
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace langmon {

class COneJob;

// Buffer numbers as in dvrec (kBufSpooler ... kBufUnparsed).
int DV_STDCALL SendToParseBuffer(::CPort* port, const std::uint8_t* data, std::uint32_t length,
                                 std::uint32_t* taken, std::uint32_t bufNum);

// At the job's close: the page copy closed and deleted with its folder, the
// buffers freed.
void ReleaseParseState(COneJob* job);

// A PATN record's pattern (the maintenance functions play it).
int PlayPatternRecord(COneJob* job, std::uint32_t pattern);

// Test seams: a function SendToParseBuffer forwards to instead of parsing
// (null: parse; only in the trees that run tests), and one asked before each
// write of a page copy (0: the disk is full and nothing is written;
// otherwise the write goes on).
#ifdef Q_TEST_SWITCHES
void SetParseBufferStandIn(PFN_SENDTOPARSEBUFFER standIn);
#endif
using PageCopyWriteFn = int (*)(const std::uint8_t* data, unsigned size);
void SetPageCopyWriteSeam(PageCopyWriteFn fn);

}  // namespace langmon
