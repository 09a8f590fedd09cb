// The rectangle normaliser and pixel sizes shared by the image operations.
#include "scanner/imaging/core/base/image_geometry.h"

#include <utility>

namespace pix {

// Fits rectangles to an image and turns pixel widths into bytes. Corners are put in order first,
// because the outside test relies on it; a rectangle wholly outside then becomes the whole image,
// and one partly outside is clipped.
void NormalizeRect(ImageRect* rect, std::int32_t maxColumn, std::int32_t maxLine) {
  if (rect == nullptr) return;
  if (rect->left > rect->right) std::swap(rect->left, rect->right);
  if (rect->top > rect->bottom) std::swap(rect->top, rect->bottom);
  const bool outside = rect->right < 0 || rect->bottom < 0 || rect->left > maxColumn || rect->top > maxLine;
  if (outside) {
    *rect = ImageRect{0, 0, maxColumn, maxLine};
    return;
  }
  if (rect->left < 0) rect->left = 0;
  if (rect->top < 0) rect->top = 0;
  if (rect->right > maxColumn) rect->right = maxColumn;
  if (rect->bottom > maxLine) rect->bottom = maxLine;
}

std::uint64_t PixelBytes(std::uint8_t pixelType, std::uint64_t width) {
  switch (pixelType) {
    case pixrec::PIXEL_BW:
      // Rounds up to whole bytes: 9 pixels take (9 + 7) / 8 = 2.
      return (width + 7) / 8;
    case pixrec::PIXEL_GRAY:
      return width;
    case pixrec::PIXEL_COLOR:
      return 3 * width;
    default:
      return 0;
  }
}

}  // namespace pix
