// The device-removal library's INF clean-up over the file seam.
#include "setup/core/purge_files.h"

#include "setup/core/paths.h"
#include "setup/core/purge_match.h"

namespace qsetup {

std::string PnfPathOf(std::string_view infPath) {
  const std::size_t point = infPath.rfind('.');
  const std::size_t separator = infPath.find_last_of("\\/");
  // The last point counts only when it follows the last separator. C:\inf\oem3.inf becomes
  // C:\inf\oem3.PNF, while C:\inf.d\oem keeps its folder name and becomes C:\inf.d\oem.PNF.
  const bool inName = point != std::string_view::npos && (separator == std::string_view::npos || point > separator);
  return std::string(inName ? infPath.substr(0, point) : infPath) + ".PNF";
}

int RemoveMatchingInfs(InfFolder& files, const std::string& folder, const std::vector<std::string>& texts) {
  std::vector<std::string> usable;
  for (const std::string& text : texts) {
    // Blank texts are dropped before matching, and if none is left the function ends without
    // listing or deleting a file.
    if (!IsBlankText(text)) usable.push_back(text);
  }
  if (usable.empty()) return 0;
  // The names are collected before the first deletion, so removing files does not disturb the
  // walk.
  const std::vector<std::string> names = files.InfNames(folder);
  if (names.empty()) return 0;
  for (const std::string& name : names) {
    std::string path;
    std::string content;
    if (!JoinPath(&path, folder, name)) continue;
    // A file that cannot be read is skipped like one that does not match, and the walk goes on.
    if (!files.ReadAll(path, kMaxInfBytes, &content) || !InfContentMatches(content, usable)) continue;
    const std::string pnf = PnfPathOf(path);
    files.Delete(path);
    // The PNF path can be longer than the INF's when the extension is short or absent, so its
    // length is checked again.
    if (pnf.size() < kMaxPath) files.Delete(pnf);
  }
  // Tells that there were INF names to go through, not that a file matched or was deleted.
  return 1;
}

int RemoveInfsContaining(InfFolder& files, const std::string& folder, std::string_view text) {
  return RemoveMatchingInfs(files, folder, {std::string(text)});
}

int RemoveInfsContainingAny(InfFolder& files, const std::string& folder, std::string_view texts) {
  // Each piece of the comma list is a text of its own, whereas RemoveInfsContaining takes a comma
  // as part of its single text.
  return RemoveMatchingInfs(files, folder, SplitCommaList(texts));
}

}  // namespace qsetup
