// The maintenance functions of the ink page and of driverui's exports: the
// language monitor's nozzle check, head cleaning and alignment for a printer
// handle, and the page's ink-low alert value.
#pragma once

#include <windows.h>

#include <cstdint>

namespace driverui {

enum class Maintenance { kCheckNozzle, kCleanNozzle };

// 0 when nothing ran (no handle, no language monitor or function, printer
// information unreadable); otherwise the language monitor's result.
std::int32_t RunMaintenance(HANDLE printer, Maintenance which);
// The alignment after an administrator check (message 81/7 owned by the ink
// page when it is refused); 0 when nothing ran, else the monitor's result.
std::int32_t RunAlignment(HANDLE printer, std::uint32_t mode);

// Writes the printer data "InkLowAlert" through an administrator handle;
// false (81/7 owned by `page` when access is denied) when not written.
bool WriteInkLowAlert(HWND page, HANDLE printer, DWORD value);

}  // namespace driverui
