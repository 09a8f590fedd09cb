// Reads the test switches from the process environment, where the tests set
// them (on Windows through the Win32 environment, which tests change at run
// time with SetEnvironmentVariable; the C runtime's copy would not follow).
#include "shared/test_switches.h"

#ifdef Q_TEST_SWITCHES
#ifdef _WIN32
#include <windows.h>

#include <vector>

#include "shared/win/utf8.h"
#else
#include <cstdlib>
#endif

namespace qtest {

#ifdef _WIN32

namespace {

std::wstring WideName(const char* name) {
  std::wstring out;
  for (; *name; ++name) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*name)));
  return out;
}

}  // namespace

std::string Switch(const char* name) {
  // Names are ASCII; values (paths among them) are read wide and given as
  // UTF-8 so that no code page loses a character.
  const std::wstring wide_name = WideName(name);
  std::vector<wchar_t> value(256);
  for (;;) {
    const DWORD n = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) return std::string();  // unset (or empty)
    if (n < value.size()) return qwin::Utf8(value.data());
    value.resize(n);  // too small: n is the size needed, terminator included
  }
}

#else

std::string Switch(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

#endif

}  // namespace qtest
#endif
