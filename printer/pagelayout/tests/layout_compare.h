// Comparing and printing layout rectangles in test messages.
#pragma once

#include <ostream>

#include "shared/page_layout_record.h"

// Gives LayoutRect equality over its four sides and a printed form in the order left, top, right,
// bottom, so that a failed EXPECT_EQ shows both rectangles as numbers.
inline bool operator==(const LayoutRect& a, const LayoutRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const LayoutRect& a, const LayoutRect& b) { return !(a == b); }
inline std::ostream& operator<<(std::ostream& os, const LayoutRect& r) {
  return os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
