// The filters' row kernels, plain and vector, on the same rows: every mode
// and strength (those whose 16-bit products wrap too), widths around the
// vector kernels' 16-byte groups, gray and colour steps, rows of edge values.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "scanner/imaging/core/filter/filter_internal.h"
#include "scanner/imaging/core/filter/tests/filter_reference.h"

namespace {

// Runs each row kernel and its SSE2 counterpart over the same generated rows and demands identical
// output, so the plain form serves as the reference for the vector one. For each width and pixel
// step, eight trials each build one set of rows, which the strength-driven kernels, the wide blurs
// and the median then share. The first mismatch ends the whole test.
TEST(RowKernels, FilterRowsGiveTheirVectorFormsBytes) {
  // The fixed seed gives the same number sequence on every run, so a failing case can be repeated.
  std::mt19937 rng(7);
  const pix::KernelMode modes[] = {pix::KernelMode::kSharpen3x3, pix::KernelMode::kSharpenCross,
                                   pix::KernelMode::kUnsharp, pix::KernelMode::kBox};
  for (std::uint32_t width : filtertest::kKernelWidths)
    for (std::uint32_t bpp : {1u, 3u})
      for (int trial = 0; trial < 8; ++trial) {
        filtertest::EdgeValueRows rows(width, bpp, rng);
        const std::size_t bytes = rows.Bytes();
        const int step = static_cast<int>(bpp);
        const pix::RowSet three = rows.Three();
        // Called only when an assertion fails, since gtest evaluates the streamed message just
        // then; passing cases build no strings.
        auto where = [&] {
          return " width " + std::to_string(width) + " bpp " + std::to_string(bpp) + " trial " + std::to_string(trial);
        };
        // Four modes by nine strengths make 36 comparisons per trial.
        for (pix::KernelMode mode : modes)
          for (int strength : {0, 9, 10, 40, 100, 128, 200, 229, 255}) {
            const auto plain =
                rows.Out([&](std::uint8_t* o) { pix::KernelRow(three, o, bytes, step, mode, strength); });
            const auto vector =
                rows.Out([&](std::uint8_t* o) { pix::KernelRowSse2(three, o, bytes, step, mode, strength); });
            ASSERT_EQ(plain, vector) << "mode " << int(mode) << " strength " << strength << where();
          }
        // These kernels take no strength, so the mode alone varies.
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

}  // namespace
