// The current job's image through its tables, and the automatic brightness
// and contrast of a job's rendered area.
#include <cstring>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/preview_render.h"
#include "scanner/panel/core/tone_tables.h"

namespace panel {
namespace {

// Builds the current job's image from the preview and works out automatic brightness and contrast
// for a job. MakeJobImage copies the wanted pixels into job_, runs them through the job's tables
// in place, then applies the threshold and, for negatives with film colour processing on, the
// enhancement steps. AutoBrightContrast renders a job's area, reads the tone library's histogram
// and derives both values from its spread. Tables, type and threshold are looked up for the
// current job, so that job has to be selected before rendering.
bool FilmColourProcessing(const ScanContext& ctx) {
  std::uint8_t options[kEngineOptionsSent];
  ctx.GetEngineOptions(options);
  EngineOptionBlock engine;
  // Copying into the block avoids reading raw bytes through a pointer of another type. The buffer
  // must hold at least sizeof engine bytes.
  std::memcpy(&engine, options, sizeof engine);
  return ctx.SourceType() == kSourceNegative && engine.filmColorProcessing != 0;
}

// Levels 0..255 of the summed red, green and blue map histograms.
bool SummedHistogram(ToneLibrary& tone, std::uint64_t sum[256], std::uint64_t* total) {
  std::memset(sum, 0, 256 * sizeof sum[0]);
  *total = 0;
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t* h = tone.GetMapHistogram(c);
    // On this return the sums may be partly filled and the total is still 0, so the caller must
    // drop both.
    if (h == nullptr) return false;
    for (int v = 0; v < 256; ++v) sum[v] += h[v];
  }
  for (int v = 0; v < 256; ++v) *total += sum[v];
  return true;
}

double Clamp100(double v) { return v < -100 ? -100 : (v > 100 ? 100 : v); }

}  // namespace

// Black and white stays pointwise even with film processing on, because EnhanceJobImage returns
// before the denoising for that type.
bool PreviewRenderer::PointwiseJobLook() const {
  // The row denoising of film colour processing reads each pixel's neighbours.
  return !(FilmColourProcessing(ctx_) && ctx_.GetJobImageType(-1) != kTypeBlackWhite);
}

int PreviewRenderer::MakeJobImage(bool threshold, const std::vector<std::int32_t>* columns,
                                  const std::vector<std::int32_t>* rows) {
  // The old image goes first, so a failed call does not leave a stale one behind.
  job_.Free();
  pixrec::MutableImageView preview;
  const JobRecord* job = ctx_.Job(-1);
  if (job == nullptr || !WholePreview(ctx_, &preview)) return 0;
  // Left and top are raised to 0 before the size is taken: a rectangle from -10 to 90 becomes 90
  // pixels wide, not 100.
  if (clipped[0] < 0) clipped[0] = 0;
  if (clipped[1] < 0) clipped[1] = 0;
  // Both lists are needed to pick pixels; with one missing the clipped rectangle is copied. Picked
  // indices must already lie inside the preview, and one may repeat: columns 0, 0, 1 double the
  // first pixel.
  const bool picked = columns != nullptr && rows != nullptr;
  const std::int32_t w = picked ? static_cast<std::int32_t>(columns->size()) : clipped[2] - clipped[0];
  const std::int32_t h = picked ? static_cast<std::int32_t>(rows->size()) : clipped[3] - clipped[1];
  if (clipped[2] > preview.width || clipped[3] > preview.height || !job_.Make(w, h)) {
    // The zeroed rectangle tells later users of `clipped` that there is nothing to draw.
    std::memset(clipped, 0, sizeof clipped);
    return 0;
  }
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* s = preview.Row(picked ? (*rows)[static_cast<std::size_t>(y)] : clipped[1] + y);
    std::uint8_t* d = job_.view.Row(y);
    if (!picked) {
      std::memcpy(d, s + 3 * clipped[0], 3 * static_cast<std::size_t>(w));
      continue;
    }
    for (std::int32_t x = 0; x < w; ++x) std::memcpy(d + 3 * x, s + 3 * (*columns)[static_cast<std::size_t>(x)], 3);
  }
  const int type = ctx_.GetJobImageType(-1);
  if (type == kTypeGray || type == kTypeBlackWhite) {
    // This clears the settings of every job, not just the current one, and comes before the tables
    // are made.
    ctx_.SetJobColorMatching(0, -1, 1);
    ctx_.SetJobFadedColor(0, -1, 1);
  }
  MakeJobTables(ctx_, -1, 0);
  ToneLibrary& tone = ctx_.Libraries().tone;
  tone.LUT3DConvertImage(job_.view.data, static_cast<std::int32_t>(job_.view.bytesPerLine), w, h, 1);
  // The test runs on toned pixels and reads the middle byte: at level 128 a 128 turns white and a
  // 127 black. Without `threshold` the grey levels remain.
  if (type == kTypeBlackWhite && threshold) {
    const int level = ctx_.GetJobThreshold(-1);
    for (std::int32_t y = 0; y < h; ++y) {
      std::uint8_t* p = job_.view.Row(y);
      for (std::int32_t x = 0; x < w; ++x, p += 3) std::memset(p, p[1] >= level ? 255 : 0, 3);
    }
  }
  if (FilmColourProcessing(ctx_)) EnhanceJobImage(type);
  return 1;
}

void PreviewRenderer::EnhanceJobImage(int type) {
  const ImageLibrary& image = ctx_.Libraries().image;
  const std::uint32_t rb = job_.view.bytesPerLine, w = static_cast<std::uint32_t>(job_.view.width),
                      h = static_cast<std::uint32_t>(job_.view.height);
  if (type == kTypeColor) {
    // Without its table the library would stop each render with a message
    // of its own; the step is left out and the panel tells once, outside
    // any paint.
    if (ctx_.SaturationTablePresent())
      image.EnhanceSaturation(job_.view.data, rb, w, h, 2, ctx_.GetInstallFolder().c_str());
    else
      ctx_.NoteSaturationTableMissing();
  }
  // Colour gets both steps, grey the denoising alone, black and white neither.
  if (type == kTypeBlackWhite) return;
  for (std::uint32_t y = 0; y < h; ++y)
    image.DenoiseRow(job_.view.data + static_cast<std::size_t>(y) * rb, rb, w, h, 2);
}

int PreviewRenderer::AutoBrightContrast(double* brightness, double* contrast, int index) {
  // An index without a job falls back to the current one.
  const int j = ResolveJob(ctx_, index) < 0 ? ctx_.GetCurrentJob() : ResolveJob(ctx_, index);
  std::int32_t a[4];
  if (brightness == nullptr || contrast == nullptr || !GetJobAreaPixels(ctx_, a, j)) return 0;
  PanelImage area;
  if (!area.Make(a[2] - a[0], a[3] - a[1])) return 0;
  const int previous = ctx_.GetCurrentJob();
  // Rendering follows the current job, so the wanted one is selected for the duration and the
  // previous one put back at the end, also when rendering fails.
  ctx_.SetCurrentJob(j);
  RenderRequest r;
  r.left = a[0];
  r.top = a[1];
  r.width = area.view.width;
  r.height = area.view.height;
  r.buffer = area.view.data;
  r.bufferBytes = area.Bytes();
  r.jobTables = true;
  r.threshold = true;
  ToneLibrary& tone = ctx_.Libraries().tone;
  std::uint64_t sum[256], total = 0;
  const auto histogram = [&] {
    tone.ResetMapHistogram();
    tone.StatistMapHistogram(area.view.data, static_cast<std::int32_t>(area.view.bytesPerLine), area.view.width,
                             area.view.height, nullptr, 1, 1);
  };
  bool ok = RenderPreview(r) == 1;
  if (ok) histogram();
  ok = ok && SummedHistogram(tone, sum, &total);
  if (ok) {
    // Two percent of the counts are ignored at each end. With a total of 30000 the tail is 600,
    // and `lo` is the level where the running sum first passes it. For lo 40 and hi 200 the
    // brightness is 128 - 120 = 8 and the contrast (1 - 160/255) * 100, about 37.3.
    const std::uint64_t tail = total / 50;
    int lo = 0, hi = 255;
    std::uint64_t run = 0;
    for (int v = 0; v < 256; ++v)
      if ((run += sum[v]) > tail) {
        lo = v;
        break;
      }
    run = 0;
    for (int v = 255; v > 1; --v)
      if ((run += sum[v]) > tail) {
        hi = v;
        break;
      }
    *brightness = Clamp100(128 - (lo + hi) / 2.0);
    *contrast = Clamp100((1 - (hi - lo) / 255.0) * 100);
    // The second rendering, without the job's tables, leaves the library's histogram describing
    // the untoned area. Its failure does not change the result.
    r.jobTables = false;
    if (RenderPreview(r) == 1) histogram();
  }
  ctx_.SetCurrentJob(previous);
  return ok ? 1 : 0;
}

}  // namespace panel
