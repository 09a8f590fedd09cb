// The processor's features from CPUID, read once.
#include "shared/cpu_features.h"

#include "shared/test_switches.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace cpu {
namespace {

std::uint32_t Probe() {
#if defined(__i386__) || defined(__x86_64__)
  // __get_cpuid first makes sure the instruction exists (on 32-bit
  // processors by flipping the ID flag), then reads leaf 1.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
  std::uint32_t f = 0;
  if (edx & 1u << 23) f |= kMMX;
  if (edx & 1u << 26) f |= kSSE2;
  if (ecx & 1u << 9) f |= kSSSE3;
  if (ecx & 1u << 19) f |= kSSE41;
  if (ecx & 1u << 23) f |= kPopcnt;
  return f;
#else
  return 0;
#endif
}

}  // namespace

bool Has(std::uint32_t features) {
  static const std::uint32_t present = Probe();
  return (present & features) == features;
}

bool Vector(std::uint32_t features) {
  if (qtest::SwitchesBuilt() && qtest::Switch("QTEST_PLAIN_KERNELS") == "1") return false;
  return Has(features);
}

}  // namespace cpu
