// What the job object needs of the stream parser: the output callback it
// hands to colorpipe and the port entry points feed, and the release of the
// parser's per-job state (parse buffers, decompression buffer, page copy).
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace langmon {

class COneJob;

// Buffer numbers as in dvrec (kBufSpooler ... kBufUnparsed).
int DV_STDCALL SendToParseBuffer(::CPort* port, const std::uint8_t* data, std::uint32_t length,
                                 std::uint32_t* taken, std::uint32_t bufNum);

// At the job's close: the page copy file closed (and, for a document that
// is not collated, deleted) and the buffers freed.
void ReleaseParseState(COneJob* job);

// Until the parser is linked: the function SendToParseBuffer forwards to
// (tests answer it); unset, the bytes are taken and dropped with a debug line.
void SetParseBufferStandIn(PFN_SENDTOPARSEBUFFER standIn);

}  // namespace langmon
