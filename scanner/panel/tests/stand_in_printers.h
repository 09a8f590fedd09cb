// The printers the scan dialog's tests give the stand-in spooler, as on a
// system with printers: a fax printer (never offered as a target), another
// printer and the default one, each with its default record (portrait, one
// copy).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/winspool/admin/spooladmin.h"

namespace panel_test {

// Empties the stand-in spooler and adds the three printers; false (the
// error set) when one could not be added.
inline bool AddStandInPrinters() {
  if (!spooladmin::Reset()) return false;
  for (const wchar_t* name : {L"Office FAX", L"Draft Laser", L"TX6200"}) {
    spooladmin::PrinterSetup setup;
    setup.name = name;
    DEVMODEW dm = {};
    lstrcpynW(dm.dmDeviceName, name, CCHDEVICENAME);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(dm);
    dm.dmFields = DM_ORIENTATION | DM_COPIES;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmCopies = 1;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&dm);
    setup.devmode.assign(bytes, bytes + sizeof(dm));
    setup.make_default = std::wstring(name) == L"TX6200";
    if (!spooladmin::AddPrinter(setup)) return false;
  }
  return true;
}

}  // namespace panel_test
