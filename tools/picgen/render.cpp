// Pictures and icons from their table rows.
#include <string>
#include <vector>

#include "tools/picgen/picgen.h"

namespace picgen {
namespace {

constexpr int kMargin = 8;
constexpr int kTextScale = 2;
constexpr int kLineHeight = 9 * kTextScale;

// Words of `text` in lines of at most `columns` characters.
std::vector<std::string> Wrap(const std::string& text, size_t columns) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() > columns) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Picture palette index to the nearest colour of the icons' palette.
std::uint8_t IconColour(std::uint8_t c) {
  // kBackground .. kBrown
  static const std::uint8_t kMap[kPaletteSize] = {kIconTransparent, 15, 0, 8, 7, 14, 13, 11, 9, 12, 3, 14, 13, 2, 15, 1};
  return c < kPaletteSize ? kMap[c] : 0;
}

}  // namespace

Canvas RenderPicture(const PictureSpec& file_shape) {
  Canvas canvas(file_shape.width, file_shape.height, kBackground);
  const std::string label = std::to_string(file_shape.id) + " [" + file_shape.label + "]";
  const size_t columns = static_cast<size_t>((file_shape.width - 2 * kMargin) / (6 * kTextScale));
  const std::vector<std::string> lines = Wrap(label, columns);
  const int labelTop = file_shape.height - kMargin - static_cast<int>(lines.size()) * kLineHeight + 2 * kTextScale;
  for (size_t i = 0; i < lines.size(); ++i) {
    canvas.Text(kMargin, labelTop + static_cast<int>(i) * kLineHeight, lines[i], kTextScale, kBlack);
  }
  int cells = 0;
  while (cells < 4 && file_shape.cells[cells].motif != Motif::kNone) ++cells;
  if (cells == 0) return canvas;
  const int cellWidth = (file_shape.width - 2 * kMargin) / cells;
  const int cellHeight = labelTop - 2 * kMargin;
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
