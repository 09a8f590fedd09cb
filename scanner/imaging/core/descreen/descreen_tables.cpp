// The descreen filter choice of this library: classes and table.
#include "scanner/imaging/core/descreen/descreen.h"

#include "scanner/imaging/core/descreen/descreen_internal.h"

namespace pix {

const DescreenTable kDescreenTable = {
    // screen class 0 to 5
    {6, 6, 8, 8, 8, 8},         // below 300 dpi
    {10, 10, 10, 10, 11, 11},   // 300 to 399 dpi
    {13, 13, 13, 1, 1, 6},      // 400 to 499 dpi
    {3, 3, 2, 2, 1, 6},         // 500 to 599 dpi
    {12, 12, 12, 13, 13, 13},   // 600 dpi and more
    {11, 11, 11, 11, 8, 8},     // 200 dpi
    {6, 6, 8, 8, 10, 8},        // 150 dpi
};

int ResolutionClass(std::uint16_t resolutionY, std::uint16_t resolutionX) {
  const std::uint16_t r = resolutionX < resolutionY ? resolutionX : resolutionY;
  if (r == 150) return 6;
  if (r == 200) return 5;
  if (r < 300) return 0;
  if (r < 400) return 1;
  if (r < 500) return 2;
  if (r < 600) return 3;
  return 4;
}

int ScreenClass(std::uint8_t screenLpi) {
  if (screenLpi < 85) return 0;
  if (screenLpi < 100) return 1;
  if (screenLpi < 150) return 2;
  if (screenLpi < 175) return 3;
  if (screenLpi < 200) return 4;
  return 5;
}

std::uint8_t DescreenFilterFor(const DescreenTable& table, std::uint8_t screenLpi, std::uint16_t resolutionY,
                               std::uint16_t resolutionX) {
  return table[ResolutionClass(resolutionY, resolutionX)][ScreenClass(screenLpi)];
}

}  // namespace pix
