// The system folders and the libraries loaded from the system directory.
#include "setup/shell/system_dir.h"

#include <string_view>

#include "setup/core/paths.h"

namespace qsetup::shell {

// Finds the system folders and loads libraries from the system directory. The folder queries
// answer 0 on failure and the size needed when the buffer is too small; FolderFromBuffer turns
// both into an empty string, for which LoadFromSystemDir loads nothing.
std::string FolderFromBuffer(const char* text, UINT size) {
  if (size == 0 || size >= qsetup::kMaxPath) return std::string();
  return std::string(qsetup::StripTrailingSeparators(std::string_view(text, size)));
}

std::string SystemDir() {
  char dir[qsetup::kMaxPath];
  return FolderFromBuffer(dir, GetSystemDirectoryA(dir, sizeof dir));
}

std::string WindowsDir() {
  char dir[qsetup::kMaxPath];
  return FolderFromBuffer(dir, GetWindowsDirectoryA(dir, sizeof dir));
}

HMODULE LoadFromSystemDir(const std::string& system_dir, std::initializer_list<const char*> names) {
  if (system_dir.empty()) return nullptr;
  for (const char* name : names) {
    std::string path;
    // A name whose path does not fit is passed over, so a later name still gets its try.
    if (!qsetup::JoinPath(&path, system_dir, name)) continue;
    if (HMODULE module = LoadLibraryA(path.c_str())) return module;
  }
  return nullptr;
}

}  // namespace qsetup::shell
