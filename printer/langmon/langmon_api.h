// langmon.dll's exports as function types, for the programs that load it by
// name (driverui, inkwatch) and for its tests.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

// The message-dialog interface: results are BOOL values.
typedef std::int32_t(DV_STDCALL* PFN_SHOWMSGDLG)(std::uint32_t msgId, DVDATAREC* record);
typedef std::int32_t(DV_STDCALL* PFN_PEEKDLGRESULT)(std::uint32_t msgId, std::int32_t* answer);
typedef std::int32_t(DV_STDCALL* PFN_DELETEMSGDLG)(std::uint32_t msgId);

// Device queries the property pages call (driverui): results are 1 or 0.
// Printer and port names are UTF-16.
typedef std::int32_t(DV_STDCALL* PFN_MONCHECKUSBCONNECT)(const wchar_t* printer, const wchar_t* port);
typedef std::int32_t(DV_STDCALL* PFN_MONQUERYCARTRIDGEID)(const wchar_t* printer, const wchar_t* port,
                                                         std::uint8_t* leftType, std::uint8_t* rightType);
