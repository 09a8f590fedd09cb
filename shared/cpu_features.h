// What the processor offers beyond the i686 baseline that the package ships
// for: the vector kernels run only where it says yes, their plain forms
// everywhere else.
#pragma once

#include <cstdint>

namespace cpu {

enum Feature : std::uint32_t {
  kMMX = 1u << 0,
  kSSE2 = 1u << 1,
  kSSSE3 = 1u << 2,
  kSSE41 = 1u << 3,
  kPopcnt = 1u << 4,
};

// Whether the processor reports every feature of `features` (CPUID leaf 1,
// asked once per process).
bool Has(std::uint32_t features);

// Whether a vector kernel that needs `features` may run: the processor has
// them and, in the trees with test switches, QTEST_PLAIN_KERNELS does not
// ask for the plain forms. The switch is read on every call, so callers ask
// once per band, line or job, not per pixel.
bool Vector(std::uint32_t features);

}  // namespace cpu
