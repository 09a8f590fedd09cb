// Rotations of the shared A4 page at 300 dpi, gray and colour, on one
// thread: the right-angle copies at 90 and 270 degrees beside libvips'
// vips_rot, and the bilinear rotation by 7 degrees into the full box beside
// vips_rotate (bilinear, white background), libvips on the calling thread
// into output kept from call to call; output Mpx/s of both and the median
// of the paired ratios with their spread. Then the scan dialog's film preview path on an 800 x 1,000 colour
// preview: EnhanceSaturation with its table file read, and DenoiseRow.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/pixcores_pages.h"
#include "bench/vips_peer.h"
#include "scanner/imaging/core/tone/colour_enhance.h"
#include "scanner/imaging/core/rotate/rotate_any.h"
#include "shared/image_process_info.h"
#include "tools/satgen/satgen.h"

namespace {

using pixbench::kPage;
using vipspeer::Compare;

std::uint64_t LineBytes(bool colour, std::uint32_t width) {
  return colour ? pixrec::LineBytesColor(width) : pixrec::LineBytesGray(width);
}

// The shared page's lines are already padded to four bytes at its width.
static_assert(testpage::kA4At300.width % 4 == 0);
const pixbench::Pages& ThePages() { return pixbench::A4Pages(); }

using Clock = std::chrono::steady_clock;

// Args: colour (0/1), angle (90 or 270).
void BM_PixCoreSRotation90(benchmark::State& state) {
  const bool colour = state.range(0) != 0;
  const int angle = static_cast<int>(state.range(1));
  const std::uint32_t w = kPage.width, h = kPage.height;
  const std::uint8_t* page = colour ? ThePages().colour.data() : ThePages().gray.data();
  std::vector<std::uint8_t> out(LineBytes(colour, h) * w), peerOut;
  pix::QuarterTurner turner(colour ? pixrec::PIXEL_COLOR : pixrec::PIXEL_GRAY);
  const pix::QuarterBand band{page, out.data(), static_cast<std::uint32_t>(LineBytes(colour, w)), w, h, h,
                              static_cast<std::uint32_t>(LineBytes(colour, h)), 0, 3};
  Compare(
      state,
      [&]() -> std::uint64_t {
        const std::uint8_t r = turner.Rotate(band, static_cast<float>(angle));
        benchmark::DoNotOptimize(out.data());
        return r == 0 ? std::uint64_t{w} * h : 0;
      },
      [&]() -> std::uint64_t {
        VipsImage* in = vipspeer::Wrap(page, kPage.width, kPage.height, colour ? 3 : 1);
        VipsImage* turned = nullptr;
        const int status = vips_rot(in, &turned, angle == 90 ? VIPS_ANGLE_D90 : VIPS_ANGLE_D270, nullptr);
        g_object_unref(in);
        return vipspeer::Finish(status, turned, &peerOut);
      });
}

// Args: colour (0/1); 7 degrees into the full box, one self-contained call.
void BM_PixCoreSRotation7(benchmark::State& state) {
  const bool colour = state.range(0) != 0;
  const std::uint8_t type = colour ? pixrec::PIXEL_COLOR : pixrec::PIXEL_GRAY;
  const std::uint32_t w = kPage.width, h = kPage.height;
  const std::uint8_t* page = colour ? ThePages().colour.data() : ThePages().gray.data();
  pix::Turn turn;
  pix::TurnOfAngle(7, &turn);
  const pix::RotateBox box = pix::FullBox(w, h, turn);
  const auto outW = static_cast<std::uint32_t>(box.width), outH = static_cast<std::uint32_t>(box.height);
  std::vector<std::uint8_t> out(LineBytes(colour, outW) * outH), peerOut;
  pix::AnyTurner turner(type);
  pix::QuarterTurner quarter(type);
  const pix::RotateBand band{{page, out.data(), static_cast<std::uint32_t>(LineBytes(colour, w)), w, h, h,
                              static_cast<std::uint32_t>(LineBytes(colour, outW)), 0, 4},
                             nullptr};
  VipsInterpolate* bilinear = vips_interpolate_new("bilinear");
  VipsArrayDouble* white = vips_array_double_newv(1, 255.0);
  Compare(
      state,
      [&]() -> std::uint64_t {
        const std::uint8_t r = pix::RotateFull(band, 7, turner, quarter);
        benchmark::DoNotOptimize(out.data());
        return r == 0 ? std::uint64_t{outW} * outH : 0;
      },
      [&]() -> std::uint64_t {
        VipsImage* in = vipspeer::Wrap(page, kPage.width, kPage.height, colour ? 3 : 1);
        VipsImage* turned = nullptr;
        const int status = vips_rotate(in, &turned, 7.0, "interpolate", bilinear, "background", white, nullptr);
        g_object_unref(in);
        return vipspeer::Finish(status, turned, &peerOut);
      });
  vips_area_unref(VIPS_AREA(white));
  g_object_unref(bilinear);
}

// The film preview of the scan dialog: 800 x 1,000 colour pixels.
constexpr std::uint32_t kPreviewWidth = 800, kPreviewLines = 1000;

std::vector<std::uint8_t> Preview() {
  const auto bpl = LineBytes(true, kPreviewWidth);
  std::vector<std::uint8_t> img(bpl * kPreviewLines), row(3 * static_cast<std::size_t>(kPage.width));
  for (std::uint32_t y = 0; y < kPreviewLines; ++y) {
    testpage::RenderRowRGB(kPage, static_cast<int>(y * 3), row.data());
    std::copy(row.begin(), row.begin() + 3 * kPreviewWidth, img.begin() + y * bpl);
  }
  return img;
}

class FileSource final : public pix::TableSource {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {}
  std::size_t Read(std::uint8_t* out, std::size_t size) override { return std::fread(out, 1, size, f_); }

 private:
  std::FILE* f_;
};

// Per call: the table read from its file, then every pixel mapped.
void BM_PixCoreSEnhanceSaturation(benchmark::State& state) {
  const std::string path = "/tmp/bench_pixcores_sat121.bin";
  const std::vector<std::uint8_t> table = satgen::BuildTable(satgen::Mode::kPlausible);
  std::FILE* w = std::fopen(path.c_str(), "wb");
  if (w == nullptr || std::fwrite(table.data(), 1, table.size(), w) != table.size() || std::fclose(w) != 0) {
    state.SkipWithError("cannot write the table file");
    return;
  }
  const std::vector<std::uint8_t> preview = Preview();
  std::vector<std::uint8_t> img = preview, loaded(pix::kSatTableBytes);
  const auto bpl = static_cast<std::uint32_t>(LineBytes(true, kPreviewWidth));
  for (auto _ : state) {
    state.PauseTiming();
    img = preview;
    state.ResumeTiming();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    FileSource source(f);
    const bool whole = f != nullptr && pix::ReadSaturationTable(source, loaded.data());
    if (f != nullptr) std::fclose(f);
    if (!whole) {
      state.SkipWithError("short table");
      return;
    }
    pix::EnhanceSaturation(loaded.data(), img.data(), bpl, kPreviewWidth, kPreviewLines);
    benchmark::DoNotOptimize(img.data());
  }
  std::remove(path.c_str());
}

// One call per line, as the scan dialog makes them (colour, kind 2); the
// time is per preview, the counter per call.
void BM_PixCoreSDenoiseRows(benchmark::State& state) {
  const std::vector<std::uint8_t> preview = Preview();
  std::vector<std::uint8_t> img = preview;
  const auto bpl = LineBytes(true, kPreviewWidth);
  double seconds = 0;
  std::uint64_t calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    img = preview;
    state.ResumeTiming();
    const auto t0 = Clock::now();
    for (std::uint32_t y = 0; y < kPreviewLines; ++y) pix::DenoiseRow(&img[y * bpl], kPreviewWidth, 2);
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    calls += kPreviewLines;
    benchmark::DoNotOptimize(img.data());
  }
  state.counters["ms_per_call"] = seconds * 1e3 / static_cast<double>(calls);
}

}  // namespace

BENCHMARK(BM_PixCoreSRotation90)
    ->Name("PixCoreSRotation90_vs_vips_rot")
    ->ArgNames({"colour", "angle"})
    ->ArgsProduct({{0, 1}, {90, 270}})
    ->Iterations(vipspeer::kPairs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixCoreSRotation7)
    ->Name("PixCoreSRotation7_vs_vips_rotate_bilinear")
    ->ArgNames({"colour"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(vipspeer::kPairs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixCoreSEnhanceSaturation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixCoreSDenoiseRows)->Unit(benchmark::kMillisecond);
