// scanhook.dll: after the scanner is installed, registers its host program
// with the Still Image service, copies the scanner set-up extension from the
// media, loads it from the system directory and calls it, and pre-installs
// the printer's INF when the scanner came straight from the media.
#include <windows.h>
#include <setupapi.h>

#include <string>

#include "setup/core/call_order.h"
#include "setup/core/paths.h"
#include "setup/core/scan_paths.h"
#include "setup/core/source_folders.h"
#include "setup/printhook/printhook_api.h"
#include "setup/scanhook/scanhook_api.h"
#include "setup/shell/setup_win.h"
#include "shared/win/export_guard.h"
#include "shared/win/proc_lookup.h"

namespace {

std::string ScannerSourceFolder(const char* inf_path) {
  qsetup::SourceClues clues;
  clues.inf_path = inf_path ? inf_path : "";
  if (!qsetup::InstalledFromMedia(clues.inf_path)) clues.autorun_patch = qsetup::shell::ReadAutoRunPatch();
  return qsetup::SourceFolder(qsetup::Device::kScanner, clues);
}

// The seven [Strings] values (the first field of each key's line); a key
// the INF lacks, or a value that does not fit a path buffer, reads as empty.
qsetup::ScannerStrings ReadStrings(const std::string& inf_path) {
  qsetup::ScannerStrings strings;
  HINF inf = inf_path.empty() ? INVALID_HANDLE_VALUE
                              : SetupOpenInfFileA(inf_path.c_str(), nullptr, INF_STYLE_WIN4, nullptr);
  if (inf == INVALID_HANDLE_VALUE) return strings;
  for (int k = 0; k < static_cast<int>(qsetup::ScannerKey::kCount); ++k) {
    INFCONTEXT line;
    char value[qsetup::kMaxPath];
    DWORD size = 0;
    if (SetupFindFirstLineA(inf, "Strings", qsetup::kScannerKeys[k], &line) &&
        SetupGetStringFieldA(&line, 1, value, sizeof value, &size)) {
      *qsetup::ScannerValue(&strings, static_cast<qsetup::ScannerKey>(k)) = value;
    }
  }
  SetupCloseInfFile(inf);
  return strings;
}

// StiEnroll from the system directory only; its answer is not used.
void RegisterHostProgram(const std::string& system_dir, const qsetup::ScannerStrings& strings,
                         const std::string& program) {
  if (program.empty()) return;
  HMODULE module = qsetup::shell::LoadFromSystemDir(system_dir, {qsetup::kStiEnroll});
  if (!module) return;
  if (auto fn = qwin::ProcAddress<PFN_STI_RegApp>(module, qsetup::kStiRegApp)) {
    fn(strings.sti_ap_path.c_str(), program.c_str());
  }
  FreeLibrary(module);
}

void CallExtension(HMODULE module, const qsetup::ScannerStrings& strings, const qsetup::ScannerHostPaths& host,
                   const std::string& source) {
  for (const qsetup::ExtensionCall& call : qsetup::kScanCalls) {
    switch (call.args) {
      case qsetup::CallArgs::kProgramAndNames:
        // No shortcut to a program whose path did not fit.
        if (host.program.empty()) break;
        if (auto fn = qwin::ProcAddress<PFN_CreateLinkAndMenu>(module, call.name)) {
          fn(host.program.c_str(), strings.exe_desc.c_str(), strings.uninstall_desc.c_str(),
             strings.folder_name.c_str());
        }
        break;
      case qsetup::CallArgs::kSourceAndDestination:
        if (auto fn = qwin::ProcAddress<PFN_ExtensionTwoPaths>(module, call.name)) {
          fn(source.c_str(), host.destination.c_str());
        }
        break;
      case qsetup::CallArgs::kSourceOnly:
        if (auto fn = qwin::ProcAddress<PFN_ExtensionOnePath>(module, call.name)) fn(source.c_str());
        break;
    }
  }
}

// A scanner installed from the media brings the printer's INF along:
// <root>\Printer\Win2KXP\printhook.inf, root being the INF's folder without
// two more folders.
void PreinstallFromMedia(const std::string& inf) {
  if (!qsetup::InstalledFromMedia(inf)) return;
  std::string folder, root;
  if (qsetup::FolderOfFile(inf, &folder) && qsetup::RootOf(folder, &root)) {
    qsetup::shell::PreinstallPrinterInf(qsetup::PrinterFolderOfRoot(root));
  }
}

void RunScannerSetup(HDEVINFO set, PSP_DEVINFO_DATA element) {
  std::string inf;
  if (!qsetup::shell::SelectedInfPath(set, element, &inf)) inf.clear();
  const qsetup::ScannerStrings strings = ReadStrings(inf);
  const qsetup::ScannerHostPaths host = qsetup::HostPaths(qsetup::shell::WindowsDir(), strings);
  const std::string system_dir = qsetup::shell::SystemDir();
  RegisterHostProgram(system_dir, strings, host.program);
  const std::string source = ScannerSourceFolder(inf.c_str());
  qsetup::shell::CopyExtensionFromMedia(source, system_dir, qsetup::kScanExtensionFolder, qsetup::kScanExtension);
  if (HMODULE module =
          qsetup::shell::LoadFromSystemDir(system_dir, {qsetup::kScanExtension, qsetup::kScanExtensionEarlier})) {
    CallExtension(module, strings, host, source);
    FreeLibrary(module);
  }
  PreinstallFromMedia(inf);
}

}  // namespace

extern "C" {

DWORD WINAPI ScanCoInstaller(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA element,
                             PCOINSTALLER_CONTEXT_DATA context) {
  return qwin::Guarded<DWORD>("ScanCoInstaller", NO_ERROR, [&]() {
    return qsetup::shell::CoInstallerEntry(function, set, element, context, RunScannerSetup);
  });
}

BOOL WINAPI GetSelectedInfPath(HDEVINFO set, PSP_DEVINFO_DATA element, LPSTR path) {
  return qwin::Guarded<BOOL>("GetSelectedInfPath", FALSE,
                             [&]() { return qsetup::shell::SelectedInfPathInto(set, element, path); });
}

void WINAPI GetScannerSourcePath(LPCSTR inf_path, LPSTR folder) {
  qwin::GuardedVoid("GetScannerSourcePath", [&]() {
    if (folder) qsetup::shell::CopyOut(ScannerSourceFolder(inf_path), folder);
  });
}

}  // extern "C"
