// Nozzle-order maps of the black and the colour/photo cartridges.
#include "printer/rasterpack/core/nozzle_maps.h"

namespace rasterpack {

// Group k of a black column carries odd nozzles at address a(k) = (1 + 4k)
// mod 19 and even nozzles at e(k) = (14 + 4k) mod 19.
//                                        k = 0 .. 18
const std::uint8_t kBlackOddAddress[19] = {1, 5, 9, 13, 17, 2, 6, 10, 14, 18, 3, 7, 11, 15, 0, 4, 8, 12, 16};
const std::uint8_t kBlackEvenAddress[19] = {14, 18, 3, 7, 11, 15, 0, 4, 8, 12, 16, 1, 5, 9, 13, 17, 2, 6, 10};

// Group k of a colour column: a(k) = (4k + k / 9) mod 18, b(k) = (a(k) + 11) mod 18.
//                                        k = 0 .. 17
const std::uint8_t kColorOddAddress[18] = {0, 4, 8, 12, 16, 2, 6, 10, 14, 1, 5, 9, 13, 17, 3, 7, 11, 15};
const std::uint8_t kColorEvenAddress[18] = {11, 15, 1, 5, 9, 13, 17, 3, 7, 12, 16, 2, 6, 10, 14, 0, 4, 8};

namespace {

ColumnMap MakeBlack() {
  ColumnMap m{};
  m.columnBytes = 38;
  m.groupBytes = 2;
  m.nozzles = 300;
  for (int k = 0; k < 19; ++k) {
    for (int half = 0; half < 2; ++half) {
      int byte = 2 * k + half;
      int add = half * 152;  // the second byte of a group carries the lower half of the head
      for (int j = 0; j < 4; ++j) {
        int odd = 38 * j + 2 * kBlackOddAddress[k] - 1 + add;
        int even = 38 * j + 2 * kBlackEvenAddress[k] + add;
        m.bit[byte][2 * j] = NozzleBit{0, static_cast<std::int16_t>(odd >= 1 && odd <= 300 ? odd : 0)};
        m.bit[byte][2 * j + 1] = NozzleBit{0, static_cast<std::int16_t>(even >= 1 && even <= 300 ? even : 0)};
      }
    }
  }
  return m;
}

ColumnMap MakeColor() {
  ColumnMap m{};
  m.columnBytes = 54;
  m.groupBytes = 3;
  m.nozzles = 144;
  for (int k = 0; k < 18; ++k) {
    for (int i = 0; i < 3; ++i) {
      int byte = 3 * k + i;
      for (int j = 0; j < 4; ++j) {
        m.bit[byte][2 * j] = NozzleBit{static_cast<std::uint8_t>(i),
                                       static_cast<std::int16_t>(36 * j + 2 * kColorOddAddress[k] + 1)};
        m.bit[byte][2 * j + 1] = NozzleBit{static_cast<std::uint8_t>(i),
                                           static_cast<std::int16_t>(36 * j + 2 * kColorEvenAddress[k] + 2)};
      }
    }
  }
  return m;
}

}  // namespace

const ColumnMap& BlackColumnMap() {
  static const ColumnMap map = MakeBlack();
  return map;
}

const ColumnMap& ColorColumnMap() {
  static const ColumnMap map = MakeColor();
  return map;
}

}  // namespace rasterpack
