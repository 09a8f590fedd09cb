// Which build of the filter kernels a call runs: the vector build that every
// processor with the MMX feature gets, or the plain build of processors
// without it. The two differ only in the colour rank filters and at the
// line ends of the wide descreen filters. Either runs its row kernels with
// SSE2 where the processor has it (shared/cpu_features.h), plain elsewhere,
// with the same results.
#pragma once

#include <cstdint>

namespace pix {

enum class Build : std::uint8_t { kVector, kPlain };

// Whether the processor reports the MMX feature (CPUID leaf 1, EDX bit 23).
bool HasMMX();

// The build of one call: the vector build when HasMMX() answers yes. The
// test switch QTEST_PIXCORES_MMX ("0" or "1") forces the answer in test
// trees, since every processor that runs these builds has the feature.
Build CallBuild();

}  // namespace pix
