// The earlier build's resampling tables: enlarging entries of two source
// pixels with weights in 1/128 steps, and reducing lists of source pixels
// under a cubic window with single-precision weights. Both map output
// position j (0-based) to source coordinate (j + 1) / scale - 1.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"

namespace pixcore {

// k(t): 1 at 0, 2t^3 - 3t^2 + 1 inside (0, 1), 0 from 1 on.
float CubicWeight(float t);

// Output = (pixel[index] * w1 + pixel[index + 1] * w2 + 4) >> 7; w1 of 128
// copies pixel[index]. Index -1 stands for the extrapolated pixel.
struct EnlargeEntry {
  std::int32_t index;
  std::uint8_t w1, w2;
};

struct ReducePair {
  std::int32_t index;  // source index, may lie outside the source
  float weight;
};

// Per output position a run of pairs inside one flat array.
struct ReduceTable {
  pix::HeapArray<std::uint32_t> start;  // outputs + 1 offsets into pairs
  pix::HeapArray<ReducePair> pairs;
  float support = 0;  // source pixels the window reaches either side

  std::uint32_t Count(std::uint32_t j) const { return start[j + 1] - start[j]; }
  const ReducePair* Pairs(std::uint32_t j) const { return pairs.get() + start[j]; }
  void Reset() {
    start.Reset();
    pairs.Reset();
    support = 0;
  }
};

// 0 built; 12 when the source is longer than the output (enlarging) or
// shorter (reducing); 10 no memory.
std::uint8_t BuildEnlargeTable(std::uint32_t outputs, std::uint32_t sources, pix::HeapArray<EnlargeEntry>* table);
std::uint8_t BuildReduceTable(std::uint32_t outputs, std::uint32_t sources, ReduceTable* table);

}  // namespace pixcore
