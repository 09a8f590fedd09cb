// The host link's surroundings on Windows: named file mappings, the host's
// window and WM_COPYDATA, the disk's free space and the host's INI files.
#pragma once

#include "scanner/panel/core/host_environment.h"

namespace panel::shell {

class WindowsMappings : public MappingMaker {
 public:
  std::unique_ptr<FileMapping> Create(const std::string& path, const std::string& name, std::uint32_t size,
                                      MappingError* error) override;
};

class WindowsHostWindows : public HostWindows {
 public:
  WindowId FindTopLevel(const std::string& title, std::uint32_t process) override;
  bool Exists(WindowId window) override;
  std::uint32_t ProcessOf(WindowId window) override;
  std::uint32_t CurrentProcess() override;
  std::intptr_t SendCopyData(WindowId to, WindowId from, std::uint32_t code, std::uint32_t size,
                             const void* data) override;
};

class WindowsDisk : public DiskSpace {
 public:
  bool FreeBytes(const std::string& root, bool clusters, std::uint64_t* bytes) override;
};

class WindowsProfiles : public ProfileFiles {
 public:
  int ReadInt(const std::string& path, const std::string& section, const std::string& key, int fallback) override;
};

// The process's host environment.
HostEnvironment& ProcessHostEnvironment();

}  // namespace panel::shell
