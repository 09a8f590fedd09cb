// The printer-UI host: stands in for the Windows printing UI that loads
// driverui. It opens a printer, builds a property sheet with the common
// property sheet UI (compstui) whose pages are driverui's, forwards the
// sheet's notifications and stores the settings record on OK. A script of
// clicks and keys drives the sheet for tests and screenshots.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace printui {

struct HostOptions {
  std::wstring printer;
  std::wstring driverui;  // full path; empty: driverui.dll of the printer driver folder's "3"
  int startPage = 0;
  std::vector<std::string> script;  // one step per line (see script.h)
  std::wstring shots;               // folder for the screenshots of "shot" steps
};

struct HostReport {
  bool sheetShown = false;     // the sheet ran and returned
  LONG sheetResult = 0;        // CommonPropertySheetUIW's answer
  bool stored = false;         // the record went to the printer with SetPrinter
  std::vector<std::string> log;  // what the host did, one line each
};

// Runs the sheet; false when the printer, driverui or the sheet could not be
// had (the report's log says which).
bool RunHost(const HostOptions& options, HostReport* report);

}  // namespace printui
