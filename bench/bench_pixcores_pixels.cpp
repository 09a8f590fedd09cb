// Pixel operations and luminance curves of PixCoreS over the shared A4 page
// at 300 dpi, gray or colour as each takes: pixels per second on one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "scanner/imaging/core/tone/lum_curve.h"
#include "scanner/imaging/core/pixel/pixel_ops.h"
#include "bench/pixcores_pages.h"

namespace {

const std::uint32_t kW = pixbench::kPage.width, kH = pixbench::kPage.height;

// The page, and room for any operation's output.
struct Pages {
  // References to the shared pages, not copies, so those pages must outlive this struct.
  const std::vector<std::uint8_t>& gray = pixbench::A4Pages().gray;
  const std::vector<std::uint8_t>& colour = pixbench::A4Pages().colour;
  // Members are initialised in the order they are declared, so colour has to stay above this line.
  // Three bytes per pixel are also room enough for the gray and one-bit results.
  std::vector<std::uint8_t> out = std::vector<std::uint8_t>(colour.size());
};

Pages& ThePages() {
  // Built on the first call, which each benchmark makes before its loop; the output buffer is then
  // shared by all operations.
  static Pages pages;
  return pages;
}

std::vector<float> Curve() {
  // One entry for each level a byte can hold.
  std::vector<float> t(256);
  pix::LumCurveBuild(t.data(), 8, 12, 240, 1.4f);
  return t;
}

// The values index kNames, so a new operation needs its name at the same place there and must come
// before kOpCount, which sizes that array and ends the registered range.
enum Op { kInvert, kMirrorGray, kMirrorColor, kGrayToBW, kHalftone, kTuneGray, kTuneColor, kTuneColorEx, kOpCount };
const char* const kNames[kOpCount] = {"InvertImg/colour",  "MirrorGray",         "MirrorColor",
                                      "GrayToBW",          "GrayToHalftone",     "PixelLumTuneGray",
                                      "PixelLumTuneColor", "PixelLumTuneColorEx"};

void BM_PixCoreSPixels(benchmark::State& state) {
  const Op op = static_cast<Op>(state.range(0));
  state.SetLabel(kNames[op]);
  Pages& p = ThePages();
  const std::vector<float> curve = Curve();
  const float mixes[2] = {0.4f, 0.3f};
  pix::HalftonePhase phase;
  std::uint8_t r = 0;
  for (auto _ : state) {
    switch (op) {
      case kInvert:
        // Inverting works on bytes alone, so the line is given as 3 * kW bytes with no width in
        // pixels.
        r = pix::InvertImg(p.colour.data(), p.out.data(), 3 * kW, kH, 0);
        break;
      case kMirrorGray:
        r = pix::MirrorGray(p.gray.data(), p.out.data(), kW, kW, kH, 0);
        break;
      case kMirrorColor:
        r = pix::MirrorColor(p.colour.data(), p.out.data(), 3 * kW, kW, kH, 0);
        break;
      case kGrayToBW:
        // kW / 8 is the output line at eight pixels to the byte, exact only for a width that is a
        // multiple of 8.
        r = pix::GrayToBW(p.gray.data(), p.out.data(), kW, kW, kH, kW / 8, 128, 0);
        break;
      case kHalftone:
        r = pix::GrayToHalftone(p.gray.data(), p.out.data(), kW, kW, kH, kW / 8, 0, 0, phase);
        break;
      case kTuneGray:
        r = static_cast<std::uint8_t>(pix::PixelLumTuneGray(p.gray.data(), p.out.data(), kW, kW, kH, 0, curve.data()));
        break;
      case kTuneColor:
        r = static_cast<std::uint8_t>(
            pix::PixelLumTuneColor(p.colour.data(), p.out.data(), 3 * kW, kW, kH, 0, curve.data(), 0.4f));
        break;
      case kTuneColorEx:
        r = static_cast<std::uint8_t>(
            pix::PixelLumTuneColorEx(p.colour.data(), p.out.data(), 3 * kW, kW, kH, 0, curve.data(), mixes));
        break;
      case kOpCount:
        break;
    }
    benchmark::DoNotOptimize(p.out.data());
  }
  // Tested once after the loop: r holds the status of the last call, and each iteration repeats
  // the same operation on the same page.
  if (r != 0) state.SkipWithError("refused");
  // This takes the pixels of one call, since the flag itself multiplies by the iterations and
  // divides by the time: 1,000,000 pixels, 50 iterations and 0.5 s give 100 million a second.
  state.counters["px/s"] = benchmark::Counter(double(kW) * kH, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// DenseRange includes its upper end, hence the - 1: 0 to 7 runs the eight operations and stays
// within kNames.
BENCHMARK(BM_PixCoreSPixels)->DenseRange(0, kOpCount - 1)->Unit(benchmark::kMillisecond);
