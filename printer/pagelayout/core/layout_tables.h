// Pages-per-sheet facts: how N pages split into a grid, and where page idx of
// a sheet goes for each first-page and page orientation.
#pragma once

#include <cstdint>

namespace pagelayout {

// Columns a and rows d of N pages per sheet; (0, 0) for an N without a grid.
struct Split {
  std::int32_t a;
  std::int32_t d;
};
Split SplitPagesPerSheet(std::int32_t n);

// One coordinate axis of a cell. The extent E is the destination's width Bw
// or height Bh; m is the page's index idx reduced by a or d.
//   kRealByA:   start trunc(E / a * m), length E div a
//   kRealByD:   start trunc(E / d * m), length E div d
//   kIntByA:    start (E div a) * m,    length E div a
//   kIntByARev: start E div a - (E div a) * m, length E div a
enum class Extent : std::uint8_t { kBw, kBh };
enum class Step : std::uint8_t { kRealByA, kRealByD, kIntByA, kIntByARev };
enum class Index : std::uint8_t { kModA, kDivA, kModD, kDivD };
struct Axis {
  Extent extent;
  Step step;
  Index index;
};

// Orientation tests of a row (F the sheet's first page, O this page).
enum class Match : std::uint8_t { kIs1, kIs2, kNot1, kNot2 };

// The drawn page keeps its aspect in the cell: none (the grids), w/h given
// (first page landscape) or h/w given (first page portrait); the ratio is
// W/H, or H/W when the page is turned.
enum class Aspect : std::uint8_t { kNone, kWidthOverHeight, kHeightOverWidth };

struct CellRow {
  std::int32_t n;  // pages per sheet; 0 stands for every grid N (4, 9, 16)
  Match first;
  Match page;
  Axis x;
  Axis y;
  std::int32_t rotation;
  Aspect aspect;
  bool turned;  // ratio H/W instead of W/H
};

// The first row for N, F and O, or null: the page keeps its destination.
const CellRow* FindCellRow(std::int32_t n, std::int32_t first_orientation, std::int32_t orientation);

}  // namespace pagelayout
