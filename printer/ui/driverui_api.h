// driverui.dll's page exports as the printer's user-interface host calls
// them: one function type per export. The page index is taken from the low
// 16 bits of its argument.
#pragma once

#include <cstdint>

#include "shared/stdcall.h"

namespace driverui::api {

// ShowPropSheet(host's page window, settings record, page index) -> 1
using ShowPropSheetFn = std::int32_t(Q_STDCALL*)(void* parent, void* record, std::uint32_t page);
// GetPropSheetNum(count) -> 1; 0 for no address
using GetPropSheetNumFn = std::int32_t(Q_STDCALL*)(std::uint16_t* count);
// GetPropSheetCaption(buffer of 17 characters at least, unused) -> 1; 0 for no buffer
using GetPropSheetCaptionFn = std::int32_t(Q_STDCALL*)(wchar_t* buffer, std::uint32_t unused);
// GetPropSheetTitle(buffer, page index, capacity in characters) -> 1; 0 for no buffer
using GetPropSheetTitleFn = std::int32_t(Q_STDCALL*)(wchar_t* buffer, std::uint32_t page, std::uint32_t capacity);
// TransHwndMsg(host's page window, NMHDR, page index) -> 1; 0 for no page
using TransHwndMsgFn = std::int32_t(Q_STDCALL*)(void* hostPage, void* notification, std::uint32_t page);
// GetFitDlgRes(buffer, size in bytes) -> bytes written; 0 on failure
using GetFitDlgResFn = std::uint32_t(Q_STDCALL*)(void* buffer, std::uint32_t size);

// Maintenance for an open printer handle: 0 when nothing ran (no handle, no
// language monitor or function, no printer information, no administrator
// right for the alignment), else the language monitor's result.
// CUI_CheckNozzle(printer), CUI_CleanNozzle(printer)
using MaintenanceFn = std::int32_t(Q_STDCALL*)(void* printer);
// PGUI_DoAlignment(printer, unused, mode)
using DoAlignmentFn = std::int32_t(Q_STDCALL*)(void* printer, std::uint32_t unused, std::uint32_t mode);
// PGUI_InstallCartridge(printer, mode): the alignment with that mode
using InstallCartridgeFn = std::int32_t(Q_STDCALL*)(void* printer, std::uint32_t mode);

constexpr wchar_t kLibraryName[] = L"driverui.dll";
constexpr unsigned kPageCount = 3;

}  // namespace driverui::api
