// The table of known executables of the application rule: where each one is
// looked for.
#pragma once

#include <cstddef>

namespace targetapp {

enum class LookupKind {
  kWindowsFolder,  // <Windows folder>\notepad.exe, always installed
  kProfile,        // win.ini [PrestoApp], the key's value
  kRegistry,       // HKLM\<key>, the named or default value
};

struct KnownExecutable {
  const char* exe;        // lower case
  LookupKind kind;
  const char* key;        // registry key path, or the win.ini key
  const char* value;      // registry value name; null for the default value
  bool cutAtPercent;
};

extern const KnownExecutable kKnownExecutables[];
extern const std::size_t kKnownExecutableCount;

extern const char kPrestoSection[];      // "PrestoApp"
extern const char kProfileMissing[];     // "NOFOUND"
extern const char kAppPathsKey[];        // "Software\\Microsoft\\...\\App Paths\\"

}  // namespace targetapp
