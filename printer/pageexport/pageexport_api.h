// Signature of pageexport.dll's export, for callers that look it up by name
// (the EMF playback): stdcall, handles and pointers as they are.
#pragma once

#include <cstdint>

#include "shared/stdcall.h"

namespace pageexport::api {

// A sheet file's name in the caller's array.
constexpr std::uint32_t kNameChars = 260;

// Composes the sheets of the EMF job behind `spool` (its GDI spool handle)
// and `spool_file` (a handle open for reading on its spool file): one
// EMF+ dual metafile per sheet, in a folder made for the job under the
// temporary directory. 1 when every sheet was composed: names[0..sheets)
// hold their full paths (sheets as pagelayout's GetSrcAndDstNum counts them)
// and the caller removes each file once printed (qwin::RemovePrivateFile,
// which removes the folder with the last one). 0 on failure, with nothing
// left behind. `capacity` in names, `capacity_bytes` in bytes (520 a name).
typedef std::int32_t(Q_STDCALL* PFN_ExportPrintFile)(wchar_t* names, std::uint32_t capacity,
                                                     std::uint32_t capacity_bytes, void* spool, void* spool_file,
                                                     void* reserved);

}  // namespace pageexport::api
