// The earlier build's scaling through its band pipeline (IPF_SCALE only) on
// the shared A4 page at 300 dpi, gray and colour, in 128-line bands:
// reduced to 25 % and 90 % beside libvips' vips_reduce with its linear
// kernel (a window as wide as the reduction, as the scaler's), enlarged to
// 200 % beside vips_affine with its bilinear interpolator (two taps each
// way, as the scaler's); both on the calling thread, into output kept from
// call to call. One line per case: output Mpx/s of both and the median of
// the paired ratios with their spread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/pixcores_pages.h"
#include "bench/vips_peer.h"
#include "scanner/imaging-earlier/core/early_state.h"
#include "shared/image_process_info.h"

namespace {

using pixbench::kPage;

// One pass over the page through the pipeline; false when a band is refused.
bool ScalePage(pix::Pipeline& pipeline, bool colour, const std::uint8_t* page, std::uint32_t tw, std::uint32_t tl,
               std::uint32_t bandLines, std::uint8_t* out) {
  const std::uint32_t w = kPage.width, h = kPage.height;
  ImageProcessInfo rec{};
  rec.bytesPerLine = static_cast<std::uint32_t>(colour ? pixrec::LineBytesColor(w) : pixrec::LineBytesGray(w));
  rec.width = w;
  rec.totalLines = h;
  rec.targetWidth = tw;
  rec.targetLines = tl;
  rec.pixelType = colour ? pixrec::PIXEL_COLOR : pixrec::PIXEL_GRAY;
  rec.flags = pixrec::IPF_SCALE;
  std::size_t written = 0;
  for (std::uint32_t seen = 0; seen < h;) {
    const std::uint32_t n = std::min(bandLines, h - seen);
    rec.bandLines = n;
    rec.bandPosition = seen == 0 ? (n == h ? pixrec::BAND_SINGLE : pixrec::BAND_FIRST) : pixrec::BAND_MIDDLE;
    // The pipeline writes over its source band only for steps before the
    // scaling; with the scaling alone the page is read, never written.
    auto* src = const_cast<std::uint8_t*>(page + std::size_t{seen} * rec.bytesPerLine);
    if (pipeline.Run(src, out + written, &rec, nullptr, pix::CallBuild()) != 1) return false;
    written += std::size_t{rec.outLines} * rec.outBytesPerLine;
    seen += n;
  }
  return true;
}

// Args: colour (0/1), target in percent.
void BM_PixCoreScale(benchmark::State& state) {
  const bool colour = state.range(0) != 0;
  const auto percent = static_cast<std::uint32_t>(state.range(1));
  const std::uint32_t tw = kPage.width * percent / 100, tl = kPage.height * percent / 100;
  const std::uint8_t* page = colour ? pixbench::A4Pages().colour.data() : pixbench::A4Pages().gray.data();
  std::vector<std::uint8_t> out(std::size_t{tl} * (colour ? pixrec::LineBytesColor(tw) : pixrec::LineBytesGray(tw)));
  std::vector<std::uint8_t> peerOut;
  pixcore::EarlyScaling scaling;
  pix::Pipeline pipeline(pixcore::EarlyPipelineOptions(&scaling));
  vipspeer::Compare(
      state,
      [&]() -> std::uint64_t {
        const bool done = ScalePage(pipeline, colour, page, tw, tl, 128, out.data());
        benchmark::DoNotOptimize(out.data());
        return done ? std::uint64_t{tw} * tl : 0;
      },
      [&] {
        const int bands = colour ? 3 : 1;
        return percent > 100 ? vipspeer::EnlargeBilinear(page, kPage.width, kPage.height, bands, tw, tl, &peerOut)
                             : vipspeer::ReduceLinear(page, kPage.width, kPage.height, bands, tw, tl, &peerOut);
      });
}

}  // namespace

BENCHMARK(BM_PixCoreScale)
    ->Name("PixCoreScale_vs_vips_reduce_linear")
    ->ArgNames({"colour", "percent"})
    ->ArgsProduct({{0, 1}, {25, 90}})
    ->Iterations(vipspeer::kPairs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixCoreScale)
    ->Name("PixCoreScale_vs_vips_affine_bilinear")
    ->ArgNames({"colour", "percent"})
    ->ArgsProduct({{0, 1}, {200}})
    ->Iterations(vipspeer::kPairs)
    ->Unit(benchmark::kMillisecond);
