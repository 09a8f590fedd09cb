// Finding a value in private-profile (INI) text by the platform's rules, for
// readers that hold the file in memory: the scan dialog's profiles and the
// message-file reader of the translation tests and fuzz target.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace profile {

template <class Ch>
bool IsBlank(Ch c) {
  return c == Ch(' ') || c == Ch('\t') || c == Ch('\r');
}

template <class Ch>
std::basic_string_view<Ch> Trim(std::basic_string_view<Ch> s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Names compare ASCII case-insensitively; other characters exactly.
template <class Ch>
bool SameName(std::basic_string_view<Ch> a, std::basic_string_view<Ch> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char32_t x = static_cast<char32_t>(a[i]), y = static_cast<char32_t>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// "[name]" opens a section (so does "[name" without its bracket, as on the
// platform) and "key=value" lines belong to it; section and
// key names are trimmed of blanks and match ASCII case-insensitively; the
// value is trimmed and loses one pair of matching surrounding quotes; the
// first match wins. False when the section or key is not there.
template <class Ch>
bool FindValue(std::basic_string_view<Ch> text, std::basic_string_view<Ch> section, std::basic_string_view<Ch> key,
               std::basic_string<Ch>* value) {
  using View = std::basic_string_view<Ch>;
  const View wantSection = Trim(section), wantKey = Trim(key);
  bool inSection = false;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find(Ch('\n'), at);
    if (end == View::npos) end = text.size();
    const View line = Trim(text.substr(at, end - at));
    at = end + 1;
    if (!line.empty() && line[0] == Ch('[')) {
      const std::size_t close = line.find(Ch(']'));
      inSection = SameName(Trim(line.substr(1, close == View::npos ? View::npos : close - 1)), wantSection);
      continue;
    }
    const std::size_t equals = line.find(Ch('='));
    if (!inSection || equals == View::npos || !SameName(Trim(line.substr(0, equals)), wantKey)) continue;
    View v = Trim(line.substr(equals + 1));
    if (v.size() >= 2 && (v.front() == Ch('"') || v.front() == Ch('\'')) && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    value->assign(v.data(), v.size());
    return true;
  }
  return false;
}

}  // namespace profile
