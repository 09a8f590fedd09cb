// The processor feature test behind the filters' choice of build.
#include "scanner/imaging/core/filter/cpu_build.h"

#include <string>

#include "shared/cpu_features.h"
#include "shared/test_switches.h"

namespace pix {

bool HasMMX() { return cpu::Has(cpu::kMMX); }

Build CallBuild() {
  const std::string forced = qtest::Switch("QTEST_PIXCORES_MMX");
  if (forced == "0") return Build::kPlain;
  if (forced == "1") return Build::kVector;
  return HasMMX() ? Build::kVector : Build::kPlain;
}

}  // namespace pix
