// The resampling passes of the earlier build's scaler.
#include "scanner/imaging-earlier/core/scale_passes.h"

#include <algorithm>
#include <cstring>

#include "shared/cpu_features.h"
#include "shared/ieee_rounding.h"

namespace pixcore {
namespace {

// Resamples lines of gray or colour bytes along and down the image, from weight tables made
// beforehand. Enlarging blends two neighbours with integer weights in 128ths, while reducing sums
// a run of weighted samples in floats and rounds once at the end. The passes down work on one
// band: the table is indexed by the image's output line, and the source line in it is made
// relative to the band by the count of lines seen before. Nothing is kept between calls, so the
// caller supplies the history line and the working buffers.
std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The range is tested before the cast, since converting a float outside the byte's range is
// undefined. 99.6 becomes 100.1 and then 100.
std::uint8_t RoundSum(float v) {
  const float r = v + 0.5f;
  return r <= 0.0f ? 0 : r >= 255.0f ? 255 : static_cast<std::uint8_t>(r);
}

template <std::uint32_t B>
void EnlargeAcrossOf(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::uint32_t outputs,
                     const EnlargeEntry* table) {
  std::uint8_t ext[B];
  // The pixel left of the line continues the slope of the first two: 100 and 130 give 70. It is
  // computed before the loop, because an in-place run overwrites those pixels.
  for (std::uint32_t c = 0; c < B; ++c) ext[c] = width < 2 ? in[c] : Clamp255(2 * in[c] - in[B + c]);
  // From the last output to the first, as the pass may run in place.
  for (std::uint32_t j = outputs; j-- > 0;) {
    const EnlargeEntry& e = table[j];
    const std::uint8_t* a = e.index < 0 ? ext : in + static_cast<std::size_t>(e.index) * B;
    std::uint8_t* o = out + std::size_t{j} * B;
    // A full weight takes one sample and does not touch the next. An entry whose index is the last
    // pixel needs this weight, as index + 1 would lie past the line.
    if (e.w1 == 128) {
      for (std::uint32_t c = 0; c < B; ++c) o[c] = a[c];
      continue;
    }
    const std::uint8_t* b = in + static_cast<std::size_t>(e.index + 1) * B;
    for (std::uint32_t c = 0; c < B; ++c) {
      // 100 and 200 with weights 96 and 32 give 16004 >> 7 = 125.
      const unsigned v = (a[c] * unsigned{e.w1} + b[c] * unsigned{e.w2} + 4) >> 7;
      o[c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
    }
  }
}

// Each source byte is read by several windows: it is made a float once.
// Two outputs are summed side by side, each in its pairs' order, so that
// their two chains of additions overlap.
template <std::uint32_t B>
void ReduceAcrossOf(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::uint32_t outputs,
                    const ReduceTable& table, float* line) {
  // `line` must hold width x B floats.
  for (std::size_t i = 0; i < std::size_t{width} * B; ++i) line[i] = static_cast<float>(in[i]);
  // Indices are used unchecked here, so they must already lie inside the line, as ReflectIndices
  // leaves them.
  const auto add = [line](const ReducePair& p, float* s) {
    const float* px = line + static_cast<std::size_t>(p.index) * B;
    for (std::uint32_t c = 0; c < B; ++c) s[c] += px[c] * p.weight;
  };
  std::uint32_t j = 0;
  for (; j + 1 < outputs; j += 2) {
    const ReducePair* p = table.Pairs(j);
    const ReducePair* q = table.Pairs(j + 1);
    const std::uint32_t n = table.Count(j), m = table.Count(j + 1);
    float s[B] = {}, t[B] = {};
    std::uint32_t k = 0;
    for (; k < n && k < m; ++k) {
      add(p[k], s);
      add(q[k], t);
    }
    // The two windows may differ in length. With 5 and 4 pairs, the shared loop stops at k = 4 and
    // the fifth pair of the first output is added here.
    for (std::uint32_t r = k; r < n; ++r) add(p[r], s);
    for (std::uint32_t r = k; r < m; ++r) add(q[r], t);
    for (std::uint32_t c = 0; c < B; ++c) {
      out[std::size_t{j} * B + c] = RoundSum(s[c]);
      out[std::size_t{j + 1} * B + c] = RoundSum(t[c]);
    }
  }
  // An odd number of outputs leaves the last one without a partner.
  if (j < outputs) {
    float s[B] = {};
    for (std::uint32_t k = 0; k < table.Count(j); ++k) add(table.Pairs(j)[k], s);
    for (std::uint32_t c = 0; c < B; ++c) out[std::size_t{j} * B + c] = RoundSum(s[c]);
  }
}

}  // namespace

void EnlargeAcross(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::uint32_t outputs,
                   const EnlargeEntry* table, std::uint32_t bytesPerPixel) {
  if (bytesPerPixel == 3) {
    EnlargeAcrossOf<3>(in, out, width, outputs, table);
  } else {
    EnlargeAcrossOf<1>(in, out, width, outputs, table);
  }
}

void ReduceAcross(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, std::uint32_t outputs,
                  const ReduceTable& table, std::uint32_t bytesPerPixel, float* line) {
  const fp::FloatRounding ieee;  // the sums round as the vector kernel's do
  if (bytesPerPixel == 3) {
    ReduceAcrossOf<3>(in, out, width, outputs, table, line);
  } else {
    ReduceAcrossOf<1>(in, out, width, outputs, table, line);
  }
}

void ReduceAcrossFour(const std::uint8_t* const* in, std::uint8_t* const* out, std::uint32_t width,
                      std::uint32_t outputs, const ReduceTable& table, std::uint32_t bytesPerPixel, float* lanes) {
  if (cpu::Vector(cpu::kSSE2)) return ReduceAcrossFourSse2(in, out, width, outputs, table, bytesPerPixel, lanes);
  // The lines are done one after another, so they can share the same float buffer.
  for (int l = 0; l < 4; ++l) ReduceAcross(in[l], out[l], width, outputs, table, bytesPerPixel, lanes);
}

// Folds indices outside the line back into it, in place. On the left -2 becomes 2, so pixel 0 is
// not repeated; on the right, with width 10, index 10 becomes 9 and 11 becomes 8, so the last
// pixel is. The clamp catches windows wider than the line: with width 2, index -5 goes to 5, then
// -2, and ends at 0.
void ReflectIndices(ReduceTable* table, std::uint32_t width) {
  const auto w = static_cast<std::int64_t>(width);
  for (std::size_t k = 0; k < table->pairs.size(); ++k) {
    std::int64_t i = table->pairs[k].index;
    if (i < 0) i = -i;
    if (i >= w) i = 2 * w - 1 - i;
    table->pairs[k].index = static_cast<std::int32_t>(std::clamp<std::int64_t>(i, 0, w - 1));
  }
}

void EnlargeDown(const Rows& in, const std::uint8_t* history, const OutRows& out, std::uint32_t outLines,
                 std::uint32_t lineBytes, const EnlargeEntry* table, BandPlace place) {
  // The band needs at least one line, or the clamps below have no valid range.
  const auto last = static_cast<std::int64_t>(in.count) - 1;
  for (std::uint32_t k = outLines; k-- > 0;) {
    const EnlargeEntry& e = table[place.produced + k];
    const std::int64_t up = std::int64_t{e.index} - place.seen;
    const std::uint8_t* upper = up <= -1 ? history : in[static_cast<std::uint32_t>(std::min(up, last))];
    std::uint8_t* o = out[k];
    if (e.w1 == 128) {
      std::memcpy(o, upper, lineBytes);
      continue;
    }
    // At the band's last line there is no line below, so that line serves as both neighbours.
    const std::uint8_t* lower = in[static_cast<std::uint32_t>(std::clamp<std::int64_t>(up + 1, 0, last))];
    const unsigned w1 = e.w1, w2 = e.w2;
    for (std::uint32_t x = 0; x < lineBytes; ++x) {
      const unsigned v = (lower[x] * w2 + upper[x] * w1 + 4) >> 7;
      o[x] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
    }
  }
}

void ReduceDown(const Rows& in, const std::uint8_t* history, const OutRows& out, std::uint32_t outLines,
                std::uint32_t lineBytes, const ReduceTable& table, BandPlace place, float* sums) {
  const auto last = static_cast<std::int64_t>(in.count) - 1;
  const bool vector = cpu::Vector(cpu::kSSE2);
  const fp::FloatRounding ieee;  // the sums round as the vector kernel's do
  for (std::uint32_t k = 0; k < outLines; ++k) {
    const std::uint32_t j = place.produced + k;
    const ReducePair* p = table.Pairs(j);
    const std::uint32_t n = table.Count(j);
    const auto row = [&](std::uint32_t q) { return TapRow(in, history, p[q], place.seen, last); };
    std::uint8_t* o = out[k];
    std::uint32_t x = 0;
    // The vector kernel returns how many bytes of the line it has finished. The scalar code below
    // continues from that byte, and clears and uses just that part of `sums`.
    if (vector) x = ReduceDownLineSse2(in, history, p, n, place.seen, lineBytes, o);
    std::fill(sums + x, sums + lineBytes, 0.0f);
    // Adds whole source lines in the order of their pairs; the order matters, because float
    // additions in another order can round differently.
    for (std::uint32_t q = 0; q < n; ++q) {
      const std::uint8_t* r = row(q);
      const float w = p[q].weight;
      for (std::uint32_t y = x; y < lineBytes; ++y) sums[y] += static_cast<float>(r[y]) * w;
    }
    for (; x < lineBytes; ++x) o[x] = RoundSum(sums[x]);
  }
}

// Makes a line above the band by continuing the slope of its first two: 50 and 80 give 20, while
// 10 and 80 give -60, clamped to 0. A single line has no slope and is copied.
void ExtrapolatedLine(const Rows& band, std::uint32_t lineBytes, std::uint8_t* out) {
  if (band.count < 2) {
    std::memcpy(out, band[0], lineBytes);
    return;
  }
  const std::uint8_t* a = band[0];
  const std::uint8_t* b = band[1];
  for (std::uint32_t x = 0; x < lineBytes; ++x) out[x] = Clamp255(2 * a[x] - b[x]);
}

}  // namespace pixcore
