// Signatures of rasterpack.dll's nine exports, portable: the library checks
// its exports against them and the caller that loads it by name (colorpipe)
// calls through them. stdcall on i686, the device record first.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

typedef std::uint32_t(DV_STDCALL* PFN_PGSTARTDOC)(DVDATAREC* record);
typedef std::uint32_t(DV_STDCALL* PFN_PGSTARTPAGE)(DVDATAREC* record);
// Line number, first byte with dots, one past the last, the line (planes one
// after the other). 0 when the line was taken, 1 on failure.
typedef std::uint16_t(DV_STDCALL* PFN_PGPOPSCANLINE)(DVDATAREC* record, std::int32_t lRows, std::int32_t first,
                                                     std::int32_t end, std::uint8_t* line);
typedef std::uint32_t(DV_STDCALL* PFN_PGENDPAGE)(DVDATAREC* record);
typedef std::uint32_t(DV_STDCALL* PFN_PGENDDOC)(DVDATAREC* record);
typedef std::uint32_t(DV_STDCALL* PFN_RNCSTARTDOC)(DVDATAREC* record);
typedef std::uint32_t(DV_STDCALL* PFN_RNCSTARTPAGE)(DVDATAREC* record);
typedef std::uint32_t(DV_STDCALL* PFN_RNCENDPAGE)(DVDATAREC* record);
typedef std::uint32_t(DV_STDCALL* PFN_RNCENDDOC)(DVDATAREC* record);
