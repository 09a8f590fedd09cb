// A page through colorpipe's job handle (size check, landscape shift, MIDB
// record at zlib's default level, record write), on the synthetic A4 page.
// bench_tagstream measures the bare record encoding; this adds what
// CHR_WritePrinter does around it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "printer/colorpipe/core/colorpipe_core.h"
#include "shared/quince_devmode.h"
#include "tools/testpage/testpage.h"

namespace {

class NullSpooler final : public colorpipe::Host {
 public:
  tagstream::WriteResult WritePrinter(void*, const void*, std::uint32_t count) override { return {true, count, 0}; }
};

// The page's bands as the driver hands them over: 400 rows at 600 dpi,
// bottom-up.
struct Bands {
  const int width = testpage::kA4At600.width;
  const std::uint64_t row_bytes = tagstream::MidbRowBytes(testpage::kA4At600.width);
  std::vector<ChrBandRect> rects;
  std::vector<std::vector<std::uint8_t>> bits;
  Bands() {
    const testpage::PageSpec& page = testpage::kA4At600;
    for (int top = 0; top < page.height; top += 400) {
      const int bottom = std::min(page.height, top + 400);
      std::vector<std::uint8_t> band(row_bytes * (bottom - top));
      for (int r = 0; r < bottom - top; ++r) testpage::RenderRowBGR(page, bottom - 1 - r, band.data() + row_bytes * r);
      rects.push_back({0, top, width, bottom});
      bits.push_back(std::move(band));
    }
  }
};

const Bands& PageBands() {
  static Bands bands;
  return bands;
}

// One page per iteration. Each band is copied into a work buffer first (the
// landscape shift changes the bits in place), in both variants alike.
void RunPage(benchmark::State& state, const QUINCEDEVMODE& settings) {
  const Bands& bands = PageBands();
  NullSpooler spooler;
  void* const printer = reinterpret_cast<void*>(1);
  std::vector<std::uint8_t> work(bands.bits.front().size());
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &settings, printer);
    colorpipe::ChrStartPage(spooler, chr);
    for (std::size_t i = 0; i < bands.bits.size(); ++i) {
      const auto& band = bands.bits[i];
      std::memcpy(work.data(), band.data(), band.size());
      const auto count = static_cast<std::uint32_t>(band.size());
      if (!colorpipe::ChrWritePrinter(spooler, chr, &bands.rects[i], work.data(), count)) {
        state.SkipWithError("CHR_WritePrinter failed");
        break;
      }
      bytes += band.size();
    }
    colorpipe::ChrEndPage(spooler, chr);
    colorpipe::ChrEndDoc(spooler, chr);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ChrWritePrinterA4Page600(benchmark::State& state) {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  RunPage(state, dm);
}
BENCHMARK(BM_ChrWritePrinterA4Page600)->Unit(benchmark::kMillisecond);

// The same bands under landscape settings with side margins of 3.0 and
// 3.2 mm: every row is shifted left by 435 bytes before compression.
void BM_ChrWritePrinterA4Page600Shifted(benchmark::State& state) {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  dm.dmPublic.dmOrientation = 2;
  dm.dmPrivate.dmMarginLeft = 30;
  dm.dmPrivate.dmMarginRight = 32;
  RunPage(state, dm);
}
BENCHMARK(BM_ChrWritePrinterA4Page600Shifted)->Unit(benchmark::kMillisecond);

}  // namespace
