// The pass a swath prints at each resolution code, and the tables that take
// a pass's dots out of a delay-row byte.
#include "printer/rasterpack/core/pass_dots.h"

#include "printer/rasterpack/core/device_tables.h"
#include "printer/rasterpack/core/packers.h"

namespace rasterpack {
namespace {

// Both tables are filled once, on the first call of DotTables, and are then read by the nozzle
// packers' plain build. SelectPass stands apart: it turns a resolution code and a swath number
// into the rows and dots one pass takes.
PassDotTables MakeDotTables() {
  PassDotTables t{};
  for (int v = 0; v < 256; ++v) {
    for (int h = 0; h < 2; ++h) {
      int n = 0;
      for (int k = 0; k < 4; ++k) n = n << 1 | ((v >> (7 - h - 2 * k)) & 1);
      t.nibble[h][v] = static_cast<std::uint8_t>(n);
    }
    for (int h = 0; h < 4; ++h)
      t.pair[h][v] = static_cast<std::uint8_t>(((v >> (7 - h)) & 1) << 1 | ((v >> (3 - h)) & 1));
  }
  return t;
}

}  // namespace

const PassDotTables& DotTables() {
  static const PassDotTables tables = MakeDotTables();
  return tables;
}

PassSelect SelectPass(int res, std::int32_t swath) {
  PassSelect p{8, 1, 0, 0};
  std::int32_t f = swath < 0 ? 0 : swath;
  switch (res) {
    case 3:
      p.rowStep = 2;
      p.firstRow = f % 2;
      break;
    case 4:
    case 6:
    case 8: {
      // At code 6 the choice repeats every 8 swaths: swath 13 has phase 5, so it takes two dots
      // per byte from every second row, starting at row 1.
      int period = res == 4 ? 4 : (res == 6 ? 8 : 16);
      int phase = f % period;
      p.dotsPerByte = res == 4 ? 4 : (res == 6 ? 2 : 1);
      p.rowStep = 2;
      p.firstRow = phase % 2;
      p.subPosition = tables::PassSubPosition(res, phase);
      break;
    }
    default: break;
  }
  return p;
}

}  // namespace rasterpack
