// The mark that tells the document pages of a described job apart once they
// are printed: as many solid squares as the page's number, and the reader
// that finds them again in a picture of a sheet, whatever the page's scale
// and quarter turn on it.
#pragma once

#include <cstdint>
#include <vector>

namespace emfspool {

struct MarkSquare {
  std::int32_t left, top, right, bottom;
};

// The squares of page `number` (from 1) in a drawing area: side a fortieth
// of the area's shorter extent, two sides apart, up to 8 to a row, the rows
// centred across the area from a quarter of its height down (below the
// page's title, above its shapes, between its diagonals).
std::vector<MarkSquare> PageMarkSquares(std::uint32_t number, std::int32_t left, std::int32_t top,
                                        std::int32_t right, std::int32_t bottom);

// The page numbers whose marks a picture shows, ascending, one entry per
// mark found. `dark` holds width x height bytes, rows top-down, not 0 where
// the picture is dark. A mark is a group of solid, nearly square dark
// shapes of one size lying within two and a half sides of each other.
std::vector<std::uint32_t> FindPageMarks(const std::vector<std::uint8_t>& dark, int width, int height);

}  // namespace emfspool
