// PixCoreS's region detection on synthetic bottom-up previews as the scan
// dialog passes them (flags 0x0F: several regions, tilted boxes, kinds):
// milliseconds per call, one thread.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "scanner/imaging/core/region/region_detect.h"
#include "scanner/imaging/tests/region_testkit.h"

namespace {

using region_test::Content;
using region_test::Picture;

// Four photographs (one turned, one gray) and a text block on white.
Picture Preview(std::uint32_t width, std::uint32_t lines) {
  Picture p(width, lines);
  const auto w = static_cast<std::int32_t>(width), h = static_cast<std::int32_t>(lines);
  region_test::PaintPhoto(p, ImageRect{w / 14, h / 16, w / 2 - 20, h / 3}, Content::kColour);
  region_test::PaintPhoto(p, ImageRect{w / 2 + 20, h / 12, w - w / 12, h / 3 + 10}, Content::kGray, 4.0);
  region_test::PaintPhoto(p, ImageRect{w / 10, h / 2, w / 2 - 30, h - h / 8}, Content::kColour);
  region_test::PaintPhoto(p, ImageRect{w / 2 + 30, h / 2 + 20, w - w / 10, h - h / 10}, Content::kText);
  return p.AsDib();
}

void BM_AutoDetectInfoColor(benchmark::State& state) {
  const auto width = static_cast<std::uint32_t>(state.range(0)), lines = static_cast<std::uint32_t>(state.range(1));
  const Picture p = Preview(width, lines);
  std::int32_t found = 0;
  for (auto _ : state) {
    AutoDetectInfoRectListElement* head = nullptr;
    found = pix::AutoDetectInfoColor(p.data.data(), p.bytesPerLine, width, lines, &head, 1, 0x0F, nullptr, 30, 100);
    pix::DelRegionList(head);
  }
  state.counters["regions"] = found;
}

BENCHMARK(BM_AutoDetectInfoColor)->Args({850, 1100})->Args({800, 700})->Unit(benchmark::kMillisecond);

}  // namespace
