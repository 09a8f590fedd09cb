// The packers' SSE2 helpers, as the vector kernels build them
// (RASTERPACK_SSE2; the test trees are x86_64, where SSE2 is the baseline):
// a pass's dots, both orders, and the 64-column block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#define RASTERPACK_SSE2
#include "printer/rasterpack/core/bit_kernels.h"
#include "printer/rasterpack/core/pass_dots.h"
#include "printer/rasterpack/tests/pass_dots_check.h"

namespace rptest {
namespace {

struct Rng {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

TEST(BitKernelsSse2, PassDotsMatchTheirDefinition) { CheckEveryPassDots(99); }

// The packers' 64-column block against its definition: column j's byte
// holds source t's bit 63 - j (bit j in the first-lowest form) in bit 7 - t;
// the lanes count every set bit. Dense, sparse and single-bit blocks, at the
// two heads' column strides, in both forms.
TEST(BitKernels, PackBlockMatchesItsDefinition) {
  Rng rng{5};
  for (int n = 0; n < 300; ++n) {
    std::uint64_t m[8];
    for (auto& w : m) {
      w = static_cast<std::uint64_t>(rng.Next()) << 40 ^ static_cast<std::uint64_t>(rng.Next()) << 16 ^ rng.Next();
      if (n % 3 == 1) w &= w >> 7 & w >> 13;  // sparse
      if (n % 3 == 2) w = n % 8 == 2 ? 1ull << (rng.Next() % 64) : 0;
    }
    const int stride = n % 2 ? 54 : 38;
    for (bool firstLow : {false, true}) {
      std::vector<std::uint8_t> out(64 * stride, 0xA5);
      __m128i dots = _mm_set_epi64x(3, 4);
      if (firstLow) {
        rasterpack::bits::PackBlockLow64(m, out.data(), stride, dots);
      } else {
        rasterpack::bits::PackBlock64(m, out.data(), stride, dots);
      }
      int set = 0;
      for (int j = 0; j < 64; ++j) {
        const int bit = firstLow ? j : 63 - j;
        int expected = 0;
        for (int t = 0; t < 8; ++t) expected |= static_cast<int>((m[t] >> bit) & 1) << (7 - t);
        set += __builtin_popcount(static_cast<unsigned>(expected));
        ASSERT_EQ(out[static_cast<std::size_t>(j) * stride], expected)
            << "block " << n << " first lowest " << firstLow << " column " << j;
        ASSERT_EQ(out[static_cast<std::size_t>(j) * stride + 1], 0xA5)
            << "block " << n << " first lowest " << firstLow << " column " << j;
      }
      std::uint64_t lanes[2];
      std::memcpy(lanes, &dots, sizeof lanes);
      EXPECT_EQ(lanes[0] + lanes[1], static_cast<std::uint64_t>(set) + 7)
          << "block " << n << " first lowest " << firstLow;
    }
  }
}

}  // namespace
}  // namespace rptest
