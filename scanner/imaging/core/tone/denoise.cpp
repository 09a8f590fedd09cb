// Two-band denoising of one line: pair means and third differences, small
// differences cleared and the rest raised, the line rebuilt and smoothed.
// Every step is IEEE double arithmetic in the order written.
#include <cmath>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/tone/colour_enhance.h"

namespace pix {
namespace {

constexpr double kThreshold = 10;
constexpr double kGain = 1.05;
constexpr double kEightThirds = 2.6666666666666665;

// Four lifting passes over a cyclic sequence whose length is a multiple of 4.
void DenoiseSmooth(double* v, std::size_t m) {
  auto back = [&](std::size_t k, std::size_t d) { return v[(k + m - d) % m]; };
  auto ahead = [&](std::size_t k, std::size_t d) { return v[(k + d) % m]; };
  for (std::size_t k = 0; k < m; k += 2) v[k] = (18 * v[k] - 3 * (back(k, 1) + ahead(k, 1))) * (1.0 / 17);
  for (std::size_t k = 0; k < m; k += 4) v[k] = (578 * v[k] + 17 * (back(k, 2) + ahead(k, 2))) * (1.0 / 577);
  for (std::size_t k = 2; k < m; k += 4) v[k] = v[k] + (back(k, 2) + ahead(k, 2)) * (1.0 / 34);
  for (std::size_t k = 1; k < m; k += 2) v[k] = v[k] - (back(k, 1) + ahead(k, 1)) * (1.0 / 6);
}

// One channel of n samples (a multiple of 8) in x, with n more as work.
void DenoiseSignal(double* x, double* work, std::size_t n) {
  const std::size_t h = n / 2;
  double* a = work;
  double* d = work + h;
  // DenoiseAnalyze, the samples wrapping around.
  for (std::size_t j = 0; j < h; ++j) {
    const double before = x[(2 * j + n - 1) % n], x0 = x[2 * j], x1 = x[2 * j + 1], after = x[(2 * j + 2) % n];
    a[j] = (x0 + x1) / 2;
    d[j] = (before - 3 * x0 + 3 * x1 - after) / 8;
  }
  // DenoiseShrink.
  for (std::size_t j = 0; j < h; ++j) d[j] = std::fabs(d[j]) <= kThreshold ? 0.0 : d[j] * kGain;
  // DenoiseSynthesize: the even and odd halves into x, smoothed apart.
  double* even = x;
  double* odd = x + h;
  for (std::size_t k = 0; k < h; ++k) {
    const double prev = a[(k + h - 1) % h], next = a[(k + 1) % h];
    even[k] = (3 * a[k] + prev) / 8 - d[k] / 2;
    odd[k] = (3 * a[k] + next) / 8 + d[k] / 2;
  }
  DenoiseSmooth(even, h);
  DenoiseSmooth(odd, h);
  for (std::size_t k = 0; k < n; ++k) work[k] = x[k];
  for (std::size_t k = 0; k < h; ++k) {
    x[2 * k] = work[k] * kEightThirds;
    x[2 * k + 1] = work[h + k] * kEightThirds;
  }
}

std::uint8_t ToByte(double x) {
  const double y = x + 0.5;
  if (y > 255) return 255;
  if (y < 0) return 0;
  return static_cast<std::uint8_t>(y);
}

}  // namespace

bool DenoiseRow(std::uint8_t* line, std::uint32_t width, std::uint8_t kind) {
  if (width < 8 || (kind != 1 && kind != 2)) return true;
  const std::size_t n = width & ~7u;
  HeapArray<double> values;
  if (!values.Allocate(2 * std::uint64_t{n})) return false;
  const std::size_t channels = kind == 2 ? 3 : 1;
  for (std::size_t c = 0; c < channels; ++c) {
    for (std::size_t i = 0; i < n; ++i) values[i] = line[i * channels + c];
    DenoiseSignal(values.get(), values.get() + n, n);
    for (std::size_t i = 0; i < n; ++i) line[i * channels + c] = ToByte(values[i]);
  }
  return true;
}

}  // namespace pix
