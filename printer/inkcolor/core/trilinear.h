// Trilinear interpolation in a 17 x 17 x 17 cube with 16ths as weights.
// The per-corner weights of the driver (products of f or 16 - f per axis,
// summing to 4096, result >> 12) are applied one axis at a time on packed
// 16-bit lanes; integer sums are exact, so the result is the same.
#pragma once

#include <cstdint>

#include "printer/inkcolor/core/lut_layout.h"

namespace inkcolor {

template <int kNodeSize>
inline std::uint32_t LoadNode(const std::uint8_t* p) {
  std::uint32_t w = p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16;
  if constexpr (kNodeSize == 4) w |= static_cast<std::uint32_t>(p[3]) << 24;
  return w;
}

// Bytes b3 b2 b1 b0 to 16-bit lanes (b0 lowest).
inline std::uint64_t SpreadLanes(std::uint32_t w) {
  std::uint64_t x = w;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  return x;
}

// Node index and weight of one channel: n = v >> 4, f = (v & 15) + 1, so
// 255 falls wholly on node 16.
struct Axis {
  int n;
  std::uint64_t f;
  explicit Axis(int v) : n(v >> 4), f(static_cast<std::uint64_t>((v & 15) + 1)) {}
};

// Writes kNodeSize channels (3 or 4) to out.
template <int kNodeSize>
inline void Trilinear(const std::uint8_t* cube, const Axis& r, const Axis& g, const Axis& b, std::uint8_t* out) {
  constexpr int kStrideB = kNodeSize;
  constexpr int kStrideG = kNodeStrideG * kNodeSize;
  constexpr int kStrideR = kNodeStrideR * kNodeSize;
  const std::uint8_t* p = cube + (kNodeStrideR * r.n + kNodeStrideG * g.n + b.n) * kNodeSize;
  const std::uint64_t b1 = b.f, b0 = 16 - b.f;
  const std::uint64_t g1 = g.f, g0 = 16 - g.f;
  const std::uint64_t r1 = r.f, r0 = 16 - r.f;
  auto alongB = [&](const std::uint8_t* q) {
    return b0 * SpreadLanes(LoadNode<kNodeSize>(q)) + b1 * SpreadLanes(LoadNode<kNodeSize>(q + kStrideB));
  };
  // Lanes stay below 16 x 16 x 255 = 65,280 through two axes.
  const std::uint64_t lowR = g0 * alongB(p) + g1 * alongB(p + kStrideG);
  const std::uint64_t highR = g0 * alongB(p + kStrideR) + g1 * alongB(p + kStrideR + kStrideG);
  // The third axis needs 20 bits: even and odd lanes go to 32-bit lanes.
  constexpr std::uint64_t kEven = 0x0000FFFF0000FFFFull;
  const std::uint64_t even = r0 * (lowR & kEven) + r1 * (highR & kEven);
  const std::uint64_t odd = r0 * ((lowR >> 16) & kEven) + r1 * ((highR >> 16) & kEven);
  out[0] = static_cast<std::uint8_t>((even & 0xFFFFFFFFu) >> 12);
  out[1] = static_cast<std::uint8_t>((odd & 0xFFFFFFFFu) >> 12);
  out[2] = static_cast<std::uint8_t>((even >> 32) >> 12);
  if constexpr (kNodeSize == 4) out[3] = static_cast<std::uint8_t>((odd >> 32) >> 12);
}

}  // namespace inkcolor
