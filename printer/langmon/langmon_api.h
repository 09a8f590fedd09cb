// langmon.dll's exports as function types, for the programs that load it by
// name (driverui, inkwatch) and for its tests.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

// The message-dialog interface: results are BOOL values.
typedef std::int32_t(DV_STDCALL* PFN_SHOWMSGDLG)(std::uint32_t msgId, DVDATAREC* record);
typedef std::int32_t(DV_STDCALL* PFN_PEEKDLGRESULT)(std::uint32_t msgId, std::int32_t* answer);
typedef std::int32_t(DV_STDCALL* PFN_DELETEMSGDLG)(std::uint32_t msgId);
