// Building the scaler's enlargement and reduction tables.
#include "scanner/imaging/core/scale/scale_tables.h"

#include <cmath>

namespace pix {
namespace {

std::uint32_t Fixed(double weight) { return static_cast<std::uint32_t>(weight * kOne + 0.5); }

// The window's weights, normalised to sum to kOne; the rounding remainder
// goes to (or comes off) the middle tap.
void Normalise(ReduceTap* taps, const double* weights, std::uint32_t count, double sum) {
  std::int64_t total = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    taps[k].weight = static_cast<std::uint32_t>(weights[k] * kOne / sum + 0.5);
    total += taps[k].weight;
  }
  const std::int64_t mid = std::int64_t{taps[count / 2].weight} + (std::int64_t{kOne} - total);
  taps[count / 2].weight = static_cast<std::uint32_t>(mid < 0 ? 0 : mid);
}

}  // namespace

double CubicWeight(double t) {
  if (t == 0) return 1;
  if (t >= 1) return 0;
  return 2 * t * t * t - 3 * t * t + 1;
}

bool BuildEnlargeTable(std::uint32_t n, std::uint32_t m, HeapArray<EnlargeEntry>* table) {
  if (!table->Allocate(m)) return false;
  const float scale = static_cast<float>(m) / static_cast<float>(n);
  for (std::uint32_t i = 1; i <= m; ++i) {
    const double x = i / static_cast<double>(scale);
    const double c = std::trunc(x);
    std::uint32_t w0 = Fixed(CubicWeight(std::fabs(x - c)));
    std::uint32_t w1 = w0 == kOne ? 0 : Fixed(CubicWeight(std::fabs(x - (c + 1))));
    if (w0 + w1 == 0) {
      w0 = w1 = kHalf;
    } else if (w0 + w1 != kOne) {
      w0 = static_cast<std::uint32_t>(std::uint64_t{w0} * kOne / (w0 + w1));
      w1 = kOne - w0;
    }
    EnlargeEntry e{static_cast<std::int32_t>(c) - 1, w0, w1};
    // Rounding may put the last sample a hair past the last source sample:
    // it is that sample, and nothing after it is read.
    if (e.index >= static_cast<std::int32_t>(n) - 1) e = {static_cast<std::int32_t>(n) - 1, kOne, 0};
    (*table)[i - 1] = e;
  }
  return true;
}

bool BuildReduceTable(std::uint32_t n, std::uint32_t m, ReduceTable* table) {
  const float c = static_cast<float>(m) / static_cast<float>(n);
  float radius = 1.0f / c;
  if (c > 0.83f && c < 0.95f) radius *= 1.2f;
  const double d = radius;
  const std::uint64_t maxTaps = static_cast<std::uint64_t>(2 * d + 1);
  if (maxTaps > UINT32_MAX || !table->counts.Allocate(m) || !table->taps.Allocate(std::uint64_t{m} * maxTaps))
    return false;
  HeapArray<double> weights;
  if (!weights.Allocate(maxTaps)) return false;
  table->samples = m;
  table->stride = static_cast<std::uint32_t>(maxTaps);
  for (std::uint32_t j = 0; j < m; ++j) {
    // One output sample sits at the middle of the source.
    const double h = m == 1 ? (n - 1) / 2.0 : static_cast<double>(n - 1) * j / (m - 1);
    ReduceTap* taps = table->taps.get() + std::size_t{j} * maxTaps;
    std::uint32_t count = 0;
    double sum = 0;
    for (double r = std::ceil(h - d); r <= std::floor(h + d) && count < maxTaps; ++r) {
      const double w = CubicWeight(std::fabs(h - r) / d) / d;
      if (w == 0) continue;
      taps[count].index = r - 1 < 0 ? 0 : static_cast<std::int32_t>(r - 1);
      weights[count] = w;
      sum += w;
      ++count;
    }
    if (count < 2 || std::fabs(sum) <= 1.0 / (1 << 23)) {
      taps[0] = {static_cast<std::int32_t>(j), kOne};
      count = 1;
    } else {
      Normalise(taps, weights.get(), count, sum);
    }
    table->counts[j] = count;
  }
  return true;
}

}  // namespace pix
