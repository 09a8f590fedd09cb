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

#include "shared/chrdata.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/playback.h"
#include "tools/lanmonhost/render_sample.h"
#include "tools/testpage/testpage.h"

namespace {

const std::vector<std::uint8_t>& SpoolStream() {
  static const std::vector<std::uint8_t> stream =
      lmhost::RenderSampleStream(testpage::kA4At600, lmhost::SampleSettings(600), 400);
  return stream;
}

// The print mode under test. Resolution code 2 on plain paper with four inks
// is not one the print-mode table gives at 600 dpi, so the job's print half
// is set once the document has started and the engines are loaded again,
// the way a settings record inside the document reloads them.
struct ModeCase {
  std::uint32_t media;
  int quality;          // dmPrintQuality of the settings
  int code;             // resolution code wanted, -1: as the table gives it
  int planes, type;
};

struct Observer : lmhost::PlayObserver {
  const ModeCase& mode;
  lmhost::HostJob& job;
  lmhost::ChrApi api;
  std::uint64_t inflateNs = 0;
  Observer(const ModeCase& m, lmhost::HostJob& j, const lmhost::ChrApi& a) : mode(m), job(j), api(a) {}
  void DocumentStarted(void* handle) override {
    if (mode.code < 0) return;
    DVDATAREC* rec = job.record();
    rec->bQuality = static_cast<std::uint8_t>(mode.code);
    rec->bColorPlanes = static_cast<std::uint8_t>(mode.planes);
    static_cast<CHRDATA*>(handle)->iPrintModeType = mode.type;
    api.ResetPDEV(handle, job.settings(), nullptr);
  }
  void BandInflated(std::uint64_t, std::uint64_t ns) override { inflateNs += ns; }
};

void RunPage(benchmark::State& state, const ModeCase& mode) {
  std::vector<std::uint8_t> spool = SpoolStream();
  // The page's settings record (the third record) with the media and quality.
  auto* dm = reinterpret_cast<QUINCEDEVMODE*>(spool.data() + 12 + 8);
  dm->dmPublic.dmMediaType = mode.media;
  dm->dmPublic.dmPrintQuality = static_cast<std::int16_t>(mode.quality);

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
    Observer observer(mode, job, api);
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

void BM_LanmonA4Page600_Code2Plain4Inks(benchmark::State& state) { RunPage(state, {259, -2, 2, 4, 2}); }
void BM_LanmonA4Page600_Code3Plain4Inks(benchmark::State& state) { RunPage(state, {259, -2, -1, 0, 0}); }
void BM_LanmonA4Page600_Code4Photo3Inks(benchmark::State& state) { RunPage(state, {260, -2, -1, 0, 0}); }
void BM_LanmonA4Page600_Code8Photo3Inks(benchmark::State& state) { RunPage(state, {260, -4, -1, 0, 0}); }

BENCHMARK(BM_LanmonA4Page600_Code2Plain4Inks)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_LanmonA4Page600_Code3Plain4Inks)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_LanmonA4Page600_Code4Photo3Inks)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_LanmonA4Page600_Code8Photo3Inks)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
