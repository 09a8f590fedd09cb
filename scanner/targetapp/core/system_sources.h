// What the installed-application search asks of the system: printers, the
// default printer, the registry, win.ini, paths and the version. The
// library answers from Windows; the rule tests from a fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace targetapp {

struct PrinterEntry {
  std::string name;
  std::vector<std::uint8_t> devmode;  // dmSize + dmDriverExtra bytes; empty when the printer has none
};

enum class ValueType { kString, kExpandString, kOther };

enum class QueryResult {
  kFound,
  kNoKey,      // the key cannot be opened
  kNoValue,    // the key has no such value
  kTooLong,    // the value (with its terminator) needs more than the caller's capacity
};

class SystemSources {
 public:
  virtual ~SystemSources() = default;

  // Local and connected printers in the spooler's order; false when the
  // list cannot be read.
  virtual bool ListPrinters(std::vector<PrinterEntry>* printers) = 0;
  // The default printer's name as the print dialog returns it; false when
  // there is none.
  virtual bool DefaultPrinter(std::string* name) = 0;

  // A value under HKLM\<key>; a null value name is the key's default value.
  // The bytes come back as stored (a string may lack its terminator).
  virtual QueryResult QueryValue(const char* key, const char* valueName, std::size_t capacity, ValueType* type,
                                 std::string* bytes) = 0;
  // A value of win.ini, or `fallback` when it is missing, cut to
  // capacity - 1 characters.
  virtual std::string ProfileString(const char* section, const char* key, const char* fallback,
                                    std::size_t capacity) = 0;
  // False when the result would need more than `capacity` characters or the
  // call fails.
  virtual bool ExpandEnvironment(const std::string& text, std::size_t capacity, std::string* out) = 0;
  virtual bool LongPathName(const std::string& path, std::size_t capacity, std::string* out) = 0;
  // The Windows folder, without a trailing backslash.
  virtual std::string WindowsFolder() = 0;
  virtual std::uint32_t MajorVersion() = 0;

  // The ANSI code page's text rules: lower case in place, and whether a byte
  // opens a double-byte character (so that a trail byte is never taken for
  // a backslash).
  virtual void LowerCase(std::string* text) = 0;
  virtual bool IsLeadByte(std::uint8_t byte) = 0;
};

}  // namespace targetapp
