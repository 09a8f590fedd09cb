// The shared A4 page at 300 dpi as the PixCoreS benchmarks take it: colour
// (R, G, B) and gray (weighted luminance), lines without padding, which at
// this width is also the padded line size.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/testpage/testpage.h"

namespace pixbench {

inline const testpage::PageFormat& kPage = testpage::kA4At300;

struct Pages {
  std::vector<std::uint8_t> gray, colour;
};

// Rendered once.
const Pages& A4Pages();

}  // namespace pixbench
