// Private-profile files read from memory.
#include "scanner/panel/core/ini_text.h"

#include <climits>
#include <cstdint>
#include <utility>

namespace panel {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && Blank(s[b])) ++b;
  while (e > b && Blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

IniText::IniText(std::string bytes) : bytes_(std::move(bytes)) {
  if (bytes_.size() > kIniTextLimit) bytes_.resize(kIniTextLimit);
}

bool IniText::Find(const std::string& section, const std::string& key, std::string* value) const {
  const std::string wantSection = Trim(section), wantKey = Trim(key);
  bool inSection = false;
  std::size_t at = 0;
  while (at < bytes_.size()) {
    std::size_t end = bytes_.find('\n', at);
    if (end == std::string::npos) end = bytes_.size();
    const std::string line = Trim(bytes_.substr(at, end - at));
    at = end + 1;
    if (!line.empty() && line[0] == '[') {
      const std::size_t close = line.find(']');
      inSection = SameName(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)),
                           wantSection);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inSection || equals == std::string::npos || !SameName(Trim(line.substr(0, equals)), wantKey)) continue;
    std::string v = Trim(line.substr(equals + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    *value = v;
    return true;
  }
  return false;
}

std::string IniText::String(const std::string& section, const std::string& key, const std::string& fallback,
                            std::size_t capacity) const {
  std::string value;
  if (!Find(section, key, &value)) value = fallback;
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
    if (n > INT_MAX) n = std::int64_t{INT_MAX} + 1;
  }
  if (negative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

}  // namespace panel
