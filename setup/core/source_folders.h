// Where the package's media lie: the scanner and printer source folders
// derived from the INF path, the AutoRunPatch value and the installation
// source list.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qsetup {

// What the co-installer found on the system. An unset value could not be
// read (key missing, value missing, list empty).
struct SourceClues {
  std::string inf_path;
  std::optional<std::string> autorun_patch;      // HKLM ...\Setting "AutoRunPatch"
  std::optional<std::string> first_source_entry;  // first entry of the source list
};

enum class Device { kScanner, kPrinter };

// An INF whose path holds "finch" (any case) was opened straight from the
// media.
bool InstalledFromMedia(std::string_view inf_path);

// The source folder of the device (root\Scanner\Win2KXP or
// root\Printer\Win2KXP), or empty when none can be derived or it would not
// fit in a path buffer. Only the printer falls back to the source list.
std::string SourceFolder(Device device, const SourceClues& clues);

// The media root of a source-list entry or of a source folder (the path
// without two components), for the printer INF's pre-installation; empty
// when the path is too short.
std::string PrinterFolderOfRoot(std::string_view root);

}  // namespace qsetup
