// What the main page asks of other libraries: the media and paper lists of
// the settings store, the colour cartridge from the language monitor, the
// printer from the spooler (its name, port and attributes; storing the
// default settings) and the language menu.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "printer/ui/core/main_page_model.h"
#include "shared/quince_devmode.h"

namespace driverui {

// A library released when the scope ends.
struct Library {
  HMODULE module;
  explicit Library(HMODULE m) : module(m) {}
  ~Library() {
    if (module != nullptr) FreeLibrary(module);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

// langmon.dll from the system folder by its full path; null when missing.
HMODULE LoadLangmon();
// PRINTER_INFO_2 of a printer handle; empty when it cannot be read.
std::vector<BYTE> PrinterInfo2(HANDLE printer);

// The lists from profstore.dll of the driver folder; false (both empty)
// when the library, a function, a store call or a count fails.
bool LoadMediaAndForms(core::StoreLists* lists);

// The left (colour) cartridge's type from langmon.dll of the system folder
// for the record's printer; 1 when it could not be asked.
int QueryCartridgeId(const QUINCEDEVMODE& record);

// The record's printer (the host's handle at offset 376).
HANDLE RecordPrinter(const QUINCEDEVMODE& record);
// Whether that printer is a network connection.
bool IsNetworkPrinter(const QUINCEDEVMODE& record);

// Stores the record as the printer's default settings (administrator
// access; message 81/7 when it is refused) and tells every window; the
// record keeps the host's handle. True when stored.
bool SaveAsDefault(HWND page, QUINCEDEVMODE* record);

// The hidden language menu: one radio item per language of the main page's
// template, the current one checked and default.
HMENU BuildLanguageMenu(HMODULE resources, LANGID current);
// Whether `id` is an item of the menu; if so, writes it as the message
// file's CurLangId and moves the check to it.
bool ChooseLanguage(HMENU menu, UINT id);

}  // namespace driverui
