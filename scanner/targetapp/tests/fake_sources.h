// System sources for the search's rule tests: printers, a default printer,
// registry values, win.ini values, existing long paths, all set by the test.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scanner/targetapp/core/system_sources.h"

namespace targetapp_test {

struct RegistryValue {
  targetapp::ValueType type = targetapp::ValueType::kString;
  std::string bytes;  // as stored, terminator included when the writer wrote one
};

class FakeSources : public targetapp::SystemSources {
 public:
  bool printersReadable = true;
  std::vector<targetapp::PrinterEntry> printers;
  bool hasDefault = false;
  std::string defaultPrinter;
  // key -> value name ("" for the default value) -> value; a key present
  // with no values opens but has none.
  std::map<std::string, std::map<std::string, RegistryValue>> registry;
  std::map<std::pair<std::string, std::string>, std::string> profile;  // (section, key) -> value
  std::map<std::string, std::string> environment;                     // NAME -> value
  std::set<std::string> longPaths;  // paths that exist; LongPathName answers them as they are
  std::string windowsFolder = "C:\\WINNT";
  std::uint32_t majorVersion = 5;

  bool ListPrinters(std::vector<targetapp::PrinterEntry>* out) override;
  bool DefaultPrinter(std::string* name) override;
  targetapp::QueryResult QueryValue(const char* key, const char* valueName, std::size_t capacity,
                                    targetapp::ValueType* type, std::string* bytes) override;
  std::string ProfileString(const char* section, const char* key, const char* fallback,
                            std::size_t capacity) override;
  bool ExpandEnvironment(const std::string& text, std::size_t capacity, std::string* out) override;
  bool LongPathName(const std::string& path, std::size_t capacity, std::string* out) override;
  std::string WindowsFolder() override { return windowsFolder; }
  std::uint32_t MajorVersion() override { return majorVersion; }
  void LowerCase(std::string* text) override;
  bool IsLeadByte(std::uint8_t byte) override { return leadBytes.count(byte) != 0; }

  std::set<std::uint8_t> leadBytes;  // a double-byte code page's lead bytes, when a test wants one
};

}  // namespace targetapp_test
