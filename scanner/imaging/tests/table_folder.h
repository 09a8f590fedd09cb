// A folder of its own under the temporary folder for a test's sat121.bin,
// emptied at the end.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace pixcores_test {

// Creates a folder when constructed, lets a test write one table file into it, and deletes both
// when it goes out of scope.
class TableFolder {
 public:
  explicit TableFolder(const char* name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA ends its result with a backslash, so the name follows directly.
    path_ = std::string(temp) + name;
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~TableFolder() {
    // The file goes first, because RemoveDirectoryA removes only an empty folder.
    DeleteFileA(File().c_str());
    RemoveDirectoryA(path_.c_str());
  }
  const char* Path() const { return path_.c_str(); }
  std::string File() const { return path_ + "\\sat121.bin"; }
  bool Write(const std::vector<std::uint8_t>& bytes) const {
    const HANDLE f = CreateFileA(File().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    // Closing comes first in the condition, so the handle is closed after a failed write too.
    return CloseHandle(f) && ok;
  }

 private:
  std::string path_;
};

}  // namespace pixcores_test
