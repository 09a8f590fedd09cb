// Options of a build of the device library, chosen by the definitions of the
// target that builds it (printer/devlib/CMakeLists.txt): langmon's
// own build, or the status monitor's (ANSI texts, Lingua from the system
// directory without a language of its own, the user's default language for
// right-to-left).
#pragma once

#include <string>

namespace langmon::options {

#ifdef LANGMON_STATUS_MONITOR
constexpr bool kStatusMonitor = true;
using Char = char;
#else
constexpr bool kStatusMonitor = false;
using Char = wchar_t;
#endif

using Text = std::basic_string<Char>;

// Bytes as the build's text, one character each (Latin-1 in the wide
// build): ASCII texts of the portable core, characters the device sent.
inline Text FromBytes(const std::string& bytes) {
  Text text;
  for (unsigned char c : bytes) text += static_cast<Char>(c);
  return text;
}

}  // namespace langmon::options
