// PixCoreS's crop, multi-crop and screen detections on synthetic previews:
// milliseconds per call, one thread; and the crops' hot front end (the
// luminance and edge maps with their counts, the busy runs) alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "scanner/imaging/core/crop/auto_crop.h"
#include "scanner/imaging/core/crop/auto_crop_front.h"
#include "scanner/imaging/core/crop/multi_crop.h"
#include "scanner/imaging/core/descreen/screen_detect.h"
#include "scanner/imaging/tests/crop_testkit.h"

namespace {

using region_test::Content;
using region_test::Picture;

// Both previews are painted at this size, and BM_CropFront also uses it to count its pixels.
constexpr std::uint32_t kW = 850, kH = 1170;

// A document turned 4 degrees on the dark ground, bottom-up as previews are.
const Picture& Document() {
  // Painted on first use and then kept, so the benchmarks that call this share the same pixels.
  static const Picture p = crop_test::DocumentOnDark(kW, kH, 430, 580, 610, 860, 4.0).AsDib();
  return p;
}

// Three photographs (one turned) on white at 100 dpi.
const Picture& Photos() {
  static const Picture p = [] {
    Picture q(kW, kH);
    region_test::PaintPhoto(q, ImageRect{60, 70, 400, 420}, Content::kColour);
    region_test::PaintPhoto(q, ImageRect{470, 90, 790, 500}, Content::kColour, 4.0);
    region_test::PaintPhoto(q, ImageRect{100, 620, 740, 1080}, Content::kGray);
    return q.AsDib();
  }();
  return p;
}

// The view only points into p.data, so the Picture must outlive it; the ones passed here are
// function statics. The row order is taken from the picture itself.
pix::CropImage Of(const Picture& p) {
  return pix::CropImage{p.data.data(), static_cast<std::int32_t>(p.bytesPerLine), static_cast<std::int32_t>(p.width),
                        static_cast<std::int32_t>(p.lines), p.bottomUp};
}

void BM_AutoCropColor(benchmark::State& state) {
  pix::CropResult r;
  for (auto _ : state) benchmark::DoNotOptimize(r = pix::AutoCropColor(Of(Document()), nullptr));
  // The angle of the last call, to be held against the 4 degrees the document was drawn with.
  state.counters["angle"] = r.angle;
}

void BM_AutoCropColorPro(benchmark::State& state) {
  pix::CropResult r;
  for (auto _ : state) benchmark::DoNotOptimize(r = pix::AutoCropColorPro(Of(Document()), nullptr, nullptr));
  state.counters["angle"] = r.angle;
}

// The front end alone: the maps, counts and runs of the plain (3 x 3 sums)
// and Pro (Sobel) edge tests.
void BM_CropFront(benchmark::State& state) {
  const auto form = static_cast<pix::crop::Form>(state.range(0));
  // Taken once before the loop, so that only the maps and the runs are timed.
  const pix::crop::Frame f = pix::crop::TakeFrame(Of(Document()), nullptr, nullptr, false);
  for (auto _ : state) {
    // Fresh maps for each pass, so making and releasing them counts in the time. BuildMaps has to
    // fill them before FindRuns can read them.
    pix::crop::Maps maps;
    benchmark::DoNotOptimize(pix::crop::BuildMaps(Of(Document()), f, form, &maps));
    benchmark::DoNotOptimize(pix::crop::FindRuns(maps, form));
  }
  // One pass counts as 850 * 1170 = 994,500 pixels, whichever form is run.
  state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_AutoMultiCropColor(benchmark::State& state) {
  // Fetched before the loop, which keeps the painting out of the timing.
  const Picture& p = Photos();
  const pix::MultiCropImage image{p.data.data(), p.bytesPerLine, p.width, p.lines, true};
  std::int32_t found = 0;
  for (auto _ : state) {
    // Each call hands back its list through a head that starts as null. The loop below deletes
    // from the front, taking the next head from each delete until null, so lists don't pile up
    // over the iterations; this release is timed as well.
    AutoCropRectListElement* head = nullptr;
    found = pix::AutoMultiCropColor(image, &head, static_cast<std::uint8_t>(state.range(0)), nullptr, 30, 100);
    while (head != nullptr) head = pix::DelAutoCropElement(head);
  }
  state.counters["photos"] = found;
}

void BM_AutoDescreenColor(benchmark::State& state) {
  // One photograph over the whole picture, used as painted, without the AsDib step the crop
  // previews go through.
  static const Picture p = [] {
    Picture q(600, 600);
    region_test::PaintPhoto(q, ImageRect{0, 0, 599, 599}, Content::kColour);
    return q;
  }();
  ImageRect windows[3];
  for (auto _ : state)
    benchmark::DoNotOptimize(
        pix::AutoDescreenColor(p.data.data(), p.bytesPerLine, 600, 600, windows, 64, 64, nullptr, false));
}

void BM_DetectLpiColor(benchmark::State& state) {
  // The side of 256 must agree with the two sizes given to DetectLpiColor below.
  const std::vector<std::uint8_t> block = crop_test::CosineBlock(256, 60, 70, 50, 20);
  // Overwritten by each call; the counters report what the last one found.
  std::uint32_t row = 0, column = 0;
  for (auto _ : state) benchmark::DoNotOptimize(pix::DetectLpiColor(block.data(), 256, 256, &row, &column));
  state.counters["row"] = row;
  state.counters["column"] = column;
}

BENCHMARK(BM_AutoCropColor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoCropColorPro)->Unit(benchmark::kMillisecond);
// The arguments are cast straight to pix::crop::Form, so they must stay in step with that enum's
// values.
BENCHMARK(BM_CropFront)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoMultiCropColor)->Arg(0x01)->Arg(0x03)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoDescreenColor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectLpiColor)->Unit(benchmark::kMillisecond);

}  // namespace
