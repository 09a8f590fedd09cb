// libvips as the peer of the image benchmarks: started once with one worker
// thread and its operation cache off, images wrapped from memory, results
// written to memory as a caller of the library would.
#pragma once

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <chrono>
#include <cstdint>

namespace vipspeer {

// Starts the library once (one worker, no operation cache); false when it
// cannot start.
bool Start();

// An 8-bit image of `bands` channels over the caller's tight rows (kept
// alive by the caller).
VipsImage* Wrap(const std::uint8_t* pixels, int width, int height, int bands);

// Resizes an 8-bit image of `bands` channels to targetWidth x targetLines
// with the cubic kernel (vips_reduce to shrink, vips_resize to enlarge);
// the output pixel count, 0 on failure.
std::uint64_t ResizeCubic(const std::uint8_t* pixels, int width, int height, int bands, std::uint32_t targetWidth,
                          std::uint32_t targetLines);

// Writes an operation's result to memory and frees both; returns the
// output pixel count, 0 when the operation failed.
std::uint64_t Finish(int status, VipsImage* out);

// One benchmark against libvips: each iteration runs `ours` and then
// `peer`, each answering its output pixel count (0 when refused or
// failed), and the counters give both rates in output Mpx/s and their ratio.
template <typename Ours, typename Peer>
void Compare(benchmark::State& state, Ours&& ours, Peer&& peer) {
  if (!Start()) {
    state.SkipWithError("libvips did not start");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double tOurs = 0, tPeer = 0;
  std::uint64_t pOurs = 0, pPeer = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const std::uint64_t a = ours();
    const auto t1 = Clock::now();
    const std::uint64_t b = peer();
    const auto t2 = Clock::now();
    if (a == 0 || b == 0) {
      state.SkipWithError(a == 0 ? "a band was refused" : vips_error_buffer());
      return;
    }
    tOurs += std::chrono::duration<double>(t1 - t0).count();
    tPeer += std::chrono::duration<double>(t2 - t1).count();
    pOurs += a;
    pPeer += b;
  }
  state.counters["pixcores_Mpx/s"] = pOurs / tOurs / 1e6;
  state.counters["vips_Mpx/s"] = pPeer / tPeer / 1e6;
  state.counters["ratio"] = (pOurs / tOurs) / (pPeer / tPeer);
}

}  // namespace vipspeer
