// Reads the test switches from the process environment, where the tests set
// them (on Windows through the Win32 environment, which tests change at run
// time with SetEnvironmentVariable; the C runtime's copy would not follow).
#include "shared/test_switches.h"

#ifdef Q_TEST_SWITCHES
#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace qtest {

std::string Switch(const char* name) {
#ifdef _WIN32
  char small[256];
  DWORD n = GetEnvironmentVariableA(name, small, sizeof small);
  if (n == 0) return std::string();
  if (n < sizeof small) return std::string(small, n);
  std::string value(n, '\0');
  DWORD got = GetEnvironmentVariableA(name, &value[0], n);
  value.resize(got < n ? got : 0);
  return value;
#else
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
#endif
}

}  // namespace qtest
#endif
