// RenderPreview of a 300 dpi A4 preview (2480 x 3508) with one colour job over
// the whole bed into the 256 x 352 screen bitmap, through ToneGrid's and
// PixCoreS's cores bound as the panel binds them: after a curve change (the
// tables rebuilt), after a scroll (tables unchanged) and with faded colour
// compensation (the restoration analysed on every render), at zoom 1, 2, 8.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/preview_render.h"
#include "scanner/panel/tests/core_libraries.h"

namespace {

constexpr std::int32_t kWidth = 2480, kHeight = 3508, kDpi = 300;

// A photograph-like page: smooth colour gradients with some texture.
void Page(std::int32_t x, std::int32_t y, std::uint8_t* p) {
  const std::uint32_t n = static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u) >> 28;
  p[0] = static_cast<std::uint8_t>((x * 255 / kWidth + n) & 0xFF);
  p[1] = static_cast<std::uint8_t>((y * 255 / kHeight + 2 * n) & 0xFF);
  p[2] = static_cast<std::uint8_t>(((x + y) * 127 / kHeight + n) & 0xFF);
}

struct Setup {
  std::unique_ptr<panel_test::TestContext> t;
  std::vector<std::uint8_t> buffer;
  panel::RenderRequest request;

  explicit Setup(double zoom) {
    panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
    launch.device.tableDepth = 16;
    // Scan curves and the 3-D colour grid on, as a real device runs.
    launch.engine.grayBalanceTable = 1;
    launch.engine.lutProcess = 1;
    t.reset(new panel_test::TestContext(launch));
    if (!t->LoadDefaults() || !panel_test::BindCoreLibraries(*t)) std::abort();
    panel::ScanContext& ctx = *t->context;
    ctx.SetPreviewResolution(kDpi);
    panel_test::SetPreview(ctx, kWidth, kHeight, Page);
    if (!panel::SetJobArea(ctx, 0, 0, static_cast<double>(kWidth) / kDpi, static_cast<double>(kHeight) / kDpi, 0,
                           -1))
      std::abort();
    ctx.SetJobBrightContrast(10, 15, -1, 0);
    buffer.assign(panel::PreviewRowBytes(256) * 352, 0);
    request.left = 900;
    request.top = 1200;
    request.width = 256;
    request.height = 352;
    request.buffer = buffer.data();
    request.bufferBytes = buffer.size();
    request.zoom = zoom;
    request.jobTables = true;
  }
  panel::ScanContext& ctx() { return *t->context; }
};

// The job's master curve alternates between two shapes.
void ChangeCurve(panel::ScanContext& ctx, bool second) {
  ToneCurveRecord curves[4];
  ctx.GetJobCurves(-1, curves);
  curves[3].pointCount = 3;
  curves[3].points[0] = {0, 0};
  curves[3].points[1] = {128, second ? 150 : 110};
  curves[3].points[2] = {255, 255};
  ctx.SetJobCurves(curves, -1, 0);
}

void Run(benchmark::State& state, int mode) {
  Setup s(static_cast<double>(state.range(0)));
  panel::PreviewRenderer renderer(s.ctx());
  if (mode == 2) s.ctx().SetJobFadedColor(1, -1, 0);
  renderer.RenderPreview(s.request);
  bool flip = false;
  for (auto _ : state) {
    if (mode == 0) ChangeCurve(s.ctx(), flip = !flip);
    if (mode == 1) s.request.left = (s.request.left + 7) % 1800;
    if (renderer.RenderPreview(s.request) != 1) state.SkipWithError("render failed");
    benchmark::DoNotOptimize(s.buffer.data());
  }
}

void BM_RenderAfterCurveChange(benchmark::State& state) { Run(state, 0); }
void BM_RenderAfterScroll(benchmark::State& state) { Run(state, 1); }
void BM_RenderFadedCompensation(benchmark::State& state) { Run(state, 2); }

// For comparison: the job image over the whole area (every pixel converted),
// which the shown-pixels path avoids.
void BM_WholeJobImage(benchmark::State& state) {
  Setup s(1.0);
  panel::PreviewRenderer renderer(s.ctx());
  bool flip = false;
  for (auto _ : state) {
    ChangeCurve(s.ctx(), flip = !flip);
    const std::int32_t area[4] = {0, 0, kWidth, kHeight};
    std::memcpy(renderer.clipped, area, sizeof area);
    if (renderer.MakeJobImage(false) != 1) state.SkipWithError("no job image");
    renderer.FreeJobImage();
  }
}

BENCHMARK(BM_RenderAfterCurveChange)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderAfterScroll)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFadedCompensation)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeJobImage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
