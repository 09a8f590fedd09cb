// The check of a pass's 64 dots against their definition, for the tests of
// both builds of the packers' helpers (pass_dots.h plain, and with
// RASTERPACK_SSE2 defined before it is included). Internal linkage, as the
// helpers it checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "printer/rasterpack/core/pass_dots.h"

namespace rptest {
namespace {

// A pass's 64 dots from any byte of a delay row against their definition:
// byte b gives its bits 7 - h - (8 / d) t, t = 0 .. d - 1, as dots b d + t,
// and bytes outside the row give none. Every start from before the row to
// past its end, over a row shorter than the bytes read and one longer; the
// rows are held in blocks of their own size, so a read outside is caught.
template <int D>
inline void CheckPassDots(const std::vector<std::uint8_t>& row, int h) {
  const int lineBytes = static_cast<int>(row.size());
  auto dot = [&](int x) { return x < 0 || x >= D * lineBytes ? 0 : (row[x / D] >> (7 - h - 8 / D * (x % D))) & 1; };
  for (int b = -70; b <= lineBytes + 2; ++b) {
    const std::uint64_t w = rasterpack::PassDots64<D>(row.data(), lineBytes, b, h, rasterpack::DotTables());
    for (int j = 0; j < 64; ++j)
      ASSERT_EQ((w >> (63 - j)) & 1, static_cast<std::uint64_t>(dot(D * b + j)))
          << "d " << D << " h " << h << " bytes " << lineBytes << " from " << b << " dot " << j;
#if defined(RASTERPACK_SSE2)
    // The same dots first-lowest, from whole windows inside the row.
    if (D == 1 && b >= 0 && b + 64 <= lineBytes) {
      const std::uint64_t low = rasterpack::detail::GatherBitsLow64(row.data() + b, h);
      for (int j = 0; j < 64; ++j)
        ASSERT_EQ((low >> j) & 1, static_cast<std::uint64_t>(dot(b + j)))
            << "first lowest, h " << h << " from " << b << " dot " << j;
    }
#endif
  }
}

inline void CheckEveryPassDots(std::uint32_t seed) {
  for (int lineBytes : {5, 80}) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(lineBytes));
    for (auto& v : row) v = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 8);
    CheckPassDots<8>(row, 0);
    for (int h = 0; h < 2; ++h) CheckPassDots<4>(row, h);
    for (int h = 0; h < 4; ++h) CheckPassDots<2>(row, h);
    for (int h = 0; h < 8; ++h) CheckPassDots<1>(row, h);
  }
}

}  // namespace
}  // namespace rptest
