// Pictures and icons from their table rows.
#include "tools/picgen/picgen.h"

namespace picgen {
namespace {

constexpr int kMargin = 8;

// Picture palette index to the nearest colour of the icons' palette.
std::uint8_t IconColour(std::uint8_t c) {
  // kBackground .. kBrown
  static const std::uint8_t kMap[kPaletteSize] = {kIconTransparent, 15, 0, 8, 7, 14, 13, 11, 9, 12, 3, 14, 13, 2, 15, 1};
  return c < kPaletteSize ? kMap[c] : 0;
}

}  // namespace

Canvas RenderPicture(const PictureSpec& file_shape) {
  // The drawing alone: the dialog's own text says what it shows, so the
  // table's description stays the drawing's brief and is not written on it.
  Canvas canvas(file_shape.width, file_shape.height, kBackground);
  int cells = 0;
  while (cells < 4 && file_shape.cells[cells].motif != Motif::kNone) ++cells;
  if (cells == 0) return canvas;
  const int cellWidth = (file_shape.width - 2 * kMargin) / cells;
  const int cellHeight = file_shape.height - 2 * kMargin;
  for (int i = 0; i < cells; ++i) {
    const int x = kMargin + i * cellWidth;
    DrawMotif(canvas, file_shape.cells[i].motif, file_shape.cells[i].mark, x, kMargin, cellWidth, cellHeight, false);
    DrawMark(canvas, file_shape.cells[i].mark, x, kMargin, cellWidth, cellHeight);
  }
  return canvas;
}

Canvas RenderIcon(const IconSpec& file_shape, int size) {
  Canvas drawn(size, size, kBackground);
  DrawMotif(drawn, file_shape.motif, Mark::kNone, 0, 0, size, size, true);
  Canvas icon(size, size, kIconTransparent);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) icon.Set(x, y, IconColour(drawn.At(x, y)));
  }
  return icon;
}

}  // namespace picgen
