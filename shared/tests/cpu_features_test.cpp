// The processor's features and the switch that asks for the plain forms of
// the vector kernels.
#include <gtest/gtest.h>

#include "platform/testsupport/plain_kernels.h"
#include "shared/cpu_features.h"

namespace {

TEST(CpuFeatures, PlainKernelsSwitchTurnsEveryKernelOff) {
  // x86_64, where the tests run, has MMX and SSE2 in its baseline.
  EXPECT_TRUE(cpu::Has(cpu::kMMX | cpu::kSSE2));
  // A set of features is there only when each of them is.
  EXPECT_EQ(cpu::Has(cpu::kSSE2 | cpu::kSSSE3 | cpu::kPopcnt),
            cpu::Has(cpu::kSSE2) && cpu::Has(cpu::kSSSE3) && cpu::Has(cpu::kPopcnt));
  const std::uint32_t kinds[] = {cpu::kMMX,   cpu::kSSE2,   cpu::kSSSE3,
                                 cpu::kSSE41, cpu::kPopcnt, cpu::kSSE2 | cpu::kSSSE3 | cpu::kPopcnt};
  for (std::uint32_t f : kinds) {
    EXPECT_EQ(cpu::Vector(f), cpu::Has(f)) << f;
    {
      testsupport::PlainKernels plain;
      EXPECT_FALSE(cpu::Vector(f)) << f;
    }
    EXPECT_EQ(cpu::Vector(f), cpu::Has(f)) << "switch removed, " << f;
  }
}

}  // namespace
