// A decoded page against the picture it was printed from, on a coarse grid:
// darkness of the picture's cells beside the ink the page fired in them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/cmddecode/cmddecode.h"

namespace cmddec {

// Fills `rgb` (3 x the picture's width bytes) with row `y` of the picture.
using PictureRows = std::function<void(int y, std::uint8_t* rgb)>;

struct PictureOnPage {
  int width = 0, height = 0;   // the picture's pixels
  int x = 0, y = 0, w = 0, h = 0;  // where it lies on the page, in page pixels
};

// Where a picture lands when it is fitted, with its proportions, into the
// middle of a printable area of `areaWidth` x `areaHeight` pixels.
PictureOnPage FitIntoArea(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);

struct GridCheck {
  int cols = 0, rows = 0;
  double correlation = 0;   // of the cells' darkness with their ink
  double maxWhiteInk = 0;   // most ink in a cell the picture leaves white
  double lightInk = 0;      // mean ink of the lightest tenth of the cells
  double darkInk = 0;       // mean ink of the darkest tenth
  // The page follows the picture: correlated, white stays white, dark cells
  // clearly darker than light ones.
  bool Passed() const { return correlation > 0.9 && maxWhiteInk < 0.02 && darkInk > lightInk + 0.1; }
  std::string Summary() const;
};

// Compares the first `height` rows of a page `width` page pixels wide.
GridCheck CompareWithPicture(const Page& page, const PrintMode& mode, int width, int height,
                             const PictureRows& picture, const PictureOnPage& place, int cell = 64);

}  // namespace cmddec
