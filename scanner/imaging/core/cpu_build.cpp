// The processor feature test behind the filters' choice of build.
#include "scanner/imaging/core/cpu_build.h"

#include <string>

#include "shared/test_switches.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace pix {

bool HasMMX() {
#if defined(__i386__) || defined(__x86_64__)
  // __get_cpuid first makes sure the processor has the instruction (on
  // 32-bit processors by flipping the ID flag), then reads leaf 1.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return (edx >> 23) & 1;
#else
  return false;
#endif
}

Build CallBuild() {
  const std::string forced = qtest::Switch("QTEST_PIXCORES_MMX");
  if (forced == "0") return Build::kPlain;
  if (forced == "1") return Build::kVector;
  return HasMMX() ? Build::kVector : Build::kPlain;
}

}  // namespace pix
