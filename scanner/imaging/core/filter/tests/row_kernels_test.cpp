// The filters' and the descreen's row kernels, plain and vector, on the same
// rows: every mode and strength (those whose 16-bit products wrap too),
// widths around the vector kernels' 16-byte groups, gray and colour steps,
// rows of edge values.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "scanner/imaging/core/descreen/descreen_rows.h"
#include "scanner/imaging/core/filter/filter_rows.h"
#include "scanner/imaging/core/filter/padded_rows.h"

namespace {

// Five padded rows of `width` pixels: each row all 0, all 255, 0 and 255 in
// turn, values next to the ends (0, 1, 254, 255), or any byte.
class Rows {
 public:
  Rows(std::uint32_t width, std::uint32_t bpp, std::mt19937& rng) {
    EXPECT_TRUE(rows_.Allocate(6, width, bpp, 4));
    std::vector<std::uint8_t> line(std::size_t{width} * bpp);
    for (std::size_t r = 0; r < 5; ++r) {
      const unsigned kind = rng() % 5;
      for (std::size_t i = 0; i < line.size(); ++i) {
        const std::uint32_t v = rng();
        const std::uint8_t ends[4] = {0, 1, 254, 255};
        line[i] = kind == 0   ? 0
                  : kind == 1 ? 255
                  : kind == 2 ? (i % 2 ? 255 : 0)
                  : kind == 3 ? ends[v % 4]
                              : static_cast<std::uint8_t>(v);
      }
      rows_.Load(r, line.data(), r % 2 ? pix::EdgeRule::kReflect : pix::EdgeRule::kRepeat);
    }
  }
  const std::uint8_t* Row(std::size_t i) { return rows_.Row(i); }
  std::size_t Bytes() const { return rows_.Bytes(); }
  pix::RowSet Three() { return {Row(0), Row(1), Row(2)}; }
  pix::DescreenRows Five() { return {Row(0), Row(1), Row(2), Row(3), Row(4)}; }

  // The output of one kernel form: the row's bytes (the vector forms write
  // whole groups beyond them, into the output row's padding).
  template <class Kernel>
  std::vector<std::uint8_t> Out(Kernel kernel) {
    std::uint8_t* out = rows_.Row(5);
    kernel(out);
    return std::vector<std::uint8_t>(out, out + Bytes());
  }

 private:
  pix::PaddedRows rows_;
};

const std::uint32_t kWidths[] = {1, 2, 5, 15, 16, 17, 31, 33, 64, 101};

TEST(RowKernels, FilterRowsGiveTheirVectorFormsBytes) {
  std::mt19937 rng(7);
  const pix::KernelMode modes[] = {pix::KernelMode::kSharpen3x3, pix::KernelMode::kSharpenCross,
                                   pix::KernelMode::kUnsharp, pix::KernelMode::kBox};
  for (std::uint32_t width : kWidths)
    for (std::uint32_t bpp : {1u, 3u})
      for (int trial = 0; trial < 8; ++trial) {
        Rows rows(width, bpp, rng);
        const std::size_t bytes = rows.Bytes();
        const int step = static_cast<int>(bpp);
        const pix::RowSet three = rows.Three();
        auto where = [&] {
          return " width " + std::to_string(width) + " bpp " + std::to_string(bpp) + " trial " + std::to_string(trial);
        };
        for (pix::KernelMode mode : modes)
          for (int strength : {0, 9, 10, 40, 100, 128, 200, 229, 255}) {
            const auto plain =
                rows.Out([&](std::uint8_t* o) { pix::KernelRow(three, o, bytes, step, mode, strength); });
            const auto vector =
                rows.Out([&](std::uint8_t* o) { pix::KernelRowSse2(three, o, bytes, step, mode, strength); });
            ASSERT_EQ(plain, vector) << "mode " << int(mode) << " strength " << strength << where();
          }
        for (pix::WideMode mode : {pix::WideMode::kWeighted, pix::WideMode::kBox}) {
          const auto plain = rows.Out([&](std::uint8_t* o) { pix::WideBlurRow(three, o, bytes, step, mode); });
          const auto vector = rows.Out([&](std::uint8_t* o) { pix::WideBlurRowSse2(three, o, bytes, step, mode); });
          ASSERT_EQ(plain, vector) << "blur " << int(mode) << where();
        }
        const auto plain = rows.Out([&](std::uint8_t* o) { pix::MedianRow(three, o, bytes, step); });
        const auto vector = rows.Out([&](std::uint8_t* o) { pix::MedianRowSse2(three, o, bytes, step); });
        ASSERT_EQ(plain, vector) << "median" << where();
      }
}

TEST(RowKernels, DescreenRowsGiveTheirVectorFormsBytes) {
  std::mt19937 rng(11);
  for (std::uint32_t width : kWidths)
    for (std::uint32_t bpp : {1u, 3u})
      for (int trial = 0; trial < 8; ++trial) {
        Rows rows(width, bpp, rng);
        const pix::DescreenRows five = rows.Five();
        for (std::uint8_t filter : {1, 2, 3, 6, 8, 9, 10, 11, 12, 13}) {
          const auto plain =
              rows.Out([&](std::uint8_t* o) { pix::DescreenRow(filter, five, o, rows.Bytes(), int(bpp)); });
          const auto vector =
              rows.Out([&](std::uint8_t* o) { pix::DescreenRowSse2(filter, five, o, rows.Bytes(), int(bpp)); });
          ASSERT_EQ(plain, vector) << "filter " << int(filter) << " width " << width << " bpp " << bpp << " trial "
                                   << trial;
        }
      }
}

}  // namespace
