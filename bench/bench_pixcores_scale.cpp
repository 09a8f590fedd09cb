// Band-wise scaling of the shared A4 page at 300 dpi, gray and colour, as
// one band and in 128-line bands: halved and to 90 % (the widened kernel)
// beside libvips' vips_reduce with its linear kernel (a window as wide as
// the reduction, as the scaler's), doubled beside vips_affine with its
// bilinear interpolator (two taps each way, as the scaler's); both on the
// calling thread, into output kept from call to call. One line per case:
// output Mpx/s of both and the median of the paired ratios with their
// spread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/pixcores_pages.h"
#include "bench/vips_peer.h"
#include "scanner/imaging/core/scale/scaler.h"
#include "shared/image_process_info.h"

namespace {

using pixbench::kPage;

// One pass over the page through a scaler; false when a band is refused.
bool ScalePage(pix::Scaler& scaler, bool colour, const std::uint8_t* page, std::uint32_t tw, std::uint32_t tl,
               std::uint32_t bandLines, std::uint8_t* out) {
  const std::uint32_t w = kPage.width, h = kPage.height;
  const auto sbpl = static_cast<std::uint32_t>(colour ? pixrec::LineBytesColor(w) : pixrec::LineBytesGray(w));
  const auto dbpl = static_cast<std::uint32_t>(colour ? pixrec::LineBytesColor(tw) : pixrec::LineBytesGray(tw));
  std::uint32_t seen = 0, produced = 0;
  while (seen < h) {
    const std::uint32_t n = std::min(bandLines, h - seen);
    const std::uint8_t position = n == h ? 3 : seen == 0 ? 0 : seen + n == h ? 2 : 1;
    const std::uint8_t* prev = seen ? page + std::size_t{seen - 1} * sbpl : nullptr;
    const pix::ScaleBand band{page + std::size_t{seen} * sbpl,
                              out + std::size_t{produced} * dbpl,
                              sbpl,
                              w,
                              n,
                              h,
                              dbpl,
                              tw,
                              tl,
                              0,
                              position,
                              prev};
    if (scaler.Scale(band) != 0) return false;
    produced += pix::BandOutputLines(n, seen, h, tl);
    seen += n;
  }
  return true;
}

// Args: colour (0/1), target in percent, band lines (0: one band).
void BM_PixCoreSScale(benchmark::State& state) {
  const bool colour = state.range(0) != 0;
  const auto percent = static_cast<std::uint32_t>(state.range(1));
  const std::uint32_t bandLines = state.range(2) ? static_cast<std::uint32_t>(state.range(2)) : kPage.height;
  const std::uint32_t tw = kPage.width * percent / 100, tl = kPage.height * percent / 100;
  const std::uint8_t* page = colour ? pixbench::A4Pages().colour.data() : pixbench::A4Pages().gray.data();
  std::vector<std::uint8_t> out(std::size_t{tl} * (colour ? pixrec::LineBytesColor(tw) : pixrec::LineBytesGray(tw)));
  std::vector<std::uint8_t> peerOut;
  pix::Scaler scaler(colour ? pix::ScaleKind::kColor : pix::ScaleKind::kGray);
  vipspeer::Compare(
      state,
      [&]() -> std::uint64_t {
        const bool done = ScalePage(scaler, colour, page, tw, tl, bandLines, out.data());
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

BENCHMARK(BM_PixCoreSScale)
    ->Name("PixCoreSScale_vs_vips_reduce_linear")
    ->ArgNames({"colour", "percent", "band"})
    ->ArgsProduct({{0, 1}, {50, 90}, {0, 128}})
    ->Iterations(vipspeer::kPairs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixCoreSScale)
    ->Name("PixCoreSScale_vs_vips_affine_bilinear")
    ->ArgNames({"colour", "percent", "band"})
    ->ArgsProduct({{0, 1}, {200}, {0, 128}})
    ->Iterations(vipspeer::kPairs)
    ->Unit(benchmark::kMillisecond);
