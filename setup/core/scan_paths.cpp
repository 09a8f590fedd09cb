// The scanner's set-up paths.
#include "setup/core/scan_paths.h"

#include "setup/core/paths.h"
#include "setup/core/source_folders.h"

namespace qsetup {

//                                      finch  scanner-lang  clear-target  stage  full-update  clear-source
const BuildOptions kScanCurrentBuild = {true, false, true, false, false, false};
// Differs from the current build in the first flag only, finch; the values are positional, so they
// must stay in the order of the row of names above.
const BuildOptions kScanEarlierBuild = {false, false, true, false, false, false};

std::string LinkFile(std::string_view folder, std::string_view name) {
  // An empty folder marks a join that failed earlier, and returning empty here passes that on to
  // the links built from it.
  if (folder.empty() || name.empty()) return std::string();
  std::string file;
  if (!Concat(&file, {name, ".lnk"})) return std::string();
  return PathBelow(StripTrailingSeparators(folder), {file});
}

// The pointer leads into the caller's struct, so a value can be read or stored through it for as
// long as that struct lives.
std::string* ScannerValue(ScannerStrings* s, ScannerKey key) {
  switch (key) {
    case ScannerKey::kStiApPath: return &s->sti_ap_path;
    case ScannerKey::kTwainPath: return &s->twain_path;
    case ScannerKey::kSubDir: return &s->sub_dir;
    case ScannerKey::kExeName: return &s->exe_name;
    case ScannerKey::kExeDesc: return &s->exe_desc;
    case ScannerKey::kUninstallDesc: return &s->uninstall_desc;
    case ScannerKey::kFolderName: return &s->folder_name;
    // kCount is the number of keys and not a key itself, so it ends in the null return, which a
    // caller looping over keys must not reach.
    case ScannerKey::kCount: break;
  }
  return nullptr;
}

ScannerHostPaths HostPaths(std::string_view windows_dir, const ScannerStrings& strings) {
  ScannerHostPaths paths;
  paths.destination =
      PathBelow(StripTrailingSeparators(windows_dir), {"twain_32", strings.twain_path, strings.sub_dir});
  // Built on the joined destination, so a destination that did not fit leaves the program empty
  // too, instead of a bare file name.
  paths.program = paths.destination.empty() ? std::string() : PathBelow(paths.destination, {strings.exe_name});
  return paths;
}

ShortcutPaths ShortcutFiles(std::string_view desktop_dir, std::string_view programs_dir, std::string_view exe_desc,
                            std::string_view uninstall_desc, std::string_view folder_name) {
  ShortcutPaths paths;
  paths.desktop_link = LinkFile(StripTrailingSeparators(desktop_dir), exe_desc);
  paths.menu_folder = PathBelow(StripTrailingSeparators(programs_dir), {folder_name});
  // Both menu links hang on menu_folder: if that is empty, LinkFile returns empty for each, while
  // the desktop link is worked out independently.
  paths.menu_link = LinkFile(paths.menu_folder, exe_desc);
  paths.uninstall_link = LinkFile(paths.menu_folder, uninstall_desc);
  return paths;
}

UninstallLink UninstallShortcut(std::string_view system_dir, std::string_view windows_dir, bool nt_family) {
  UninstallLink link;
  // Only the program's folder depends on the Windows family: the system folder on NT, the Windows
  // folder otherwise. The icon is taken from the system folder in both cases.
  link.program = PathBelow(StripTrailingSeparators(nt_family ? system_dir : windows_dir), {"rundll32.exe"});
  link.icon = PathBelow(StripTrailingSeparators(system_dir), {"Uninst02.ico"});
  return link;
}

std::string UninstallerOnMedia(const std::string& source) {
  std::string root;
  if (!RootOf(source, &root)) return std::string();
  return PathBelow(root, {"SetupDll", "TXInst02.dll"});
}

SourceCheck CheckSource(const std::string& source, bool uninstaller_on_media,
                        const std::optional<std::string>& first_source_entry, bool preinstall) {
  SourceCheck check{source, std::string()};
  // An unset entry and an empty one are treated alike. This return comes before the
  // pre-installation step, so a folder that is kept never sets preinstall_from, even when
  // preinstall is true.
  if (uninstaller_on_media || !first_source_entry || first_source_entry->empty()) return check;
  check.source = *first_source_entry;
  std::string root;
  // The root is taken from the replacing entry, not from the original source. If it has no root,
  // the source stays replaced and only preinstall_from remains empty.
  if (preinstall && RootOf(check.source, &root)) check.preinstall_from = PrinterFolderOfRoot(root);
  return check;
}

}  // namespace qsetup
