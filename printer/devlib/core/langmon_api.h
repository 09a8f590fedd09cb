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

// Maintenance runs (they return when the maintenance with its own dialogs is
// over): 1 when it ran, 0 when the device could not be had. The alignment
// mode is not used.
typedef std::int32_t(DV_STDCALL* PFN_MONCHECKNOZZLE)(const wchar_t* printer, const wchar_t* port);
typedef std::int32_t(DV_STDCALL* PFN_MONCLEANNOZZLE)(const wchar_t* printer, const wchar_t* port);
typedef std::int32_t(DV_STDCALL* PFN_MONDOALIGNMENT)(const wchar_t* printer, const wchar_t* port, std::uint32_t mode);
// The four alignment values (4 bytes); setting them does nothing.
typedef std::int32_t(DV_STDCALL* PFN_MONQUERYALIGNMENT)(const wchar_t* printer, const wchar_t* port,
                                                       std::uint8_t* values);
typedef std::int32_t(DV_STDCALL* PFN_MONSETALIGNMENT)(const wchar_t* printer, const wchar_t* port,
                                                     const std::uint8_t* values);
// Six 32-bit dot counters (24 bytes): cyan, magenta, yellow, black first.
typedef std::int32_t(DV_STDCALL* PFN_MONQUERYDOTCOUNTS)(const wchar_t* printer, const wchar_t* port,
                                                       std::uint32_t* counts);

// The dot counters are cleared by nothing; the cartridge-change query
// always answers "no change" (both bytes 0).
typedef std::int32_t(DV_STDCALL* PFN_MONSETDOTCOUNTCLEAR)(const wchar_t* printer, const wchar_t* port, void* reserved1,
                                                         void* reserved2);
typedef std::int32_t(DV_STDCALL* PFN_MONCHECKCARTCHANGE)(const wchar_t* printer, const wchar_t* port,
                                                        std::uint8_t* leftChanged, std::uint8_t* rightChanged);
// Exchanges the printer information with the device (1), or 0 when the
// device lock or the device could not be had within 100 ms.
typedef std::int32_t(DV_STDCALL* PFN_MONSTARTLOADER)(const wchar_t* printer, const wchar_t* port);
// Whether a job can be rendered for the printer (a printer handle): 1 for a
// network printer that is on-line or a printer whose device is present; 0
// otherwise, after the not-ready dialog for a missing device.
typedef std::int32_t(DV_STDCALL* PFN_MONRENDERCHECKPORTSTATUS)(void* printer);
