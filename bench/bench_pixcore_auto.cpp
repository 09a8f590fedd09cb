// PixCore's automatic detections on synthetic previews (milliseconds per
// call) and its background removal on a full page (Mpx/s), one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "scanner/imaging-earlier/core/early_auto_crop.h"
#include "scanner/imaging-earlier/core/early_background.h"
#include "scanner/imaging-earlier/core/early_screen.h"
#include "scanner/imaging/tests/crop_testkit.h"

namespace {

using region_test::Picture;

constexpr std::uint32_t kW = 850, kH = 1170;

// A page turned 2 degrees on the dark lid, bottom-up as previews are.
const Picture& Page() {
  static const Picture p = crop_test::DocumentOnDark(kW, kH, 430, 580, 610, 860, 2.0).AsDib();
  return p;
}

void BM_AutoCropColor(benchmark::State& state) {
  const Picture& p = Page();
  const pix::CropImage image{p.data.data(), static_cast<std::int32_t>(p.bytesPerLine),
                             static_cast<std::int32_t>(p.width), static_cast<std::int32_t>(p.lines), true};
  pix::CropResult r;
  for (auto _ : state) benchmark::DoNotOptimize(r = pixcore::EarlyAutoCropColor(image, nullptr));
  state.counters["angle"] = r.angle;
}

BENCHMARK(BM_AutoCropColor)->Unit(benchmark::kMillisecond);

std::uint32_t Next(std::uint32_t* seed) {
  *seed = *seed * 1103515245u + 12345u;
  return *seed >> 16;
}

// Flat noise (levels 120 to 128): no edge and no window above the early
// stop, so every window position is scored.
void BM_AutoDescreenColor(benchmark::State& state) {
  constexpr std::uint32_t w = 1000, h = 1400, stride = 3 * w;
  static const std::vector<std::uint8_t> preview = [] {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(stride) * h);
    std::uint32_t seed = 1;
    for (auto& b : p) b = static_cast<std::uint8_t>(120 + Next(&seed) % 9);
    return p;
  }();
  pixcore::DescreenBlock r;
  for (auto _ : state)
    benchmark::DoNotOptimize(r = pixcore::EarlyAutoDescreenColor({preview.data(), stride, w, h}, nullptr));
  state.counters["scored"] = r.scored;
  state.counters["score"] = r.score;
}

BENCHMARK(BM_AutoDescreenColor)->Unit(benchmark::kMillisecond);

// A 5,000 x 7,000 page at 600 dpi: paper of 220 with noise, a colour
// photograph of gradients over its middle, lines of dark text below.
void BM_BkgroundRemoveColor(benchmark::State& state) {
  constexpr std::uint32_t w = 5000, h = 7000, stride = 3 * w;
  static const std::vector<std::uint8_t> page = [] {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(stride) * h);
    std::uint32_t seed = 7;
    for (std::uint32_t y = 0; y < h; ++y)
      for (std::uint32_t x = 0; x < w; ++x) {
        std::uint8_t* px = &p[static_cast<std::size_t>(y) * stride + 3 * x];
        const bool photo = x >= 800 && x < 4200 && y >= 1000 && y < 3500;
        const bool text = y >= 4000 && y < 5800 && (y / 60) % 2 == 0 && (x / 25) % 3 != 0 && x >= 500 && x < 4500;
        for (int c = 0; c < 3; ++c)
          px[c] = photo  ? static_cast<std::uint8_t>((x * (c + 1) / 17 + y * (3 - c) / 11) % 256)
                  : text ? static_cast<std::uint8_t>(30 + Next(&seed) % 20)
                         : static_cast<std::uint8_t>(216 + Next(&seed) % 9);
      }
    return p;
  }();
  static std::vector<std::uint8_t> out(page.size());
  for (auto _ : state) {
    pixcore::RemoveBackgroundColor({page.data(), stride, w, h}, out.data(), 128, 0);
    benchmark::ClobberMemory();
  }
  state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(w) * h * state.iterations() / 1e6,
                                               benchmark::Counter::kIsRate);
}

BENCHMARK(BM_BkgroundRemoveColor)->Unit(benchmark::kMillisecond);

}  // namespace
