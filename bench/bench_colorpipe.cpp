// A page through colorpipe's job handle (size check, landscape shift, MIDB
// record at zlib's default level, record write), on the synthetic A4 page.
// bench_tagstream measures the bare record encoding; this adds what
// CHR_WritePrinter does around it.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "printer/colorpipe/core/colorpipe_core.h"
#include "printer/colorpipe/core/render_bands.h"
#include "shared/quince_devmode.h"
#include "tools/testpage/testpage.h"

namespace {

// Takes every record; compresses the bands on `workers` threads (POSIX
// threads: this benchmark runs natively, the driver's own are Win32 threads).
class NullSpooler final : public colorpipe::Host {
 public:
  explicit NullSpooler(int workers) : workers_(workers) {}
  tagstream::WriteResult WritePrinter(void*, const void*, std::uint32_t count) override { return {true, count, 0}; }
  int BandWorkers() override { return workers_; }
  void RunJobs(int count, void (*job)(void*, int), void* context) override {
    struct Call {
      void (*job)(void*, int);
      void* context;
      int index;
    };
    auto run = [](void* p) -> void* {
      const Call* call = static_cast<const Call*>(p);
      call->job(call->context, call->index);
      return nullptr;
    };
    std::vector<Call> calls(static_cast<std::size_t>(count));
    std::vector<pthread_t> threads;
    for (int i = 1; i < count; ++i) {
      calls[i] = {job, context, i};
      pthread_t t;
      if (pthread_create(&t, nullptr, run, &calls[i]) == 0)
        threads.push_back(t);
      else
        job(context, i);
    }
    job(context, 0);
    for (pthread_t t : threads) pthread_join(t, nullptr);
  }

 private:
  int workers_;
};

// The driver's default: one worker per processor.
int DefaultWorkers() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

// The page's bands as the driver hands them over: 400 rows at 600 dpi,
// bottom-up.
struct Bands {
  const int width = testpage::kA4At600.width;
  const std::uint64_t row_bytes = tagstream::MidbRowBytes(testpage::kA4At600.width);
  std::vector<ChrBandRect> rects;
  std::vector<std::vector<std::uint8_t>> bits;
  Bands() {
    const testpage::PageFormat& page = testpage::kA4At600;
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
void RunPage(benchmark::State& state, const QUINCEDEVMODE& settings, int workers = 1) {
  const Bands& bands = PageBands();
  NullSpooler spooler(workers);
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
  state.counters["s/page"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["workers"] = workers;
  state.counters["round"] = colorpipe::render::RoundSize(workers, static_cast<std::uint32_t>(bands.bits.front().size()));
}

void BM_ChrWritePrinterA4Page600(benchmark::State& state) {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  RunPage(state, dm);
}
BENCHMARK(BM_ChrWritePrinterA4Page600)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same page with the bands compressed on one worker per processor.
void BM_ChrWritePrinterA4Page600DefaultWorkers(benchmark::State& state) {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  RunPage(state, dm, DefaultWorkers());
}
BENCHMARK(BM_ChrWritePrinterA4Page600DefaultWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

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
