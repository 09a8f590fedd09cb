// Row kernels of the trilinear conversion through a 33 x 33 x 33 grid. The
// 8-bit kernel keeps a node's three values in one 64-bit word (fields of 21
// bits at 0, 21 and 42): with a node spacing of 8 every weighted sum fits its
// field, so one multiply interpolates all three components, with the same
// truncations as three separate ones.
#pragma once

#include <cstdint>

namespace tonegrid {

constexpr std::uint64_t kPackedMask = 0xFFFFull | 0xFFFFull << 21 | 0xFFFFull << 42;

// (a (8 - f) + b f) >> 3 per field.
inline std::uint64_t LerpPacked(std::uint64_t a, std::uint64_t b, std::uint32_t f) {
  return ((a * (8 - f) + b * f) >> 3) & kPackedMask;
}

// Node offset and fraction of each 8-bit level of one axis, after the
// level's 1-D table: node n = level >> 3 times the axis' node stride.
struct Axis8 {
  std::uint32_t offset[256];
  std::uint32_t fraction[256];
};

// `curve` maps input levels first (null: identity); `stride` is 1089 for R,
// 33 for G, 1 for B.
inline void BuildAxis8(const std::uint8_t* curve, std::uint32_t stride, Axis8* axis) {
  for (int v = 0; v < 256; ++v) {
    const std::uint32_t level = curve ? curve[v] : static_cast<std::uint32_t>(v);
    axis->offset[v] = (level >> 3) * stride;
    axis->fraction[v] = level & 7;
  }
}

// One row of `width` pixels in place; R at byte `red` (0 or 2) of each
// pixel, B at 2 - red. The axes are R, G, B.
inline void ConvertRow8(const std::uint64_t* grid, const Axis8* axes, std::uint8_t* row, std::int32_t width,
                        int red) {
  const int blue = 2 - red;
  for (std::int32_t x = 0; x < width; ++x, row += 3) {
    const std::uint32_t r = row[red], g = row[1], b = row[blue];
    const std::uint64_t* p = grid + axes[0].offset[r] + axes[1].offset[g] + axes[2].offset[b];
    const std::uint32_t fr = axes[0].fraction[r], fg = axes[1].fraction[g], fb = axes[2].fraction[b];
    const std::uint64_t x00 = LerpPacked(p[0], p[1089], fr);
    const std::uint64_t x01 = LerpPacked(p[1], p[1090], fr);
    const std::uint64_t x10 = LerpPacked(p[33], p[1122], fr);
    const std::uint64_t x11 = LerpPacked(p[34], p[1123], fr);
    const std::uint64_t z = LerpPacked(LerpPacked(x00, x10, fg), LerpPacked(x01, x11, fg), fb);
    row[red] = static_cast<std::uint8_t>(z >> 8);
    row[1] = static_cast<std::uint8_t>(z >> 29);
    row[blue] = static_cast<std::uint8_t>(z >> 50);
  }
}

// One pixel, samples below 2^depth (callers clamp), node spacing
// 2^(depth - 5); output on the full 16-bit scale.
inline void TrilinearPixel(const std::uint16_t* grid, int depth, const std::uint32_t in[3], std::uint32_t out[3]) {
  const int s = depth - 5;
  const std::uint32_t d = 1u << s;
  std::uint32_t n[3], f[3];
  for (int c = 0; c < 3; ++c) {
    n[c] = in[c] >> s;
    f[c] = in[c] - (n[c] << s);
  }
  const std::uint16_t* p = grid + 3 * ((n[0] * 33 + n[1]) * 33 + n[2]);
  constexpr int kR = 3 * 1089, kG = 3 * 33, kB = 3;
  for (int c = 0; c < 3; ++c) {
    const std::uint16_t* q = p + c;
    auto lerp = [&](std::uint32_t a, std::uint32_t b, std::uint32_t w) { return (a * (d - w) + b * w) >> s; };
    const std::uint32_t x00 = lerp(q[0], q[kR], f[0]);
    const std::uint32_t x01 = lerp(q[kB], q[kR + kB], f[0]);
    const std::uint32_t x10 = lerp(q[kG], q[kR + kG], f[0]);
    const std::uint32_t x11 = lerp(q[kG + kB], q[kR + kG + kB], f[0]);
    out[c] = lerp(lerp(x00, x10, f[1]), lerp(x01, x11, f[1]), f[2]);
  }
}

}  // namespace tonegrid
