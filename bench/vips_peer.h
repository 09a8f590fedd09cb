// libvips as the peer of the image benchmarks: started once with its
// operation cache off, images wrapped from memory, every result computed on
// the calling thread into an output buffer the benchmark keeps from call to
// call (as the package's functions write into the caller's buffer).
#pragma once

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace vipspeer {

// Starts the library once (one worker, no operation cache); false when it
// cannot start.
bool Start();

// An 8-bit image of `bands` channels over the caller's tight rows (kept
// alive by the caller).
VipsImage* Wrap(const std::uint8_t* pixels, int width, int height, int bands);

// Computes an operation's result into `into` (sized once, then reused),
// strip by strip as libvips' own memory sink does, on the calling thread,
// and frees the result; returns the output pixel count, 0 when the
// operation failed.
std::uint64_t Finish(int status, VipsImage* out, std::vector<std::uint8_t>* into);

// The peers of the scalers, whose kernel is two taps when enlarging and a
// window of the reduction's width when reducing: vips_reduce with the
// linear kernel (its window stretched by the reduction), and vips_affine
// with the bilinear interpolator.
std::uint64_t ReduceLinear(const std::uint8_t* pixels, int width, int height, int bands, std::uint32_t targetWidth,
                           std::uint32_t targetLines, std::vector<std::uint8_t>* into);
std::uint64_t EnlargeBilinear(const std::uint8_t* pixels, int width, int height, int bands,
                              std::uint32_t targetWidth, std::uint32_t targetLines, std::vector<std::uint8_t>* into);

// The pairs each benchmark against libvips runs (its iterations): enough
// for a median and its spread, few enough for the slow enlargements.
constexpr int kPairs = 7;

// The median of a benchmark's paired ratios with the smallest and largest.
struct Spread {
  double median, min, max;
};
Spread SpreadOf(std::vector<double> ratios);

// One benchmark against libvips: each iteration runs `ours` and `peer` on
// the same input, their order swapped every iteration, each answering its
// output pixel count (0 when refused or failed). The counters give both
// rates in output Mpx/s and the ratio of our rate to the peer's, iteration
// by iteration: its median with the smallest and largest.
template <typename Ours, typename Peer>
void Compare(benchmark::State& state, Ours&& ours, Peer&& peer) {
  if (!Start()) {
    state.SkipWithError("libvips did not start");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double tOurs = 0, tPeer = 0;
  std::uint64_t pOurs = 0, pPeer = 0;
  std::vector<double> ratios;
  bool oursFirst = true;
  for (auto _ : state) {
    std::uint64_t a = 0, b = 0;
    double sa = 0, sb = 0;
    for (int side = 0; side < 2; ++side) {
      const bool runOurs = (side == 0) == oursFirst;
      const auto t0 = Clock::now();
      if (runOurs) {
        a = ours();
      } else {
        b = peer();
      }
      const double s = std::chrono::duration<double>(Clock::now() - t0).count();
      (runOurs ? sa : sb) = s;
    }
    oursFirst = !oursFirst;
    if (a == 0 || b == 0) {
      state.SkipWithError(a == 0 ? "a band was refused" : vips_error_buffer());
      return;
    }
    tOurs += sa;
    tPeer += sb;
    pOurs += a;
    pPeer += b;
    ratios.push_back((static_cast<double>(a) / sa) / (static_cast<double>(b) / sb));
  }
  const Spread spread = SpreadOf(ratios);
  state.counters["ours_Mpx/s"] = static_cast<double>(pOurs) / tOurs / 1e6;
  state.counters["peer_Mpx/s"] = static_cast<double>(pPeer) / tPeer / 1e6;
  state.counters["ratio"] = spread.median;
  state.counters["ratio_min"] = spread.min;
  state.counters["ratio_max"] = spread.max;
}

}  // namespace vipspeer
