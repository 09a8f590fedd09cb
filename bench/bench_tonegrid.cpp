// ToneGrid's 3-D colour lookup on the shared A4 page at 300 dpi (scan curves
// and colour grid on), 8-bit and 16-bit, each beside littleCMS's
// cmsDoTransform running a device link of the same curves and 33 x 33 x 33
// grid on the same pixels into output kept from call to call (littleCMS
// interpolates the grid over four nodes, ToneGrid over eight: the peer does
// less), the median of the paired ratios with their spread;
// a full MakeToneGrid at depth 16; and the film path on an 800 x 600
// negative preview: MakeToneGrid with film analysis and colour correction,
// the film histogram, the film tables applied to the preview and
// GetAutoParameter.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "scanner/tonegrid/core/auto_parameter.h"
#include "scanner/tonegrid/core/histograms.h"
#include "scanner/tonegrid/core/lut3d.h"
#include "scanner/tonegrid/core/make_tone_grid.h"
#include "scanner/tonegrid/core/read_out.h"
#include "scanner/tonegrid/core/table_files.h"
#include "scanner/tonegrid/tests/memory_files.h"
#include "tools/testpage/testpage.h"
#include "tools/tonefilegen/tonefilegen.h"

namespace {

using Clock = std::chrono::steady_clock;

// The F, P and N files of a depth, in memory.
void AddFiles(tgtest::MemoryFiles* files, int depth) {
  for (auto kind : {tonefilegen::Kind::kReflective, tonefilegen::Kind::kPositive, tonefilegen::Kind::kNegative}) {
    tonefilegen::FileSpec file_shape;
    file_shape.kind = kind;
    file_shape.depth = depth;
    files->Add(tonefilegen::FileName("TX6200A", kind, true), tonefilegen::BuildFile(file_shape));
  }
}

// A user's colour job for display: scan curves and colour grid on, some
// brightness, contrast and a curve.
ToneSettings JobSettings() {
  ToneSettings s = tonegrid::DefaultToneSettings();
  s.deviceTables = 0;
  s.brightness = 8;
  s.contrast = 12;
  s.curves[3].pointCount = 3;
  s.curves[3].points[1] = {110, 130};
  s.curves[3].points[2] = {255, 255};
  return s;
}

struct Fixture {
  const testpage::PageFormat& page = testpage::kA4At300;
  int width = page.width, height = page.height;
  std::vector<std::uint8_t> rgb8;
  std::vector<std::uint16_t> rgb16;
  tonegrid::TableSet* set = tonegrid::NewTableSet(16);

  Fixture() : rgb8(3 * static_cast<std::size_t>(width) * height), rgb16(rgb8.size()) {
    for (int y = 0; y < height; ++y) testpage::RenderRowRGB(page, y, &rgb8[3 * static_cast<std::size_t>(width) * y]);
    for (std::size_t i = 0; i < rgb8.size(); ++i) rgb16[i] = static_cast<std::uint16_t>(rgb8[i] * 257);
    tgtest::MemoryFiles files;
    AddFiles(&files, 16);
    tonegrid::ReadTableEx(*set, 1, "", "TX6200A", files);
    ToneSettings s = JobSettings();
    const tonegrid::Image24 none = {nullptr, 0, 0, 0, true};
    tonegrid::MakeToneGrid(*set, none, nullptr, s);
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

// The same conversion as a littleCMS device link: the scan curves (as the
// 8-bit conversion reads them: 256 bytes each; as table units for 16 bits)
// and the working grid.
cmsHTRANSFORM LcmsLink(const tonegrid::TableSet& set, bool wide) {
  std::vector<std::uint16_t> curves[3];
  if (wide) {
    std::vector<std::uint16_t> w(4 * 4096);
    tonegrid::GetTableW(set, w.data(), 12, tonegrid::TID_REFLECTIVE_COLOR);
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 4096; ++i) curves[c].push_back(static_cast<std::uint16_t>(w[c * 4096 + i] * 65535 / 4095));
  } else {
    std::vector<std::uint8_t> b(4 * 256);
    tonegrid::GetTable(set, b.data(), 8, tonegrid::TID_REFLECTIVE_COLOR);
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) curves[c].push_back(static_cast<std::uint16_t>(b[c * 256 + i] * 257));
  }
  cmsToneCurve* tone[3];
  for (int c = 0; c < 3; ++c)
    tone[c] = cmsBuildTabulatedToneCurve16(nullptr, static_cast<cmsUInt32Number>(curves[c].size()), curves[c].data());
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, tone));
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 33, 3, 3, set.workGrid.v));
  cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(link, 4.3);
  cmsSetDeviceClass(link, cmsSigLinkClass);
  cmsSetColorSpace(link, cmsSigRgbData);
  cmsSetPCS(link, cmsSigRgbData);
  cmsWriteTag(link, cmsSigAToB0Tag, lut);
  const cmsUInt32Number type = wide ? TYPE_RGB_16 : TYPE_RGB_8;
  cmsHTRANSFORM xform = cmsCreateTransform(link, type, nullptr, type, INTENT_PERCEPTUAL, 0);
  cmsPipelineFree(lut);
  for (cmsToneCurve* t : tone) cmsFreeToneCurve(t);
  cmsCloseProfile(link);
  return xform;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// range(0): 8 or 16 bits per sample. Time is ToneGrid's; the counters give
// both rates in Mpx/s and the ratio of ToneGrid's to littleCMS's, iteration
// by iteration: its median with the smallest and largest.
void BM_LUT3DConvertPage(benchmark::State& state) {
  Fixture& f = TheFixture();
  const bool wide = state.range(0) == 16;
  cmsHTRANSFORM xform = LcmsLink(*f.set, wide);
  const std::size_t bytes = (wide ? 2 : 1) * f.rgb8.size();
  std::vector<std::uint8_t> work(bytes), out(bytes);
  const void* source = wide ? static_cast<const void*>(f.rgb16.data()) : f.rgb8.data();
  const cmsUInt32Number pixels = static_cast<cmsUInt32Number>(f.width) * f.height;
  double ours = 0, theirs = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    std::memcpy(work.data(), source, bytes);
    const auto t0 = Clock::now();
    if (wide)
      tonegrid::LUT3DConvertImageW(*f.set, reinterpret_cast<std::uint16_t*>(work.data()), 6 * f.width, f.width,
                                   f.height, 0);
    else
      tonegrid::LUT3DConvertImage(*f.set, work.data(), 3 * f.width, f.width, f.height, 0);
    const auto t1 = Clock::now();
    cmsDoTransform(xform, source, out.data(), pixels);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(work.data());
    benchmark::DoNotOptimize(out.data());
    ours += Seconds(t0, t1);
    theirs += Seconds(t1, t2);
    ratios.push_back(Seconds(t1, t2) / Seconds(t0, t1));
    state.SetIterationTime(Seconds(t0, t1));
  }
  cmsDeleteTransform(xform);
  const double mpx = pixels * 1e-6 * state.iterations();
  state.counters["Mpx/s"] = mpx / ours;
  state.counters["lcms_Mpx/s"] = mpx / theirs;
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  state.counters["ratio"] = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  state.counters["ratio_min"] = ratios.front();
  state.counters["ratio_max"] = ratios.back();
}
BENCHMARK(BM_LUT3DConvertPage)
    ->Name("LUT3DConvertPage_vs_cmsDoTransform")
    ->ArgName("bits")
    ->Arg(8)
    ->Arg(16)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Every group remade from a record (the rebuild flag set), the main chain,
// the working grid and the scan curves, at depth 16.
void BM_MakeToneGrid16(benchmark::State& state) {
  Fixture& f = TheFixture();
  ToneSettings s = JobSettings();
  const tonegrid::Image24 none = {nullptr, 0, 0, 0, true};
  for (auto _ : state) {
    tonegrid::InitTable(*f.set, 0);
    tonegrid::MakeToneGrid(*f.set, none, nullptr, s);
    benchmark::DoNotOptimize(f.set->workGrid.v);
  }
}
BENCHMARK(BM_MakeToneGrid16)->Unit(benchmark::kMillisecond);

// The scan dialog's preview of a negative: 800 x 600, bottom-up B, G, R, the
// page's picture as a colour negative on an orange base; table sets of
// depth 16 with the F, P and N files read.
struct FilmFixture {
  static constexpr int kWidth = 800, kHeight = 600, kBytesPerLine = 3 * kWidth;
  std::vector<std::uint8_t> preview = std::vector<std::uint8_t>(kBytesPerLine * kHeight);
  tonegrid::TableSet* set = tonegrid::NewTableSet(16);

  FilmFixture() {
    static const testpage::PageFormat kPreview = {kWidth, kHeight, 72, testpage::kA4At300.seed};
    static const int kBase[3] = {235, 170, 120};  // R, G, B of the film base
    std::vector<std::uint8_t> row(3 * kWidth);
    for (int y = 0; y < kHeight; ++y) {
      testpage::RenderRowRGB(kPreview, y, row.data());
      std::uint8_t* out = &preview[static_cast<std::size_t>(kHeight - 1 - y) * kBytesPerLine];
      for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c)
          out[3 * x + 2 - c] = static_cast<std::uint8_t>(12 + kBase[c] * (255 - 4 * row[3 * x + c] / 5) / 255);
    }
    tgtest::MemoryFiles files;
    AddFiles(&files, 16);
    tonegrid::ReadTableEx(*set, 7, "", "TX6200A", files);
  }
  tonegrid::Image24 View() const { return {preview.data(), kBytesPerLine, kWidth, kHeight, true}; }
  // Preview pixels per second, in millions.
  static benchmark::Counter PreviewRate(const benchmark::State& state) {
    return benchmark::Counter(1e-6 * kWidth * kHeight * static_cast<double>(state.iterations()),
                              benchmark::Counter::kIsRate);
  }
  static ToneSettings Record() {
    ToneSettings s = tonegrid::DefaultToneSettings();
    s.sourceType = 4;
    s.restorationMode = 4;
    s.filmParameterSet = 5;
    return s;
  }
};

FilmFixture& TheFilmFixture() {
  static FilmFixture f;
  return f;
}

// range(0): 0 the same negative-film record every call; 1 only its
// brightness changes from call to call. A film call remakes every group
// either way (its analysis resets the film tables).
void BM_MakeToneGridFilm(benchmark::State& state) {
  FilmFixture& f = TheFilmFixture();
  ToneSettings s = FilmFixture::Record();
  int n = 0;
  for (auto _ : state) {
    if (state.range(0) == 1) s.brightness = (++n & 1) ? 10 : -10;
    tonegrid::MakeToneGrid(*f.set, f.View(), nullptr, s);
    benchmark::DoNotOptimize(f.set->workGrid.v);
  }
}
BENCHMARK(BM_MakeToneGridFilm)->ArgName("brightness")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The film histogram of the preview in the negative-film mode.
void BM_StatistTPOHistogram(benchmark::State& state) {
  FilmFixture& f = TheFilmFixture();
  for (auto _ : state) {
    tonegrid::StatistTPOHistogram(*f.set, f.View(), nullptr, 1);
    benchmark::DoNotOptimize(f.set->filmHistogram);
  }
  state.counters["Mpx/s"] = FilmFixture::PreviewRate(state);
}
BENCHMARK(BM_StatistTPOHistogram)->Unit(benchmark::kMillisecond);

// The film tables applied to the preview's lines (the job's display after
// MakeToneGrid): the negative scan curves read as bytes.
void BM_FilmConvertPreview(benchmark::State& state) {
  FilmFixture& f = TheFilmFixture();
  ToneSettings s = FilmFixture::Record();
  tonegrid::MakeToneGrid(*f.set, f.View(), nullptr, s);
  std::vector<std::uint8_t> work(f.preview.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(work.data(), f.preview.data(), work.size());
    state.ResumeTiming();
    tonegrid::LUT3DConvertImage(*f.set, work.data(), FilmFixture::kBytesPerLine, FilmFixture::kWidth,
                                FilmFixture::kHeight, 1);
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["Mpx/s"] = FilmFixture::PreviewRate(state);
}
BENCHMARK(BM_FilmConvertPreview)->Unit(benchmark::kMillisecond);

// Automatic parameters of a colour job on the preview (as a positive):
// range(0) is the mode (0 levels, 1 brightness and contrast, 2 threshold).
void BM_GetAutoParameter(benchmark::State& state) {
  FilmFixture& f = TheFilmFixture();
  ToneSettings s = tonegrid::DefaultToneSettings();
  for (auto _ : state) {
    ToneSettings work = s;
    tonegrid::GetAutoParameter(*f.set, &work, static_cast<std::int32_t>(state.range(0)), f.preview.data(),
                               FilmFixture::kBytesPerLine, FilmFixture::kWidth, FilmFixture::kHeight, nullptr,
                               nullptr);
    benchmark::DoNotOptimize(work.brightness);
  }
}
BENCHMARK(BM_GetAutoParameter)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
