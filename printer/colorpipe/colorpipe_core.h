// The portable core of colorpipe: the seven CHR_ entry points over a job
// handle, with what they need of the platform behind Host.
#pragma once

#include <cstdint>

#include "shared/chrdata.h"
#include "shared/tag_stream.h"

namespace colorpipe {

// What the core asks of the platform: the spooler in RENDER mode (the
// language-monitor half adds its own needs here).
class Host {
 public:
  virtual ~Host() = default;
  // One WritePrinter call on a spooler printer handle.
  virtual tagstream::WriteResult WritePrinter(void* printer, const void* data, std::uint32_t count) = 0;
};

// The entry points, with the exports' arguments and results.
CHRDATA* ChrStartDoc(Host& host, const void* devmode, void* printer);
CHRDATA* ChrStartDocEx(Host& host, const void* devmode, std::uint32_t mode, CPort* port, PFN_SENDTOPARSEBUFFER send,
                       PageInfo* page_info);
int ChrResetPDEV(Host& host, void* handle, const void* devmode, void* printer);
int ChrStartPage(Host& host, void* handle);
int ChrWritePrinter(Host& host, void* handle, const ChrBandRect* band, void* bits, std::uint32_t count);
int ChrEndPage(Host& host, void* handle);
int ChrEndDoc(Host& host, void* handle);

}  // namespace colorpipe
