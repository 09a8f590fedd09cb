// printhook.dll: copies the printer set-up extension from the media after
// the device is installed, loads it from the system directory and calls it.
#include <windows.h>
#include <setupapi.h>

#include <string>

#include "setup/core/call_order.h"
#include "setup/core/paths.h"
#include "setup/core/source_folders.h"
#include "setup/printhook/printhook_api.h"
#include "setup/shell/setup_win.h"
#include "shared/win/export_guard.h"
#include "shared/win/proc_lookup.h"

namespace {

// Finds the printer's source folder and uses it to bring in and run the set-up extension after a
// device installation. PrintCoInstaller hands RunExtension to the shared co-installer entry as a
// callback; RunExtension gets the selected INF path, derives the source folder, copies the
// extension, loads it and makes its calls. The two other exports give callers the INF path and the
// source folder alone, the latter through the same PrinterSourceFolder that the co-installer uses.
std::string PrinterSourceFolder(const char* inf_path) {
  qsetup::SourceClues clues;
  clues.inf_path = inf_path ? inf_path : "";
  if (!qsetup::InstalledFromMedia(clues.inf_path)) {
    clues.autorun_patch = qsetup::shell::ReadAutoRunPatch();
    if (!clues.autorun_patch) clues.first_source_entry = qsetup::shell::FirstSourceListEntry();
  }
  return qsetup::SourceFolder(qsetup::Device::kPrinter, clues);
}

// Goes through kPrintCalls in table order and picks the signature from the entry's argument kind,
// since a call through the wrong type would pass the wrong number of arguments. An export the
// module lacks is skipped, and the results are not looked at.
void CallExtension(HMODULE module, const std::string& source, const std::string& driver_folder) {
  for (const qsetup::ExtensionCall& call : qsetup::kPrintCalls) {
    if (call.args == qsetup::CallArgs::kSourceAndDestination) {
      if (auto fn = qwin::ProcAddress<PFN_ExtensionTwoPaths>(module, call.name)) fn(source.c_str(), driver_folder.c_str());
    } else if (auto fn = qwin::ProcAddress<PFN_ExtensionOnePath>(module, call.name)) {
      fn(source.c_str());
    }
  }
}

void RunExtension(HDEVINFO set, PSP_DEVINFO_DATA element) {
  std::string inf;
  // Without a selected driver the work goes on with an empty INF path.
  if (!qsetup::shell::SelectedInfPath(set, element, &inf)) inf.clear();
  const std::string source = PrinterSourceFolder(inf.c_str());
  const std::string system_dir = qsetup::shell::SystemDir();
  // Must come before the load, which looks in the system directory for the file copied here.
  qsetup::shell::CopyExtensionFromMedia(source, system_dir, qsetup::kPrintExtensionFolder, qsetup::kPrintExtension);
  HMODULE module = qsetup::shell::LoadFromSystemDir(system_dir, {qsetup::kPrintExtension, qsetup::kPrintExtensionEarlier});
  if (!module) return;
  std::string driver_folder;
  // The folder is passed on with a closing backslash: a driver directory D:\drv becomes D:\drv\3\.
  // If the joining fails, the extension gets an empty destination.
  if (!qsetup::Concat(&driver_folder, {qsetup::shell::PrinterDriverDir(), "\\3\\"})) driver_folder.clear();
  CallExtension(module, source, driver_folder);
  // Released only after the last call, because the function addresses point into the module.
  FreeLibrary(module);
}

}  // namespace

extern "C" {

DWORD WINAPI PrintCoInstaller(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA element,
                              PCOINSTALLER_CONTEXT_DATA context) {
  return qwin::Guarded<DWORD>("PrintCoInstaller", NO_ERROR, [&]() {
    return qsetup::shell::CoInstallerEntry(function, set, element, context, RunExtension);
  });
}

BOOL WINAPI GetSelectedInfPath(HDEVINFO set, PSP_DEVINFO_DATA element, LPSTR path) {
  return qwin::Guarded<BOOL>("GetSelectedInfPath", FALSE,
                             [&]() { return qsetup::shell::SelectedInfPathInto(set, element, path); });
}

void WINAPI GetPrinterSourcePath(LPCSTR inf_path, LPSTR folder) {
  qwin::GuardedVoid("GetPrinterSourcePath", [&]() {
    // A null folder makes this a no-op; a null inf_path is accepted and treated as empty by
    // PrinterSourceFolder.
    if (folder) qsetup::shell::CopyOut(PrinterSourceFolder(inf_path), folder);
  });
}

}  // extern "C"
