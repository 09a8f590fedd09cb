// The language folder of Inst.ini.
#include "setup/core/inst_ini.h"

#include "setup/core/paths.h"

namespace qsetup {
namespace {

constexpr std::string_view kSection = "Polyglot";

// Lines are split at the line feed alone, so the carriage return of a Windows line end has to be
// trimmed as a blank.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\0'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view s) {
  // The length test keeps a lone quote from counting as both ends of a pair. Quotes that differ,
  // or stand at one end only, stay in the value.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    return s.substr(1, s.size() - 2);
  }
  return s;
}

}  // namespace

std::string LanguageKey(std::uint16_t language_id) {
  static const char kHex[] = "0123456789abcdef";
  std::string key(4, '0');
  // Fills the key from its last digit, four bits at a time: 0x0409 yields 9, 0, 4, 0 from right to
  // left, hence "0409" with its leading zero.
  for (int i = 3; i >= 0; --i) {
    key[static_cast<std::size_t>(i)] = kHex[language_id & 15];
    language_id = static_cast<std::uint16_t>(language_id >> 4);
  }
  return key;
}

std::string LanguageFolder(std::string_view ini_text, std::uint16_t language_id) {
  const std::string key = LanguageKey(language_id);
  bool in_section = false;
  std::size_t pos = 0;
  while (pos < ini_text.size()) {
    std::size_t end = ini_text.find('\n', pos);
    // A last line without a line feed runs to the end of the text; the next position then lies
    // past the end and stops the loop.
    if (end == std::string_view::npos) end = ini_text.size();
    const std::string_view line = Trim(ini_text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // Without a closing bracket the rest of the line is the name. Otherwise the text between the
      // brackets is trimmed, so "[ Polyglot ]" matches as well.
      const std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
      // The first section of the name is the one the profile functions read.
      if (in_section) return std::string();
      in_section = EqualNoCase(name, kSection);
      continue;
    }
    if (!in_section) continue;
    const std::size_t eq = line.find('=');
    // The key is compared whole after trimming, so "409" does not match "0409"; a line without an
    // equals sign is passed over.
    if (eq == std::string_view::npos || !EqualNoCase(Trim(line.substr(0, eq)), key)) continue;
    const std::string_view value = Unquote(Trim(line.substr(eq + 1)));
    // The first line with the key decides: if its value is refused the answer is empty, even when
    // a later line repeats the key with a good one.
    return IsPlainFolderName(value) ? std::string(value) : std::string();
  }
  return std::string();
}

}  // namespace qsetup
