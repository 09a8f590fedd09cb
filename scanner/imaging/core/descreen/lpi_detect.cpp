// DetectLpiColor over a two-dimensional radix-2 transform built from the
// Danielson-Lanczos butterflies with a trigonometric twiddle recurrence.
#include <cmath>
#include <utility>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/descreen/descreen_internal.h"
#include "scanner/imaging/core/descreen/screen_detect.h"

namespace pix {
namespace {

// Clearing the lowest set bit leaves 0 for a power of two: 8 & 7 = 0, but 6 & 5 = 4. Zero needs
// its own test; 1 passes.
bool PowerOfTwo(std::uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

// Transforms n complex values in place, stored as real and imaginary part in turn. The result is
// not scaled, so a transform with direction 1 followed by one with -1 multiplies the data by n.
int FFT1D(double* data, std::uint32_t n, int direction) {
  if (!PowerOfTwo(n)) return 0;
  // Indices below count doubles from 1, two per value.
  auto at = [data](std::uint64_t i) -> double& { return data[i - 1]; };
  const std::uint64_t nn = 2ull * n;
  std::uint64_t j = 1;
  for (std::uint64_t i = 1; i < nn; i += 2) {
    // j is the bit-reversed partner of i. Swapping only when j > i exchanges each pair once; for n
    // = 8, value 1 (001) trades places with value 4 (100).
    if (j > i) std::swap(at(j), at(i)), std::swap(at(j + 1), at(i + 1));
    // Adds one to j from the top bit downwards, carrying towards the lower bits.
    std::uint64_t m = n;
    while (m >= 2 && j > m) j -= m, m >>= 1;
    j += m;
  }
  for (std::uint64_t mmax = 2; nn > mmax; mmax <<= 1) {
    const std::uint64_t step = mmax << 1;
    // direction must be 1 or -1: it sets the sign of the angle and is part of the divisor.
    const double theta = 6.28318530717959 / (direction * static_cast<double>(mmax));
    const double half = std::sin(0.5 * theta);
    // wpr is cos(theta) - 1, written through the half angle so that small angles lose no digits to
    // cancellation.
    const double wpr = -2.0 * half * half, wpi = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    for (std::uint64_t m = 1; m < mmax; m += 2) {
      for (std::uint64_t i = m; i <= nn; i += step) {
        const std::uint64_t k = i + mmax;
        const double tr = wr * at(k) - wi * at(k + 1);
        const double ti = wr * at(k + 1) + wi * at(k);
        // The upper value needs the old at(i), so it is written before at(i) is changed.
        at(k) = at(i) - tr;
        at(k + 1) = at(i + 1) - ti;
        at(i) += tr;
        at(i + 1) += ti;
      }
      // The update of wi needs wr from before this step.
      const double old = wr;
      wr = wr * wpr - wi * wpi + wr;
      wi = wi * wpr + old * wpi + wi;
    }
  }
  return 1;
}

int FFT2D(double* data, std::uint32_t rows, std::uint32_t columns, int direction) {
  if (!PowerOfTwo(rows) || !PowerOfTwo(columns)) return 0;
  for (std::uint32_t r = 0; r < rows; ++r)
    if (FFT1D(data + 2ull * r * columns, columns, direction) == 0) return 0;
  HeapArray<double> column;
  // A refusal here leaves the rows already transformed, so data is no longer the input.
  if (!column.Allocate(2ull * rows)) return 0;
  for (std::uint32_t c = 0; c < columns; ++c) {
    for (std::uint32_t r = 0; r < rows; ++r) {
      column[2ull * r] = data[2ull * (static_cast<std::uint64_t>(r) * columns + c)];
      column[2ull * r + 1] = data[2ull * (static_cast<std::uint64_t>(r) * columns + c) + 1];
    }
    if (FFT1D(column.get(), rows, direction) == 0) return 0;
    for (std::uint32_t r = 0; r < rows; ++r) {
      data[2ull * (static_cast<std::uint64_t>(r) * columns + c)] = column[2ull * r];
      data[2ull * (static_cast<std::uint64_t>(r) * columns + c) + 1] = column[2ull * r + 1];
    }
  }
  return 1;
}

std::uint8_t DetectLpiColor(const std::uint8_t* block, std::uint32_t lines, std::uint32_t width, std::uint32_t* peakRow,
                            std::uint32_t* peakColumn) {
  if (block == nullptr || peakRow == nullptr || peakColumn == nullptr) return kLpiNoAddress;
  if (!PowerOfTwo(lines) || !PowerOfTwo(width)) return kLpiNotPowerOfTwo;
  if (lines != width) return kLpiNotSquare;
  const std::uint64_t n = lines;
  // Below 8 x 8 the threshold's divisor (n/2)^2 / 8 is 0: no cell can be judged.
  if (n <= 4) return *peakRow = 0, *peakColumn = 0, kLpiDone;
  HeapArray<double> z;
  HeapArray<float> power;
  const std::uint64_t half = n / 2;
  if (!z.Allocate(2 * n * n) || !power.Allocate(half * half)) return kLpiTransformFailed;
  // Only the real parts are written; the imaginary parts rely on the zeros left by Allocate. The
  // block is read as n * n bytes with no padding between lines.
  for (std::uint64_t i = 0; i < n * n; ++i) z[2 * i] = block[i];
  if (FFT2D(z.get(), lines, width, 1) == 0) return kLpiTransformFailed;
  for (std::uint64_t v = 0; v < half; ++v)
    for (std::uint64_t u = 0; u < half; ++u) {
      const double re = z[2 * (v * n + u)], im = z[2 * (v * n + u) + 1];
      power[v * half + u] = static_cast<float>(std::log(1.0 + std::sqrt(re * re + im * im)));
    }
  double sum = 0.0;
  const std::uint64_t quarter = n / 4;
  // Sums the triangle u + v < n / 4 at the low frequencies, the zero frequency included.
  for (std::uint64_t v = 0; v < quarter; ++v)
    for (std::uint64_t u = 0; u < quarter - v; ++u) sum += power[v * half + u];
  // The divisor equals quarter * quarter / 2, about the number of cells in the triangle. At n = 64
  // it is 128 for 136 cells, so the threshold is about 1.33 times their mean.
  const double threshold = sum / static_cast<double>(half * half / 8) * 1.25;
  float best = 0.0f;
  std::uint32_t row = 0, col = 0;
  for (std::uint64_t v = 0; v < half; ++v)
    for (std::uint64_t u = 0; u < half; ++u) {
      float p = power[v * half + u];
      // The disc includes its edge: (18, 24) gives exactly 900 and is dropped, (18, 25) is kept.
      // Up to n = 32 the farthest cell, (15, 15), gives 450, so such blocks end at (0, 0).
      if (p < threshold || v * v + u * u <= 900) p = 0.0f;
      if (p > best) best = p, row = static_cast<std::uint32_t>(v), col = static_cast<std::uint32_t>(u);
    }
  *peakRow = row;
  *peakColumn = col;
  return kLpiDone;
}

}  // namespace pix
