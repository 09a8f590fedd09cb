// The packers' column gathering (pack_columns.cpp): where each bit of a
// packed column comes from, and the gathering in its two builds.
#pragma once

#include <cstdint>

namespace rasterpack {

// Nozzle rows a head has at most; the dots are counted by nozzle row.
constexpr int kMaxPackedRows = 3;

// Where one stored bit of the packed columns comes from: a delay row (none
// for a blank nozzle or a row past the buffer), the row byte and the dot
// in it of column 0, the dots the checkerboard keeps, and (codes with
// several dots a byte) the dots of the next window.
struct DotSource {
  const std::uint8_t* row;
  int b0;  // byte
  int s;   // dot, 0 .. d - 1
  std::uint64_t keep;
  std::uint64_t next;
  std::uint64_t keepLow;  // keep with the first column in bit 0
};

// One swath's gathering: the pass (dots per row byte, sub-position), the
// row length, the column bytes and nozzle rows of the head, and the columns
// to fill.
struct ColumnsJob {
  int dotsPerByte;
  int subPosition;
  int lineBytes;
  int columnBytes;
  int headRows;
  int dataColumns;
};

// Fills the packed columns (which start cleared) from source[8 p + t], the
// source of bit 7 - t of column byte p, and adds each nozzle row's dots to
// rowDots. PackColumnsSse2 is the vector kernel, run only where the
// processor has SSE2; both give the same bytes.
void PackColumns(const ColumnsJob& job, DotSource* source, std::uint8_t* packed, std::uint32_t* rowDots);
void PackColumnsSse2(const ColumnsJob& job, DotSource* source, std::uint8_t* packed, std::uint32_t* rowDots);

}  // namespace rasterpack
