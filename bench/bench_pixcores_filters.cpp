// Neighbourhood filters and descreen of PixCoreS over the shared A4 page at
// 300 dpi, gray and colour, in 128-line bands as the band pipeline passes
// them, beside libvips filtering the same image with the same window
// (vips_conv, its integer convolution, with the same mask; vips_rank, its
// rank filter) on the calling thread into output kept from call to call;
// and the band pipeline descreening, sharpening and halving the colour
// page. One line per case: output Mpx/s of both and the median of the
// paired ratios with their spread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/pixcores_pages.h"
#include "bench/vips_peer.h"
#include "scanner/imaging/core/descreen/descreen.h"
#include "scanner/imaging/core/filter/filters.h"
#include "scanner/imaging/core/pipeline/pipeline.h"
#include "shared/image_process_info.h"

namespace {

const std::uint32_t kW = pixbench::kPage.width, kH = pixbench::kPage.height;
constexpr std::uint32_t kBand = 128;

// The peer's window: a convolution mask (rows of columns, with its scale) or
// a rank filter.
struct Peer {
  enum Kind { kConv, kRank } kind;
  int width, height;
  std::vector<double> mask;  // conv
  double scale;              // conv
  int index;                 // rank
};

struct Case {
  const char* name;
  bool descreen;
  pix::NeighbourFilter filter;  // neighbourhood filters
  std::uint8_t level;           // their level, or the descreen filter number
  Peer peer;
};

const Case kCases[] = {
    {"blur 1", false, pix::NeighbourFilter::kBlur, 1, {Peer::kConv, 3, 3, std::vector<double>(9, 1), 9, 0}},
    {"blur 2", false, pix::NeighbourFilter::kBlur, 2,
     {Peer::kConv, 5, 3, {2, 4, 6, 4, 2, 3, 6, 9, 6, 3, 2, 4, 6, 4, 2}, 63, 0}},
    {"blur 3", false, pix::NeighbourFilter::kBlur, 3, {Peer::kConv, 5, 3, std::vector<double>(15, 1), 15, 0}},
    {"sharpen 1", false, pix::NeighbourFilter::kSharpen, 1,
     {Peer::kConv, 3, 3, {-1, -1, -1, -1, 19, -1, -1, -1, -1}, 11, 0}},
    // c + 16 (c - S5 / 5) / 16: the cross 144, -16 around it, / 80.
    {"unsharp 16", false, pix::NeighbourFilter::kUnsharp, 16,
     {Peer::kConv, 3, 3, {0, -16, 0, -16, 144, -16, 0, -16, 0}, 80, 0}},
    {"make-clear 1", false, pix::NeighbourFilter::kMakeClear, 1,
     {Peer::kConv, 3, 3, {-1, -1, -1, -1, 10, -1, -1, -1, -1}, 2, 0}},
    {"median", false, pix::NeighbourFilter::kMedian, 0, {Peer::kRank, 3, 3, {}, 0, 4}},
    {"descreen 1", true, pix::NeighbourFilter::kMedian, 1, {Peer::kRank, 3, 3, {}, 0, 4}},
    {"descreen 3", true, pix::NeighbourFilter::kMedian, 3, {Peer::kRank, 5, 3, {}, 0, 7}},
    {"descreen 8", true, pix::NeighbourFilter::kMedian, 8, {Peer::kConv, 3, 3, {0, 1, 0, 1, 4, 1, 0, 1, 0}, 8, 0}},
    {"descreen 10", true, pix::NeighbourFilter::kMedian, 10,
     {Peer::kConv, 5, 3, {1, 2, 2, 2, 1, 2, 2, 4, 2, 2, 1, 2, 2, 2, 1}, 28, 0}},
    {"descreen 12", true, pix::NeighbourFilter::kMedian, 12,
     {Peer::kConv, 9, 5,
      {1, 0, 2, 0, 2, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 4, 0, 2, 0, 2,
       0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 2, 0, 2, 0, 1},
      28, 0}},
};

// One pass over the page in bands; the output (one line shorter per line of
// look-ahead) goes to `out`. False when a band is refused.
bool FilterPage(const Case& c, bool colour, const std::uint8_t* page, std::uint8_t* out, std::uint8_t* history) {
  const std::uint32_t bpl = colour ? 3 * kW : kW;
  const std::uint32_t look = c.descreen ? 2 : 1;
  std::uint32_t seen = 0, made = 0;
  while (seen < kH) {
    const std::uint32_t n = std::min(kBand, kH - seen);
    const std::uint8_t position = seen == 0 ? pixrec::BAND_FIRST : seen + n == kH ? pixrec::BAND_LAST : pixrec::BAND_MIDDLE;
    const std::uint8_t* src = page + std::size_t{seen} * bpl;
    std::uint8_t* dst = out + std::size_t{made} * bpl;
    std::uint8_t r;
    if (c.descreen) {
      const pix::FilterBand band{src, dst, bpl, kW, n, 0, position, history, nullptr};
      r = pix::RunDescreen(colour, band, c.level, pix::Build::kVector);
    } else {
      const pix::FilterBand band{src, dst, bpl, kW, n, 0, position, history, nullptr};
      r = pix::RunNeighbourFilter(c.filter, colour, c.level, band, pix::Build::kVector);
    }
    if (r != 0) return false;
    made += seen == 0 ? n - look : n;
    seen += n;
  }
  return true;
}

std::uint64_t VipsFilter(const Peer& peer, bool colour, const std::uint8_t* page, std::vector<std::uint8_t>* into) {
  VipsImage* in = vipspeer::Wrap(page, kW, kH, colour ? 3 : 1);
  VipsImage* out = nullptr;
  int status;
  if (peer.kind == Peer::kRank) {
    status = vips_rank(in, &out, peer.width, peer.height, peer.index, nullptr);
  } else {
    VipsImage* mask = vips_image_new_matrix_from_array(peer.width, peer.height, peer.mask.data(),
                                                       static_cast<int>(peer.mask.size()));
    vips_image_set_double(mask, "scale", peer.scale);
    status = vips_conv(in, &out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr);
    g_object_unref(mask);
  }
  g_object_unref(in);
  return vipspeer::Finish(status, out, into);
}

// Args: case, colour (0/1).
void BM_PixCoreSFilter(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  const bool colour = state.range(1) != 0;
  state.SetLabel(c.name);
  const std::uint8_t* page = colour ? pixbench::A4Pages().colour.data() : pixbench::A4Pages().gray.data();
  const std::uint32_t bpl = colour ? 3 * kW : kW;
  std::vector<std::uint8_t> out(std::size_t{bpl} * kH), history(4 * std::size_t{bpl}), peerOut;
  vipspeer::Compare(
      state,
      [&]() -> std::uint64_t {
        const bool done = FilterPage(c, colour, page, out.data(), history.data());
        benchmark::DoNotOptimize(out.data());
        return done ? std::uint64_t{kW} * (kH - (c.descreen ? 2 : 1)) : 0;
      },
      [&] { return VipsFilter(c.peer, colour, page, &peerOut); });
}

// The band pipeline on the colour page: descreen (300 dpi, 133 lpi: filter
// 10), unsharp mask, scaling to 50 %, in 128-line bands copied into the
// work buffer as a scanner would deliver them.
void BM_PixCoreSPipeline(benchmark::State& state) {
  const std::uint8_t* page = pixbench::A4Pages().colour.data();
  const std::uint32_t bpl = 3 * kW;
  std::vector<std::uint8_t> band(std::size_t{kBand} * bpl);
  std::vector<std::uint8_t> out(std::size_t{kH} * bpl);
  pix::Pipeline pipeline;
  std::uint64_t sourcePixels = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ImageProcessInfo rec{};
    rec.bytesPerLine = bpl;
    rec.width = kW;
    rec.totalLines = kH;
    rec.pixelType = pixrec::PIXEL_COLOR;
    rec.flags = pixrec::IPF_DESCREEN | pixrec::IPF_UNSHARP | pixrec::IPF_SCALE;
    rec.unsharpLevel = 16;
    rec.screenLpi = 133;
    rec.resolutionX = rec.resolutionY = 300;
    rec.targetWidth = kW / 2;
    rec.targetLines = (kH - 3) / 2;
    std::uint32_t seen = 0;
    std::size_t at = 0;
    while (seen < kH) {
      const std::uint32_t n = std::min(kBand, kH - seen);
      std::memcpy(band.data(), page + std::size_t{seen} * bpl, std::size_t{n} * bpl);
      rec.bandLines = n;
      rec.bandPosition = seen == 0 ? pixrec::BAND_FIRST : pixrec::BAND_MIDDLE;
      if (pipeline.Run(band.data(), out.data() + at, &rec, nullptr, pix::Build::kVector) != 1) {
        state.SkipWithError("a band was refused");
        return;
      }
      at += std::size_t{rec.outLines} * rec.outBytesPerLine;
      seen += n;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(out.data());
    sourcePixels += std::uint64_t{kW} * kH;
  }
  state.counters["ns/source_px"] = seconds * 1e9 / static_cast<double>(sourcePixels);
}

// The cases whose peer is of one kind.
std::vector<std::int64_t> CasesOf(Peer::Kind kind) {
  std::vector<std::int64_t> cases;
  for (std::size_t i = 0; i < std::size(kCases); ++i)
    if (kCases[i].peer.kind == kind) cases.push_back(static_cast<std::int64_t>(i));
  return cases;
}

}  // namespace

BENCHMARK(BM_PixCoreSFilter)
    ->Name("PixCoreSFilter_vs_vips_conv_integer")
    ->ArgNames({"case", "colour"})
    ->ArgsProduct({CasesOf(Peer::kConv), {0, 1}})
    ->Iterations(vipspeer::kPairs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixCoreSFilter)
    ->Name("PixCoreSFilter_vs_vips_rank")
    ->ArgNames({"case", "colour"})
    ->ArgsProduct({CasesOf(Peer::kRank), {0, 1}})
    ->Iterations(vipspeer::kPairs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixCoreSPipeline)->Unit(benchmark::kMillisecond);
