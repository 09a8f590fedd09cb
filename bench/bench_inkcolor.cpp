// Colour conversion of the synthetic A4 600 dpi page: three-, four- and
// six-ink types, with neutral and with non-neutral colour settings.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "printer/inkcolor/core/inkcolor_core.h"
#include "tools/lutgen/lutgen.h"
#include "tools/testpage/testpage.h"

namespace {

constexpr std::int16_t kSwath600 = 5200;

// The page as colorpipe hands rows to ColorConvert: 4 bytes per pixel.
struct Page {
  const testpage::PageFormat& layout = testpage::kA4At600;
  std::vector<std::uint8_t> rows;
  std::vector<std::uint8_t> lut = lutgen::BuildImage(lutgen::Mode::kPlausible, lutgen::FileId::kBackup);
  Page() : rows(static_cast<std::size_t>(layout.width) * layout.height * 4) {
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(layout.width) * 3);
    for (int y = 0; y < layout.height; ++y) {
      testpage::RenderRowBGR(layout, y, bgr.data());
      std::uint8_t* out = &rows[static_cast<std::size_t>(y) * layout.width * 4];
      for (int x = 0; x < layout.width; ++x) {
        out[4 * x] = bgr[3 * x];
        out[4 * x + 1] = bgr[3 * x + 1];
        out[4 * x + 2] = bgr[3 * x + 2];
        out[4 * x + 3] = 0;
      }
    }
  }
};

const Page& ThePage() {
  static const Page page;
  return page;
}

// range(0): conversion type; range(1): 1 for the settings a user might pick
// (brightness +1, contrast -1, saturation +2, tone -2 steps), which send every
// memo miss through saturation and tone.
void BM_InkcolorA4Page600(benchmark::State& state) {
  const Page& page = ThePage();
  const int type = static_cast<int>(state.range(0));
  const bool adjusted = state.range(1) != 0;
  std::int32_t offset = 0, size = 0;
  inkcolor::LookupColorTable(&offset, &size, 0, type, 0, 3, 0);
  const std::uint8_t* table = page.lut.data() + offset;
  const std::uint8_t* tables[3] = {table, table, table};
  std::vector<std::uint8_t> planes(6 * static_cast<std::size_t>(kSwath600));
  const int width = page.layout.width;
  for (auto _ : state) {
    // One converter per page, as colorpipe makes one per job: the memo starts cold.
    inkcolor::ColorConverter* cv = adjusted ? inkcolor::CreateConverter(type, tables, 25, -25, 50, -25, kSwath600)
                                            : inkcolor::CreateConverter(type, tables, 0, 0, 0, 0, kSwath600);
    for (int y = 0; y < page.layout.height; ++y)
      inkcolor::ConvertRow(cv, &page.rows[static_cast<std::size_t>(y) * width * 4], planes.data(), 0,
                           static_cast<std::int16_t>(width));
    benchmark::DoNotOptimize(planes.data());
    inkcolor::DestroyConverter(cv);
  }
  const double pixels = static_cast<double>(width) * page.layout.height;
  state.counters["Mpx"] = benchmark::Counter(pixels * 1e-6 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InkcolorA4Page600)
    ->ArgNames({"type", "adjusted"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({6, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
