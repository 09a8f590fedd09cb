// The device-removal library's INF clean-up over a file seam: the INF files
// of a folder whose contents name the device go, with their .PNF files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qsetup {

// The files of one folder, as the removal needs them.
class InfFolder {
 public:
  virtual ~InfFolder() = default;
  // The names (without folder) of the folder's files matching "*.INF".
  virtual std::vector<std::string> InfNames(const std::string& folder) = 0;
  // The whole file; false when it cannot be opened or read, or it is larger
  // than `maxBytes`.
  virtual bool ReadAll(const std::string& path, std::uint64_t maxBytes, std::string* bytes) = 0;
  // Deletes the file whatever its attributes, without any user interface;
  // a file that cannot be deleted stays.
  virtual void Delete(const std::string& path) = 0;
};

// The precompiled file of an INF path: everything from the last point on
// replaced by ".PNF" (".PNF" added when the name has no point).
std::string PnfPathOf(std::string_view infPath);

// Deletes every INF of `folder` that contains one of `texts` (exactly), and
// its .PNF file. 0 when the folder has no INF file or no text is given (a
// blank text is no text: it would match every INF), otherwise 1.
int RemoveMatchingInfs(InfFolder& files, const std::string& folder, const std::vector<std::string>& texts);

// One text (RMINF) and a comma-separated list of texts (RMINFEx).
int RemoveInfsContaining(InfFolder& files, const std::string& folder, std::string_view text);
int RemoveInfsContainingAny(InfFolder& files, const std::string& folder, std::string_view texts);

}  // namespace qsetup
