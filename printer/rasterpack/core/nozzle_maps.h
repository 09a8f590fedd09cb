// The print heads' nozzle orders: which nozzle each bit of a packed column
// carries, and each nozzle row's horizontal delay.
#pragma once

#include <cstdint>

namespace rasterpack {

// One bit of a packed column: the head row and the nozzle number (1-based)
// it carries; nozzle 0 for the black column's four phantom bits.
struct NozzleBit {
  std::uint8_t row;
  std::int16_t nozzle;
};

struct ColumnMap {
  int columnBytes;  // 38 or 54
  int groupBytes;   // bytes that keep their order when a column is reversed
  int nozzles;      // per head row
  NozzleBit bit[54][8];  // [byte][bit 7 - t] for t = 0 .. 7
};

// Black cartridge: 300 nozzles in two staggered columns, 19 groups of 2 bytes.
const ColumnMap& BlackColumnMap();
// Colour and photo cartridges: 3 rows of 144 nozzles, 18 groups of 3 bytes
// (byte 3k + i holds row i).
const ColumnMap& ColorColumnMap();

// Group addresses of the two maps, as the head's data sheet lists them.
extern const std::uint8_t kBlackOddAddress[19];
extern const std::uint8_t kBlackEvenAddress[19];
extern const std::uint8_t kColorOddAddress[18];
extern const std::uint8_t kColorEvenAddress[18];

}  // namespace rasterpack
