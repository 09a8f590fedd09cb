// The language monitor's conversion of the shared synthetic A4 page at
// 600 dpi, from the spool stream's bands to the command stream, with the
// engines linked in: seconds per page and dot decisions per second (every
// dot position of every plane counts once), with and without inflating the
// bands (the language monitor's part: the "_rows" figures start at the band
// rows colorpipe receives), and each stage's share (inflating, colour
// conversion, halftoning, rasterpack, and colorpipe's own row work).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/lanmon_modes.h"
#include "shared/chrdata.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/playback.h"
#include "tools/lanmonhost/render_sample.h"
#include "tools/testpage/testpage.h"

namespace {

using lanmonbench::ModeCase;

const std::vector<std::uint8_t>& SpoolStream() {
  static const std::vector<std::uint8_t> stream =
      lmhost::RenderSampleStream(testpage::kA4At600, lmhost::SampleSettings(600), 400);
  return stream;
}

void RunPage(benchmark::State& state, const ModeCase& mode) {
  std::vector<std::uint8_t> spool = SpoolStream();
  lanmonbench::SetMode(spool, mode);

  lmhost::DirectHost host;
  host.InstallGeneratedTables();
  const lmhost::ChrApi api = lmhost::DirectChrApi(host);
  lmhost::SetStageTiming(true);
  double total_ns = 0, inflate_ns = 0;
  lmhost::StageTimes sum;
  double dots = 0;
  for (auto _ : state) {
    lmhost::Stages() = lmhost::StageTimes();
    lmhost::HostJob job;
    // The command stream goes on as it comes, the way the port takes it.
    job.sink = [](const std::uint8_t*, std::uint32_t) { return true; };
    lanmonbench::ModeObserver observer(mode, job, api);
    const auto start = std::chrono::steady_clock::now();
    const lmhost::PlayResult played = lmhost::Play(spool.data(), spool.size(), api, job, &observer);
    total_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (!played.ok) {
      state.SkipWithError(played.error.c_str());
      break;
    }
    const auto& st = lmhost::Stages();
    sum.color += st.color;
    sum.halftone += st.halftone;
    sum.raster += st.raster;
    inflate_ns += static_cast<double>(observer.inflateNs);
    dots += static_cast<double>(st.dotDecisions);
    const DVDATAREC& rec = *job.record();
    const int code = rec.bQuality;
    state.counters["code"] = code;
    state.counters["planes"] = rec.bColorPlanes;
  }
  lmhost::SetStageTiming(false);
  const double pages = static_cast<double>(state.iterations());
  const double other = total_ns - inflate_ns - sum.color - sum.halftone - sum.raster;
  state.counters["s/page"] = total_ns / pages * 1e-9;
  state.counters["Mdots/s"] = dots / total_ns * 1e3;
  // From band rows on, as colorpipe receives them (inflating is langmon's).
  state.counters["s/page_rows"] = (total_ns - inflate_ns) / pages * 1e-9;
  state.counters["Mdots/s_rows"] = dots / (total_ns - inflate_ns) * 1e3;
  state.counters["inflate%"] = 100.0 * inflate_ns / total_ns;
  state.counters["color%"] = 100.0 * sum.color / total_ns;
  state.counters["halftone%"] = 100.0 * sum.halftone / total_ns;
  state.counters["raster%"] = 100.0 * sum.raster / total_ns;
  state.counters["rows%"] = 100.0 * other / total_ns;
}

void BM_LanmonA4Page600_Code2Plain4Inks(benchmark::State& state) { RunPage(state, lanmonbench::ModeForCode(2)); }
void BM_LanmonA4Page600_Code3Plain4Inks(benchmark::State& state) { RunPage(state, lanmonbench::ModeForCode(3)); }
void BM_LanmonA4Page600_Code4Photo3Inks(benchmark::State& state) { RunPage(state, lanmonbench::ModeForCode(4)); }
void BM_LanmonA4Page600_Code8Photo3Inks(benchmark::State& state) { RunPage(state, lanmonbench::ModeForCode(8)); }

BENCHMARK(BM_LanmonA4Page600_Code2Plain4Inks)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_LanmonA4Page600_Code3Plain4Inks)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_LanmonA4Page600_Code4Photo3Inks)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_LanmonA4Page600_Code8Photo3Inks)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
