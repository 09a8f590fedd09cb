// ScanAssist: the scanner set-up extension, in its current build
// (ScanAssist02Ex.dll) or, built with QSETUP_EARLIER_BUILD, the earlier one
// (ScanAssist02.dll), which uses the source folder as given. Every export
// returns 1 whatever failed on the way.
#include <windows.h>

#include <string>

#include "setup/core/extension_plan.h"
#include "setup/core/scan_paths.h"
#include "setup/printassist/run_steps.h"
#include "setup/scanassist/shortcuts.h"
#include "setup/shell/setup_win.h"
#include "shared/win/export_guard.h"

namespace {

#ifdef QSETUP_EARLIER_BUILD
constexpr bool kChecksSource = false;
const qsetup::BuildOptions& Build() { return qsetup::kScanEarlierBuild; }
#else
constexpr bool kChecksSource = true;
const qsetup::BuildOptions& Build() { return qsetup::kScanCurrentBuild; }
#endif

std::string Text(LPCSTR s) { return s ? std::string(s) : std::string(); }

// A source folder whose media root lacks SetupDll\TXInst02.dll gives way to
// the first entry of the installation source list (for this call); with
// `preinstall` the printer INF is then pre-installed from that entry's
// root. An empty list keeps the folder.
std::string CheckScannerPath(const std::string& given, bool preinstall) {
  if (!kChecksSource) return given;
  const std::string uninstaller = qsetup::UninstallerOnMedia(given);
  const bool on_media = !uninstaller.empty() && qsetup::shell::Exists(uninstaller);
  const qsetup::SourceCheck check =
      qsetup::CheckSource(given, on_media, on_media ? std::nullopt : qsetup::shell::FirstSourceListEntry(), preinstall);
  if (!check.preinstall_from.empty()) qsetup::shell::PreinstallPrinterInf(check.preinstall_from);
  return check.source;
}

}  // namespace

extern "C" {

int WINAPI CreateLinkAndMenu(LPCSTR program, LPCSTR description, LPCSTR uninstall_description, LPCSTR folder_name) {
  return qwin::Guarded<int>("CreateLinkAndMenu", 1, [&]() {
    qscanassist::CreateLinkAndMenu(Text(program), Text(description), Text(uninstall_description), Text(folder_name));
    return 1;
  });
}

int WINAPI CopyPolyglotFile(LPCSTR source, LPCSTR destination) {
  return qwin::Guarded<int>("CopyPolyglotFile", 1, [&]() {
    const std::string checked = CheckScannerPath(Text(source), true);
    const qsetup::SystemFolders sys = qprintassist::ThisSystem();
    const std::string folder = qprintassist::LanguageFolderOf(sys, checked);
    if (!folder.empty()) {
      qprintassist::RunPlan(Build(), qsetup::PolyglotPlan(Build(), sys, checked, Text(destination), folder));
    }
    return 1;
  });
}

int WINAPI CopyUpdateFile(LPCSTR source, LPCSTR destination) {
  return qwin::Guarded<int>("CopyUpdateFile", 1, [&]() {
    const std::string checked = CheckScannerPath(Text(source), false);
    qprintassist::RunPlan(Build(), qsetup::UpdatePlan(Build(), qprintassist::ThisSystem(), checked, Text(destination)));
    return 1;
  });
}

int WINAPI CopyTXDll(LPCSTR source) {
  return qwin::Guarded<int>("CopyTXDll", 1, [&]() {
    const std::string checked = CheckScannerPath(Text(source), false);
    qprintassist::RunPlan(Build(), qsetup::TXDllPlan(qprintassist::ThisSystem(), checked));
    return 1;
  });
}

}  // extern "C"
