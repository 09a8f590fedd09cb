// Compare-and-exchange networks built at compile time: Batcher's odd-even
// merge sort of n values, cut down to the comparators that decide the
// chosen ranks, and applied to byte lanes with every step unrolled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "scanner/imaging/core/filter/byte_lanes.h"

namespace pix {
namespace {

struct Comparator {
  std::uint8_t low, high;  // after the step, position low holds the smaller value
};

struct Network {
  static constexpr std::size_t kMax = 80;
  Comparator steps[kMax] = {};
  std::size_t count = 0;
};

// The network that leaves positions first..last (ranks, 0 the smallest) of
// n <= 16 values as a full sort would: Batcher's network for the next power
// of two, without the comparators that touch the missing values (they would
// hold +infinity and never move) or that no chosen rank depends on.
constexpr Network SelectionNetwork(std::size_t n, std::size_t first, std::size_t last) {
  Network sort;
  std::size_t p = 1;
  while (p < n) p <<= 1;
  for (std::size_t q = 1; q < p; q <<= 1) {
    for (std::size_t k = q; k >= 1; k >>= 1) {
      for (std::size_t j = k % q; j + k < p; j += 2 * k) {
        for (std::size_t i = 0; i < k && i + j + k < p; ++i) {
          const std::size_t a = i + j, b = i + j + k;
          if (a / (2 * q) == b / (2 * q) && b < n) {
            sort.steps[sort.count++] = Comparator{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
          }
        }
      }
    }
  }
  // Backwards: a comparator matters when a position it writes still matters.
  bool needed[16] = {};
  for (std::size_t r = first; r <= last; ++r) needed[r] = true;
  bool keep[Network::kMax] = {};
  for (std::size_t s = sort.count; s-- > 0;) {
    const Comparator c = sort.steps[s];
    if (needed[c.low] || needed[c.high]) {
      keep[s] = true;
      needed[c.low] = needed[c.high] = true;
    }
  }
  Network chosen;
  for (std::size_t s = 0; s < sort.count; ++s) {
    if (keep[s]) chosen.steps[chosen.count++] = sort.steps[s];
  }
  return chosen;
}

template <typename Net, std::size_t... I>
inline void RunNetwork(__m128i* v, std::index_sequence<I...>) {
  (Order(v[Net::kSteps.steps[I].low], v[Net::kSteps.steps[I].high]), ...);
}

// Applies Net::kSteps (a constexpr Network) to byte lanes.
template <typename Net>
inline void ApplyNetwork(__m128i* v) {
  RunNetwork<Net>(v, std::make_index_sequence<Net::kSteps.count>{});
}

}  // namespace
}  // namespace pix
