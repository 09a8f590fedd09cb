// The search's system sources on Windows: the spooler, the print dialog's
// default printer, HKLM, win.ini, the environment, long paths, the Windows
// folder, the version and the ANSI code page's text rules.
#pragma once

#include "scanner/targetapp/core/system_sources.h"

namespace targetapp::shell {

class WindowsSources : public SystemSources {
 public:
  bool ListPrinters(std::vector<PrinterEntry>* printers) override;
  bool DefaultPrinter(std::string* name) override;
  QueryResult QueryValue(const char* key, const char* valueName, std::size_t capacity, ValueType* type,
                         std::string* bytes) override;
  std::string ProfileString(const char* section, const char* key, const char* fallback,
                            std::size_t capacity) override;
  bool ExpandEnvironment(const std::string& text, std::size_t capacity, std::string* out) override;
  bool LongPathName(const std::string& path, std::size_t capacity, std::string* out) override;
  std::string WindowsFolder() override;
  std::uint32_t MajorVersion() override;
  void LowerCase(std::string* text) override;
  bool IsLeadByte(std::uint8_t byte) override;
};

}  // namespace targetapp::shell
