// Page marks: where their squares go, and finding them in a picture.
#include "tools/emfspool/page_marks.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace emfspool {
namespace {

// Lays out a page number as that many squares and reads numbers back out of a picture. The reader
// collects connected dark shapes, keeps the nearly square solid ones, joins those of like size
// that lie close together, and gives the size of each group as a page number. Layout and reader
// depend on each other: squares are placed two sides apart so that they stay separate shapes, yet
// within the reach at which the reader joins them.
constexpr std::uint32_t kPerRow = 8;
// Smaller than this a square cannot be told from a blot.
constexpr int kMinSide = 3;

struct Shape {
  int left, top, right, bottom;  // inclusive
  std::int64_t area;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// The 4-connected dark shapes of the picture.
std::vector<Shape> Shapes(const std::vector<std::uint8_t>& dark, int width, int height) {
  std::vector<Shape> shapes;
  std::vector<std::uint8_t> seen(dark.size(), 0);
  std::vector<std::int64_t> stack;
  for (std::int64_t start = 0; start < static_cast<std::int64_t>(dark.size()); ++start) {
    if (!dark[start] || seen[start]) continue;
    // The box starts inside out, so the first pixel taken from the stack sets all four edges.
    Shape s{width, height, -1, -1, 0};
    seen[start] = 1;
    stack.push_back(start);
    while (!stack.empty()) {
      const std::int64_t at = stack.back();
      stack.pop_back();
      const int x = static_cast<int>(at % width), y = static_cast<int>(at / width);
      s.left = std::min(s.left, x);
      s.right = std::max(s.right, x);
      s.top = std::min(s.top, y);
      s.bottom = std::max(s.bottom, y);
      ++s.area;
      // -1 stands for a neighbour outside the picture. The tests on x keep the fill from running
      // off the end of one row into the next.
      const std::int64_t next[] = {x > 0 ? at - 1 : -1, x + 1 < width ? at + 1 : -1, y > 0 ? at - width : -1,
                                   y + 1 < height ? at + width : -1};
      for (std::int64_t n : next) {
        if (n >= 0 && dark[n] && !seen[n]) {
          // Marked when pushed, not when popped, so a pixel enters the stack once and is counted
          // once in the area.
          seen[n] = 1;
          stack.push_back(n);
        }
      }
    }
    shapes.push_back(s);
  }
  return shapes;
}

// The longer side may be up to 1.35 times the shorter, and at least 80 percent of the box must be
// dark. A 3 x 4 box passes (400 <= 405), 3 x 5 does not (500 > 405); the fill test drops outlines
// and thin diagonals, whose boxes are mostly empty.
bool Square(const Shape& s) {
  const int small = std::min(s.width(), s.height()), large = std::max(s.width(), s.height());
  return small >= kMinSide && large * 100 <= small * 135 &&
         s.area * 100 >= std::int64_t{s.width()} * s.height() * 80;
}

// Gives the root of i's group, the entry that is its own parent, and shortens the path on the way
// by pointing entries at their grandparents.
int Find(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

std::vector<MarkSquare> PageMarkSquares(std::uint32_t number, std::int32_t left, std::int32_t top,
                                        std::int32_t right, std::int32_t bottom) {
  std::vector<MarkSquare> squares;
  const std::int64_t w = std::int64_t{right} - left, h = std::int64_t{bottom} - top;
  const std::int64_t side = std::max<std::int64_t>(kMinSide, std::min(w, h) / 40);
  const std::int64_t cx = left + w / 2, y0 = top + h / 4;
  for (std::uint32_t i = 0; i < number; ++i) {
    const std::uint32_t row = i / kPerRow, column = i % kPerRow;
    const std::uint32_t in_row = std::min(kPerRow, number - row * kPerRow);
    // A row of n squares is 2 * side * n - side wide, as no gap follows the last one. With side 30
    // and centre 700, eight squares start at 700 - 225 = 475; a ninth stands alone in the next row
    // at 685.
    const std::int64_t x = cx - (2 * side * in_row - side) / 2 + 2 * side * column;
    const std::int64_t y = y0 + 2 * side * row;
    squares.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                       static_cast<std::int32_t>(x + side), static_cast<std::int32_t>(y + side)});
  }
  return squares;
}

std::vector<std::uint32_t> FindPageMarks(const std::vector<std::uint8_t>& dark, int width, int height) {
  if (width <= 0 || height <= 0 || dark.size() != static_cast<std::size_t>(width) * height) return {};
  std::vector<Shape> squares;
  for (const Shape& s : Shapes(dark, width, height)) {
    if (Square(s)) squares.push_back(s);
  }
  // Neighbours of one mark: alike in size, centres at most 2.5 sides apart
  // (the next in a row or the row below, two sides away).
  std::vector<int> parent(squares.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (std::size_t i = 0; i < squares.size(); ++i) {
    for (std::size_t j = i + 1; j < squares.size(); ++j) {
      const Shape &a = squares[i], &b = squares[j];
      const int sa = std::max(a.width(), a.height()), sb = std::max(b.width(), b.height());
      if (std::max(sa, sb) * 2 > std::min(sa, sb) * 3) continue;
      // Doubling the centres keeps half pixels in whole numbers. For side 30, a ninth square lies
      // half a step across and one row down from its nearest neighbours: 60 and 120 doubled, 18000
      // squared against 22500, so it joins.
      const std::int64_t dx = std::int64_t{a.left} + a.right - b.left - b.right;  // twice the centres' distance
      const std::int64_t dy = std::int64_t{a.top} + a.bottom - b.top - b.bottom;
      const std::int64_t reach = 5 * std::int64_t{std::max(sa, sb)};            // twice 2.5 sides
      if (dx * dx + dy * dy <= reach * reach) parent[Find(parent, static_cast<int>(i))] = Find(parent, static_cast<int>(j));
    }
  }
  std::vector<std::uint32_t> count(squares.size(), 0);
  for (std::size_t i = 0; i < squares.size(); ++i) ++count[Find(parent, static_cast<int>(i))];
  std::vector<std::uint32_t> marks;
  for (std::uint32_t c : count) {
    // Only roots have a count; the other entries stayed 0. Two groups of equal size remain two
    // entries.
    if (c > 0) marks.push_back(c);
  }
  std::sort(marks.begin(), marks.end());
  return marks;
}

}  // namespace emfspool
