// The 8-bit power curves and histogram means the automatic film and
// faded-colour analyses measure channels with.
#pragma once

#include <cmath>
#include <cstdint>

namespace tonegrid {

// T_k[i] = trunc((i / 255)^(1 / k) x 255).
inline void PowerCurve8(double k, std::uint8_t out[256]) {
  const double e = 1 / k;
  for (int i = 0; i < 256; ++i) out[i] = static_cast<std::uint8_t>(std::pow(i / 255.0, e) * 255);
}

// 256 counters in 64 bits.
struct Histogram64 {
  std::uint64_t count[256] = {};

  std::uint64_t Total() const {
    std::uint64_t n = 0;
    for (std::uint64_t c : count) n += c;
    return n;
  }
  // Sum of i x count[i], divided by `total`.
  double Mean(double total) const {
    std::uint64_t sum = 0;
    for (int i = 0; i < 256; ++i) sum += count[i] * static_cast<std::uint64_t>(i);
    return static_cast<double>(sum) / total;
  }
  // The mean of the levels passed through `curve`.
  double MeanUnder(const std::uint8_t curve[256], double total) const {
    std::uint64_t sum = 0;
    for (int i = 0; i < 256; ++i) sum += count[i] * curve[i];
    return static_cast<double>(sum) / total;
  }
  double MeanUnderGamma(double k, double total) const {
    std::uint8_t curve[256];
    PowerCurve8(k, curve);
    return MeanUnder(curve, total);
  }
};

}  // namespace tonegrid
