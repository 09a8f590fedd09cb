// The scanner's set-up paths: what scanhook builds from the scanner INF's
// [Strings] values, ScanAssist's shortcut files, and the source folder check
// of the scanner set-up extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "setup/core/extension_plan.h"

namespace qsetup {

// The seven [Strings] values; a key the INF lacks reads as empty.
struct ScannerStrings {
  std::string sti_ap_path;     // "StiApPath"
  std::string twain_path;      // "TwainPath"
  std::string sub_dir;         // "SubDir"
  std::string exe_name;        // "ExeName"
  std::string exe_desc;        // "ExeDesc"
  std::string uninstall_desc;  // "UninstallDesc"
  std::string folder_name;     // "FolderName"
};

// The keys in the order of ScannerStrings' members.
enum class ScannerKey { kStiApPath, kTwainPath, kSubDir, kExeName, kExeDesc, kUninstallDesc, kFolderName, kCount };
inline constexpr const char* kScannerKeys[] = {"StiApPath", "TwainPath",     "SubDir",    "ExeName",
                                               "ExeDesc",   "UninstallDesc", "FolderName"};
static_assert(sizeof kScannerKeys / sizeof kScannerKeys[0] == static_cast<std::size_t>(ScannerKey::kCount),
              "one name per key");
std::string* ScannerValue(ScannerStrings* strings, ScannerKey key);

// The scanner host program's folder (<windows>\twain_32\<TwainPath>\<SubDir>)
// and the program in it; each empty when its join would not fit in a path
// buffer (the item that needs it is then skipped).
struct ScannerHostPaths {
  std::string destination;
  std::string program;
};
ScannerHostPaths HostPaths(std::string_view windows_dir, const ScannerStrings& strings);

// <folder>\<name>.lnk; empty when either is empty or it would not fit.
std::string LinkFile(std::string_view folder, std::string_view name);

// The shortcut files CreateLinkAndMenu makes; each empty when it would not
// fit.
struct ShortcutPaths {
  std::string desktop_link;    // <desktop>\<ExeDesc>.lnk
  std::string menu_folder;     // <programs>\<FolderName>
  std::string menu_link;       // <menu folder>\<ExeDesc>.lnk
  std::string uninstall_link;  // <menu folder>\<UninstallDesc>.lnk
};
ShortcutPaths ShortcutFiles(std::string_view desktop_dir, std::string_view programs_dir, std::string_view exe_desc,
                            std::string_view uninstall_desc, std::string_view folder_name);

// The uninstall shortcut's program, arguments and icon.
struct UninstallLink {
  std::string program;  // <system or Windows folder>\rundll32.exe
  std::string icon;     // <system>\Uninst02.ico, index 0
};
inline constexpr char kUninstallArguments[] = " TXInst02.dll,TXUnSetup";
UninstallLink UninstallShortcut(std::string_view system_dir, std::string_view windows_dir, bool nt_family);

// The scanner extension's check of its source folder: a folder whose media
// root holds SetupDll\TXInst02.dll is kept; otherwise the first entry of
// the installation source list replaces it, and (when asked) the printer
// INF is pre-installed from that entry's root\Printer\Win2KXP. Without an
// entry the folder is kept and nothing is pre-installed.
struct SourceCheck {
  std::string source;
  std::string preinstall_from;  // the printer source folder, or empty
};
// <root>\SetupDll\TXInst02.dll of a source folder, empty when it has no root.
std::string UninstallerOnMedia(const std::string& source);
SourceCheck CheckSource(const std::string& source, bool uninstaller_on_media,
                        const std::optional<std::string>& first_source_entry, bool preinstall);

// ScanAssist's builds: copies clear only the target's attributes, and the
// update is a plain copy of parent\Update.
extern const BuildOptions kScanCurrentBuild;
extern const BuildOptions kScanEarlierBuild;

}  // namespace qsetup
