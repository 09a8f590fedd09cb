// PixCoreS's film frame detection on drawn holder previews (bottom-up, as
// the scan dialog holds them): the frame finders' scans over rows and
// columns at preview and at full resolutions, and the best-window search.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "scanner/imaging/core/film/film_frames.h"
#include "scanner/imaging/tests/film_testkit.h"

namespace {

using film_test::Picture;
using Routine = std::int32_t (*)(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t,
                                 ImageRect*, std::uint8_t);

// Runs one finder over a finished picture. The callers draw the picture in the argument list, so
// drawing ends before the timed loop starts, and the temporary lives until this function returns.
void RunRoutine(benchmark::State& state, Routine routine, const Picture& p, int dpi) {
  // Sized for the most frames a finder may report; each iteration reuses the same array.
  ImageRect frames[pixrec::kFramesMost];
  std::int32_t found = 0;
  for (auto _ : state) {
    found = routine(p.data.data(), p.bytesPerLine, p.width, p.lines, dpi, frames, 1);
    // Makes the compiler treat the rectangles as used, so the work of filling them can't be
    // dropped.
    benchmark::DoNotOptimize(frames);
  }
  state.counters["frames"] = found;
  // The total of pixels over all iterations, which kIsRate divides by the elapsed time: a picture
  // of 1,000 x 1,000 scanned 200 times in one second gives 200. Casting the width first keeps the
  // product in floating point.
  state.counters["Mpx"] =
      benchmark::Counter(static_cast<double>(p.width) * p.lines * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
}

void BM_Slides5x7(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  // One flag for each of the six values passed below, alternating so that both settings occur in
  // one picture.
  const bool lie[6] = {true, false, true, false, true, false};
  RunRoutine(state, pix::PositiveFrames5x7,
             film_test::Slides5x7(dpi, {90, 120, 150, 90, 120, 150}, lie).picture.AsDib(), dpi);
}
void BM_Strips5x7(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  // The second benchmark argument is the flag for the drawn strips; any value but 0 sets it.
  RunRoutine(state, pix::NegativeFrames5x7, film_test::Strips5x7(dpi, state.range(1) != 0, 20).picture.AsDib(), dpi);
}
void BM_StripHolderNegative(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  RunRoutine(state, pix::NegativeFramesBirch, film_test::BirchNegative(dpi, 4).picture.AsDib(), dpi);
}
void BM_Holder4x5Negative(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  RunRoutine(state, pix::NegativeFramesCedar, film_test::CedarNegative(dpi, 0).picture.AsDib(), dpi);
}
void BM_Holder8x10Slides(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  RunRoutine(state, pix::PositiveFramesAlder, film_test::AlderSlides(dpi, {1, 2, 1, 2, 1, 3}).picture.AsDib(), dpi);
}
void BM_Holder8x10Sheet(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  // The same finder as for the slides above, here on a single sheet instead of six entries.
  RunRoutine(state, pix::PositiveFramesAlder, film_test::AlderSheet(dpi, 364, 332, 278, 220).picture.AsDib(), dpi);
}
void BM_Holder8x10Strips(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  RunRoutine(state, pix::NegativeFramesAlder, film_test::AlderStrips(dpi, {58, 58, 58}).picture.AsDib(), dpi);
}

void BM_FindMaxWindowSum(benchmark::State& state) {
  const auto side = static_cast<std::int32_t>(state.range(0));
  // The cast comes first so that the product is formed in std::size_t.
  std::vector<std::uint32_t> values(static_cast<std::size_t>(side) * side);
  // Fixed arithmetic instead of a random source, so every run searches the same values. Where
  // std::size_t has 64 bits the product isn't cut to 32 before the shift, and the values rise with
  // i: 0, 632, 1265 and so on.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint32_t>((i * 2654435761u) >> 22);
  pix::WindowPos at;
  // The window scales with the grid: a side of 100 gives 80 by 50, a side of 250 gives 200 by 125.
  for (auto _ : state)
    benchmark::DoNotOptimize(pix::FindMaxWindowSum(values.data(), side, side, side * 4 / 5, side / 2, at));
}

BENCHMARK(BM_Slides5x7)->Arg(50)->Arg(150)->Arg(600)->Unit(benchmark::kMicrosecond);
// Pairs of dpi and strip flag; only 600 dpi is run with both settings.
BENCHMARK(BM_Strips5x7)->Args({50, 0})->Args({150, 1})->Args({600, 0})->Args({600, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StripHolderNegative)->Arg(50)->Arg(150)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Holder4x5Negative)->Arg(50)->Arg(150)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Holder8x10Slides)->Arg(60)->Arg(150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Holder8x10Sheet)->Arg(60)->Arg(150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Holder8x10Strips)->Arg(60)->Arg(150)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindMaxWindowSum)->Arg(100)->Arg(250)->Unit(benchmark::kMicrosecond);

}  // namespace
