// A private-profile (INI) file held in memory and read by the platform's
// rules, so that files written outside the package are read the same way
// in the panel and in its tests and fuzz target.
#pragma once

#include <cstddef>
#include <string>

namespace panel {

// More than any profile the panel reads; the rest of a larger file is not read.
constexpr std::size_t kIniTextLimit = 64 * 1024;

class IniText {
 public:
  explicit IniText(std::string bytes);
  // "[name]" opens a section, "key=value" lines belong to it; names match
  // ASCII case-insensitively and are trimmed; values are trimmed and lose
  // one pair of surrounding quotes; the first match wins. The value is cut
  // to `capacity` characters; `fallback` when absent.
  std::string String(const std::string& section, const std::string& key, const std::string& fallback,
                     std::size_t capacity) const;
  // The value's leading decimal number (an optional sign, then digits),
  // saturated to the int range; `fallback` when absent, 0 when no digits.
  int Int(const std::string& section, const std::string& key, int fallback) const;

 private:
  bool Find(const std::string& section, const std::string& key, std::string* value) const;
  std::string bytes_;
};

}  // namespace panel
