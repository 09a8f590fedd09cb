// Methods 2 and 3, ordered dither: one bit per pixel whatever the dots per
// pixel, a dot where the matrix cell is below the plane byte.
#include <cstddef>

#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/core/kernels.h"

namespace halftone {
namespace detail {

void OrderedLine(const HalftoneEngine& en, const std::uint8_t* matrix, const std::uint8_t* planes,
                 std::uint8_t* out, std::uint16_t line, int start, int count) {
  const std::uint8_t* cells = matrix + 16 * (line & 15);
  const int width = en.swathWidth;
  const int end = start + count;
  for (int j = 0; j < en.planeCount; ++j) {
    const std::uint8_t* in = planes + static_cast<std::size_t>(j) * width;
    // Dither planes are one bit per pixel, so they lie width / 8 apart.
    std::uint8_t* o = out + static_cast<std::size_t>(j) * (width / 8);
    for (int k = start; k < end; ++k)
      if (cells[k & 15] < in[k]) o[k >> 3] = static_cast<std::uint8_t>(o[k >> 3] | 0x80u >> (k & 7));
  }
}

}  // namespace detail
}  // namespace halftone
