// Searching the popup text and reading the help file's locale.
#include "printer/ui/core/help_text.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace driverui::core {

// The width pads with spaces, not zeros, so 0x1a2b becomes "0x    1a2b": always 10 characters plus
// the terminator, which fit the 16 bytes.
std::string HelpIdKey(std::uint32_t id) {
  char key[16];
  std::snprintf(key, sizeof key, "0x%8x", static_cast<unsigned>(id));
  return key;
}

std::string FindHelpTip(const char* text, std::size_t length, std::uint32_t id) {
  if (text == nullptr) return {};
  const std::string key = HelpIdKey(id);
  const std::size_t match = std::string_view(text, length).find(key);
  // Counted from the start of the key: its 10 characters and the two that follow it are passed
  // over.
  constexpr std::size_t kTipOffset = 12;
  if (match == std::string_view::npos || match + kTipOffset >= length) return {};
  std::string tip;
  for (std::size_t i = match + kTipOffset; i < length && tip.size() < kMaxTipBytes; ++i) {
    if (text[i] == '\r' || (i + 1 < length && text[i + 1] == '\n') || text[i] == '\0') break;
    tip.push_back(text[i]);
  }
  return tip;
}

std::uint32_t HelpSystemLocale(const std::uint8_t* system, std::size_t size) {
  if (system == nullptr) return 0;
  // A version word (4 bytes), then records of code, length and data.
  constexpr unsigned kLocaleRecord = 4;
  for (std::size_t pos = 4; pos + 4 <= size;) {
    const unsigned code = static_cast<unsigned>(system[pos] | system[pos + 1] << 8);
    const std::size_t len = static_cast<std::size_t>(system[pos + 2] | system[pos + 3] << 8);
    pos += 4;
    if (pos + len > size) break;
    // The bounds check above covers the whole record, and the length test makes sure that four
    // bytes of it can be read; a shorter record 4 is passed over and the search goes on.
    if (code == kLocaleRecord && len >= 4) {
      return system[pos] | system[pos + 1] << 8 | system[pos + 2] << 16 |
             static_cast<std::uint32_t>(system[pos + 3]) << 24;
    }
    pos += len;
  }
  return 0;
}

}  // namespace driverui::core
