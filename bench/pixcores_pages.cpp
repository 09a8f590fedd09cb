// The PixCoreS benchmarks' page, rendered once.
#include "bench/pixcores_pages.h"

namespace pixbench {

// The static local runs the lambda on the first call only; later calls return the same pages.
const Pages& A4Pages() {
  static const Pages pages = [] {
    const std::size_t w = kPage.width, h = kPage.height;
    Pages p{std::vector<std::uint8_t>(w * h), std::vector<std::uint8_t>(3 * w * h)};
    for (std::size_t y = 0; y < h; ++y) {
      std::uint8_t* rgb = &p.colour[3 * y * w];
      testpage::RenderRowRGB(kPage, static_cast<int>(y), rgb);
      // The weights sum to 256, so shifting by 8 keeps white at 255: 255 * 256 >> 8.
      for (std::size_t x = 0; x < w; ++x)
        p.gray[y * w + x] =
            static_cast<std::uint8_t>((77 * rgb[3 * x] + 150 * rgb[3 * x + 1] + 29 * rgb[3 * x + 2]) >> 8);
    }
    return p;
  }();
  return pages;
}

}  // namespace pixbench
