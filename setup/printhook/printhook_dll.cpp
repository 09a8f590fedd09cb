// printhook.dll: copies the printer set-up extension from the media after
// the device is installed, loads it from the system directory and calls it.
#include <windows.h>
#include <setupapi.h>

#include <cstring>
#include <string>

#include "setup/core/call_order.h"
#include "setup/core/paths.h"
#include "setup/core/source_folders.h"
#include "setup/printhook/printhook_api.h"
#include "setup/shell/setup_win.h"
#include "shared/win/export_guard.h"
#include "shared/win/proc_lookup.h"

namespace {

void CopyOut(const std::string& text, LPSTR out) {
  const std::size_t n = text.size() < qsetup::kMaxPath ? text.size() : 0;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

std::string PrinterSourceFolder(const char* inf_path) {
  qsetup::SourceClues clues;
  clues.inf_path = inf_path ? inf_path : "";
  if (!qsetup::InstalledFromMedia(clues.inf_path)) {
    clues.autorun_patch = qsetupwin::ReadAutoRunPatch();
    if (!clues.autorun_patch) clues.first_source_entry = qsetupwin::FirstSourceListEntry();
  }
  return qsetup::SourceFolder(qsetup::Device::kPrinter, clues);
}

bool SelectedInfPath(HDEVINFO set, PSP_DEVINFO_DATA element, std::string* path) {
  SP_DRVINFO_DATA_A driver = {};
  driver.cbSize = sizeof driver;
  if (!SetupDiGetSelectedDriverA(set, element, &driver)) return false;
  // The fixed part holds the INF name; a buffer too small for the hardware
  // id list that follows it still gets that part filled.
  SP_DRVINFO_DETAIL_DATA_A detail = {};
  detail.cbSize = sizeof detail;
  DWORD needed = 0;
  if (!SetupDiGetDriverInfoDetailA(set, element, &driver, &detail, sizeof detail, &needed) &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return false;
  }
  const std::size_t size = strnlen(detail.InfFileName, sizeof detail.InfFileName);
  if (size >= qsetup::kMaxPath) return false;
  path->assign(detail.InfFileName, size);
  return true;
}

// The extension just copied into the system directory, or its earlier
// build from there: never by bare name, which the search order could
// answer from elsewhere.
HMODULE LoadExtension(const std::string& system_dir) {
  for (const char* name : {qsetup::kPrintExtension, qsetup::kPrintExtensionEarlier}) {
    std::string path;
    if (!qsetup::JoinPath(&path, system_dir, name)) continue;
    if (HMODULE module = LoadLibraryA(path.c_str())) return module;
  }
  return nullptr;
}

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
  if (!SelectedInfPath(set, element, &inf)) inf.clear();
  const std::string source = PrinterSourceFolder(inf.c_str());
  const std::string system_dir = qsetupwin::SystemDir();
  std::string parent, from, to;
  if (qsetup::ParentOf(source, &parent) && qsetup::Concat(&from, {parent, "\\", qsetup::kPrintExtensionFolder, "\\",
                                                                  qsetup::kPrintExtension}) &&
      qsetup::JoinPath(&to, system_dir, qsetup::kPrintExtension)) {
    qsetupwin::CopyOver(from, to);
  }
  HMODULE module = LoadExtension(system_dir);
  if (!module) return;
  std::string driver_folder;
  if (!qsetup::Concat(&driver_folder, {qsetupwin::PrinterDriverDir(), "\\3\\"})) driver_folder.clear();
  CallExtension(module, source, driver_folder);
  FreeLibrary(module);
}

}  // namespace

extern "C" {

DWORD WINAPI PrintCoInstaller(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA element,
                              PCOINSTALLER_CONTEXT_DATA context) {
  return qwin::Guarded<DWORD>("PrintCoInstaller", NO_ERROR, [&]() -> DWORD {
    if (function != DIF_INSTALLDEVICE) return NO_ERROR;
    if (!context) return NO_ERROR;
    if (!context->PostProcessing) return ERROR_DI_POSTPROCESSING_REQUIRED;
    RunExtension(set, element);
    return NO_ERROR;
  });
}

BOOL WINAPI GetSelectedInfPath(HDEVINFO set, PSP_DEVINFO_DATA element, LPSTR path) {
  return qwin::Guarded<BOOL>("GetSelectedInfPath", FALSE, [&]() -> BOOL {
    if (!path) return FALSE;
    std::string inf;
    const bool found = SelectedInfPath(set, element, &inf);
    CopyOut(found ? inf : std::string(), path);
    return found ? TRUE : FALSE;
  });
}

void WINAPI GetPrinterSourcePath(LPCSTR inf_path, LPSTR folder) {
  qwin::GuardedVoid("GetPrinterSourcePath", [&]() {
    if (folder) CopyOut(PrinterSourceFolder(inf_path), folder);
  });
}

}  // extern "C"
