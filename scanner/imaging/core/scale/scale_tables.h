// Sample positions and weights of the scaler, per direction: 24-bit fixed
// point (kOne = 1.0), a cubic weight, two taps per sample when enlarging and
// a stretched window of taps when reducing.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"

namespace pix {

constexpr std::uint32_t kOne = 1u << 24;
constexpr std::uint32_t kHalf = 1u << 23;

// 2t^3 - 3t^2 + 1 on 0 < t < 1, 1 at 0, 0 from 1 on.
double CubicWeight(double t);

// One output sample of an enlargement: source sample `index` (-1 is the
// sample before the first) weighted w0, and index + 1 weighted w1; w0 + w1
// is kOne.
struct EnlargeEntry {
  std::int32_t index;
  std::uint32_t w0;
  std::uint32_t w1;
};

struct ReduceTap {
  std::int32_t index;  // source r - 1 for a tap centred at r, at least 0
  std::uint32_t weight;
};

// One row of `stride` taps per output sample, `counts` of them in use.
struct ReduceTable {
  std::uint32_t samples = 0;
  std::uint32_t stride = 0;
  HeapArray<std::uint32_t> counts;
  HeapArray<ReduceTap> taps;

  const ReduceTap* Row(std::uint32_t j) const { return taps.get() + static_cast<std::size_t>(j) * stride; }
};

// n source samples to m > n. False when the table cannot be allocated.
bool BuildEnlargeTable(std::uint32_t n, std::uint32_t m, HeapArray<EnlargeEntry>* table);
// n source samples to 0 < m < n. False when the table cannot be allocated.
bool BuildReduceTable(std::uint32_t n, std::uint32_t m, ReduceTable* table);

}  // namespace pix
