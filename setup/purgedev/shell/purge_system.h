// PurgeDev's Windows side: the registry, INF folder and device list seams
// of the removal walks, and the system libraries it loads for each call.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "setup/core/purge_devices.h"
#include "setup/core/purge_files.h"
#include "setup/core/purge_walk.h"

namespace purgedev {

// A library loaded by full path from the system directory (never by bare
// name, which the search order could answer from elsewhere) and released
// when this goes.
class SystemLibrary {
 public:
  explicit SystemLibrary(const char* file_name);
  ~SystemLibrary();
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_ = nullptr;
};

// HKEY_LOCAL_MACHINE.
class MachineRegistry : public qsetup::RegistryTree {
 public:
  bool SubkeyNames(const std::string& path, std::vector<std::string>* names) override;
  bool KeyExists(const std::string& path) override;
  bool ReadValue(const std::string& path, const char* name, std::size_t max_bytes, std::string* bytes) override;
  bool DeleteKey(const std::string& path) override;
};

// Files through the file system; deletions through the shell without any
// user interface.
class DiskInfFolder : public qsetup::InfFolder {
 public:
  std::vector<std::string> InfNames(const std::string& folder) override;
  bool ReadAll(const std::string& path, std::uint64_t max_bytes, std::string* bytes) override;
  void Delete(const std::string& path) override;
};

// Deletes one file through the shell, without confirmation, error messages
// or progress; true when it is gone.
bool ShellDelete(const std::string& path);

}  // namespace purgedev
