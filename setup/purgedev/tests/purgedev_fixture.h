// Test helper of PurgeDev's Wine tests: the library, files and folders,
// the test's devices and INFs in the store, and a Windows 9x registry
// layout made in the test prefix.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace purgedevtest {

// A library loaded by name from the test's folder, released at the end.
class Library {
 public:
  explicit Library(const char* name) : module_(LoadLibraryA(name)) {}
  ~Library() {
    if (module_) FreeLibrary(module_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

std::string WindowsDir();
std::string SystemDir();
bool Exists(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
// An empty folder <temp>\qpurge_<name>, made afresh.
std::string FreshFolder(const std::string& name);
// The names of a folder's files.
std::set<std::string> FileNames(const std::string& folder);

// An INF of the Image class with one model of this hardware id and an
// empty install section.
std::string DeviceInf(const std::string& hardware_id);
// The INF files of the store (<Windows>\inf) that contain the text;
// removed with their .PNF files.
int StoreInfsContaining(const std::string& text);
void RemoveStoreInfsContaining(const std::string& text);

// Registers a device of the Image class with these hardware ids (no
// driver); false when SetupAPI refused.
bool RegisterDevice(const std::vector<std::string>& ids);

// The HKLM key and everything below it.
void DeleteTree(const std::string& path);

// Removes every device one of whose hardware ids, in capitals, the filter
// takes.
void RemoveDevices(bool (*matches)(const std::string& id));
// Removes every device with an id starting "USB\VID_ABCD" or "QTEST\".
void RemoveTestDevices();

// HKLM Enum\QTESTBUS with two instances of VID_ABCD&PID_0001 and one of
// VID_9999&PID_0001, and the Image class keys 0000 (VID_ABCD), 0001
// (another), 0003 (VID_ABCD, behind the gap); all removed at the end.
class RegistryFixture9x {
 public:
  RegistryFixture9x();
  ~RegistryFixture9x();
  RegistryFixture9x(const RegistryFixture9x&) = delete;
  RegistryFixture9x& operator=(const RegistryFixture9x&) = delete;
  bool Has(const std::string& path) const;
  std::string ImageKey(int n) const;

 private:
  bool made_class_ = false;
  bool made_enum_ = false;
};

}  // namespace purgedevtest
