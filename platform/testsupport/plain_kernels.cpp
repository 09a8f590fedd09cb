// Sets and removes QTEST_PLAIN_KERNELS for a scope.
#include "platform/testsupport/plain_kernels.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace testsupport {
namespace {

void Set(bool plain) {
#ifdef _WIN32
  // A null value deletes the variable, so false leaves it absent, not empty.
  SetEnvironmentVariableW(L"QTEST_PLAIN_KERNELS", plain ? L"1" : nullptr);
#else
  if (plain)
    setenv("QTEST_PLAIN_KERNELS", "1", 1);
  else
    unsetenv("QTEST_PLAIN_KERNELS");
#endif
}

}  // namespace

PlainKernels::PlainKernels(bool plain) { Set(plain); }
// Removes the variable whatever it held before construction, so the end of an inner scope ends an
// outer one's setting too.
PlainKernels::~PlainKernels() { Set(false); }

}  // namespace testsupport
