// Fit to page on the sides a damaged metafile header can claim: sources and
// bounds across the whole 32-bit range.
#include <gtest/gtest.h>

#include <climits>

#include "printer/pagelayout/core/fit_to_page.h"

namespace {

TEST(FitLimits, SidesOfTheWholeRangeStayInsideTheSource) {
  struct Case {
    LayoutRect source, bounds;
  };
  // source                                     bounds
  const Case cases[] = {
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {INT32_MIN + 1, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX - 1}},
      {{INT32_MIN, 0, INT32_MAX, 2}, {INT32_MIN + 5, 0, INT32_MAX, 1}},
      {{0, INT32_MIN, 3, INT32_MAX}, {1, INT32_MIN, 2, INT32_MAX}},
  };
  for (const Case& c : cases) {
    LayoutRect fitted = c.source;
    pagelayout::FitSourceToBounds(&fitted, c.bounds);
    EXPECT_GE(fitted.left, c.source.left);
    EXPECT_GE(fitted.top, c.source.top);
    EXPECT_LE(fitted.right, c.source.right);
    EXPECT_LE(fitted.bottom, c.source.bottom);
    EXPECT_LE(fitted.left, fitted.right);
    EXPECT_LE(fitted.top, fitted.bottom);
  }
}

}  // namespace
