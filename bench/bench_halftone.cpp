// Halftoning of the synthetic A4 600 dpi page, per core, method and mode:
// dot decisions per second on one core (every dot position of every plane
// of every output line counts once).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "printer/halftone/core/halftone_core.h"
#include "tools/httgen/httgen.h"
#include "tools/testpage/testpage.h"

namespace {

constexpr int kSwathWidth = 5200;  // colorpipe's swath at 600 dpi
const testpage::PageFormat& kPage = testpage::kA4At600;

// A stand-in for the colour conversion: complements, full under-colour
// removal for the four-ink core, and a light/dark split for the six-ink one.
void InkRow(int core, const std::uint8_t* rgb, std::uint8_t* planes) {
  const int w = kPage.width;
  for (int x = 0; x < w; ++x) {
    const int c = 255 - rgb[3 * x], m = 255 - rgb[3 * x + 1], y = 255 - rgb[3 * x + 2];
    const int k = std::min(c, std::min(m, y));
    auto dark = [](int v) { return v < 128 ? 0 : 2 * v - 255; };
    auto light = [](int v) { return v < 128 ? 2 * v : 2 * (255 - v) + 1; };
    std::uint8_t* p = planes;
    switch (core) {
      case 0: p[x] = static_cast<std::uint8_t>((c * 77 + m * 150 + y * 29) >> 8); break;
      case 1: p[x] = static_cast<std::uint8_t>(c), p[kSwathWidth + x] = static_cast<std::uint8_t>(m), p[2 * kSwathWidth + x] = static_cast<std::uint8_t>(y); break;
      case 2:
        p[x] = static_cast<std::uint8_t>(c - k), p[kSwathWidth + x] = static_cast<std::uint8_t>(m - k);
        p[2 * kSwathWidth + x] = static_cast<std::uint8_t>(y - k), p[3 * kSwathWidth + x] = static_cast<std::uint8_t>(k);
        break;
      default:
        p[x] = static_cast<std::uint8_t>(dark(c - k)), p[kSwathWidth + x] = static_cast<std::uint8_t>(dark(m - k));
        p[2 * kSwathWidth + x] = static_cast<std::uint8_t>(y - k), p[3 * kSwathWidth + x] = static_cast<std::uint8_t>(k);
        p[4 * kSwathWidth + x] = static_cast<std::uint8_t>(light(c - k));
        p[5 * kSwathWidth + x] = static_cast<std::uint8_t>(light(m - k));
        break;
    }
  }
}

// The whole page as one core's input rows; one core's page is kept at a time.
const std::vector<std::uint8_t>& PagePlanes(int core) {
  static int cached = -1;
  static std::vector<std::uint8_t> rows;
  if (cached != core) {
    const std::size_t rowBytes = static_cast<std::size_t>(halftone::PlaneCount(core)) * kSwathWidth;
    rows.assign(rowBytes * kPage.height, 0);
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(kPage.width));
    for (int y = 0; y < kPage.height; ++y) {
      testpage::RenderRowRGB(kPage, y, rgb.data());
      InkRow(core, rgb.data(), rows.data() + rowBytes * y);
    }
    cached = core;
  }
  return rows;
}

const std::vector<std::uint8_t>& TableFile() {
  static const std::vector<std::uint8_t> image = httgen::BuildTableFile(httgen::Contents::kPlausible);
  return image;
}

// Args: core, method, mode. An iteration is a band of 64 rows; the bands run
// down the page and start over.
void BM_Halftone(benchmark::State& state) {
  const int core = static_cast<int>(state.range(0));
  const int method = static_cast<int>(state.range(1));
  const int mode = static_cast<int>(state.range(2));
  const std::vector<std::uint8_t>& page = PagePlanes(core);
  halftone::HalftoneEngine* en =
      halftone::StartPage(core, method, kSwathWidth, 0, mode, TableFile().data(), 1, 4, 0);
  if (!en) {
    state.SkipWithError("no engine");
    return;
  }
  const int planes = halftone::PlaneCount(core);
  const std::size_t rowBytes = static_cast<std::size_t>(planes) * kSwathWidth;
  std::vector<std::uint8_t> out(halftone::OutputBytes(*en));
  // Ordered dither decides once per pixel, the diffusion methods F times.
  const int F = method >= 2 ? 1 : en->dotsPerPixel;
  const std::int64_t perLine = static_cast<std::int64_t>(planes) * F * kPage.width;
  const int band = 64;
  int row = 0;
  std::int64_t decisions = 0;
  for (auto _ : state) {
    for (int r = 0; r < band; ++r, ++row) {
      if (row == kPage.height) row = 0;
      const std::uint8_t* in = page.data() + rowBytes * row;
      for (int sub = 0; sub < en->linesPerRow; ++sub)
        halftone::Convert(en, in, out.data(), static_cast<std::uint16_t>(row), 0, static_cast<std::uint16_t>(kPage.width));
      benchmark::DoNotOptimize(out.data());
    }
    decisions += perLine * en->linesPerRow * band;
  }
  const double perPage = static_cast<double>(perLine) * en->linesPerRow * kPage.height;
  state.counters["dots/s"] = benchmark::Counter(static_cast<double>(decisions), benchmark::Counter::kIsRate);
  state.counters["s/page"] = benchmark::Counter(static_cast<double>(decisions) / perPage,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  halftone::EndPage(en);
}

void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"core", "method", "mode"});
  for (int core = 0; core < 4; ++core) {
    for (int mode : {0, 1, 2, 3, 4, 5, 6, 8, 9}) b->Args({core, 0, mode});
    b->Args({core, 1, 0});
    b->Args({core, 2, 0});
    b->Args({core, 3, 0});
  }
}
BENCHMARK(BM_Halftone)->Apply(Cases)->Unit(benchmark::kMillisecond);

}  // namespace
