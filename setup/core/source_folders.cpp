// The scanner and printer source folders.
#include "setup/core/source_folders.h"

#include "setup/core/paths.h"

namespace qsetup {
namespace {

// Both tails start with their own separator because Below simply strings root and tail together:
// "E:\" is stripped to "E:" and becomes "E:\Scanner\Win2KXP".
constexpr std::string_view kScannerTail = "\\Scanner\\Win2KXP";
constexpr std::string_view kPrinterTail = "\\Printer\\Win2KXP";

std::string Below(std::string_view root, std::string_view tail) {
  std::string out;
  // A root written with a trailing separator ("E:\") still gives one
  // separator before the tail.
  if (!Concat(&out, {StripTrailingSeparators(root), tail})) return std::string();
  return out;
}

}  // namespace

bool InstalledFromMedia(std::string_view inf_path) { return ContainsNoCase(inf_path, "finch"); }

std::string SourceFolder(Device device, const SourceClues& clues) {
  // This clue is tried first and decides alone: the INF's own folder is returned without a tail,
  // and if it cannot be found the later clues are not tried.
  if (InstalledFromMedia(clues.inf_path)) {
    std::string folder;
    return FolderOfFile(clues.inf_path, &folder) ? folder : std::string();
  }
  const std::string_view tail = device == Device::kScanner ? kScannerTail : kPrinterTail;
  // A value that is set but empty, or holds only separators, ends the search with an empty result;
  // the source list is consulted only when the value is unset.
  if (clues.autorun_patch) {
    const std::string_view root = StripTrailingSeparators(*clues.autorun_patch);
    return root.empty() ? std::string() : Below(root, tail);
  }
  if (device == Device::kPrinter && clues.first_source_entry) {
    std::string root;
    if (!RootOf(*clues.first_source_entry, &root)) return std::string();
    return Below(root, tail);
  }
  return std::string();
}

std::string PrinterFolderOfRoot(std::string_view root) {
  // Without this test an empty root would give "\Printer\Win2KXP", a path on whatever drive is
  // current.
  if (StripTrailingSeparators(root).empty()) return std::string();
  return Below(root, kPrinterTail);
}

}  // namespace qsetup
