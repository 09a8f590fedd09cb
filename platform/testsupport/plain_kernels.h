// Test helper: the plain forms of the vector kernels for the span of a scope,
// through the switch QTEST_PLAIN_KERNELS (shared/cpu_features.h), set where
// the switch reader looks (the Win32 environment on Windows, so that the
// DLLs a test loads see it too).
#pragma once

namespace testsupport {

class PlainKernels {
 public:
  // `plain` false leaves the processor's answer in force.
  explicit PlainKernels(bool plain = true);
  ~PlainKernels();
  PlainKernels(const PlainKernels&) = delete;
  PlainKernels& operator=(const PlainKernels&) = delete;
};

}  // namespace testsupport
