// Private-profile files read from memory.
#include "scanner/panel/core/ini_text.h"

#include <climits>
#include <cstdint>
#include <utility>

#include "shared/profile_text.h"

namespace panel {

// Answers lookups in a profile text held in memory, cut to the limit on construction. Both readers
// go through Find, so they share one matching rule and differ only in how they treat the value.
IniText::IniText(std::string bytes) : bytes_(std::move(bytes)) {
  if (bytes_.size() > kIniTextLimit) bytes_.resize(kIniTextLimit);
}

bool IniText::Find(const std::string& section, const std::string& key, std::string* value) const {
  return profile::FindValue<char>(bytes_, section, key, value);
}

std::string IniText::String(const std::string& section, const std::string& key, const std::string& fallback,
                            std::size_t capacity) const {
  std::string value;
  if (!Find(section, key, &value)) value = fallback;
  // The cut applies to the fallback as well.
  if (value.size() > capacity) value.resize(capacity);
  return value;
}

int IniText::Int(const std::string& section, const std::string& key, int fallback) const {
  std::string value;
  if (!Find(section, key, &value)) return fallback;
  std::size_t i = 0;
  const bool negative = !value.empty() && value[0] == '-';
  if (!value.empty() && (value[0] == '-' || value[0] == '+')) ++i;
  std::int64_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    // Stopping one above INT_MAX keeps long digit runs from overflowing and still lets -2147483648
    // come out exactly.
    if (n > INT_MAX) n = std::int64_t{INT_MAX} + 1;
  }
  if (negative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

}  // namespace panel
