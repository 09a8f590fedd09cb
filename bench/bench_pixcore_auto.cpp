// PixCore's automatic detections on synthetic previews: milliseconds per
// call, one thread.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "scanner/imaging-earlier/core/early_auto_crop.h"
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

}  // namespace
