// The code page of a translation test run, checked against the process's.
#include "translation/testing/code_page_run.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace trtest {

UINT RunCodePage() {
  const char* named = std::getenv("Q_CODE_PAGE");
  if (named == nullptr) {
    ADD_FAILURE() << "Q_CODE_PAGE names no code page for this run";
    return GetACP();
  }
  UINT expected = static_cast<UINT>(std::strtoul(named, nullptr, 10));
  EXPECT_EQ(GetACP(), expected) << "the run was started for code page " << expected << " but its locale did not switch";
  return expected;
}

}  // namespace trtest
